#pragma once

#include "models/options/option_chain_model.h"
#include "models/options/strategy_filter_option_model.h"
#include "strategies/strategy.h"
#include "models/trade/trade_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvolo {

// One strategy's search as the company scan hands it to a worker. Plain
// values only: the chain is shared read-only, everything else is copied.
struct StrategySearchParams {
  QString id;                  // strategy type id
  bool isCovered = false;      // the scan always sends false
  bool isShort = false;
  QString sideToCheck;         // "put" or "call"
  std::shared_ptr<const OptionChain> optionChain;
  StrategyFilterOption filterOptions;
  std::optional<std::int64_t> minDte;  // only honoured by the rows without a fixed window
  std::optional<std::int64_t> maxDte;
  // The clock of the days to expiration and the stop of the search.
  TradeSearchOptions search;
};

// A parameter set the worker cannot search with.
class StrategySearchParamsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The trade search as the company scan runs it in a worker: the strategy of
// an id with its search window, searched over a chain. Makes no request and
// touches no storage (the user's filter options come from
// services/trading/strategy_filter_options_cache).
class StrategyService {
 public:
  // The strategy class of the id with its search window (fixed 30..55 for
  // the premium sellers and the short multi-leg ones; the long ones take the
  // params' window or their defaults) and maxDelta 0.5, searched over the
  // chain: at most five trades, best first. Ids without a search (the
  // covered options, stock trades, unknown ids) give no trades at once.
  // Runs synchronously: call it from a worker. Missing params throw
  // StrategySearchParamsError; errors of the search pass through. A trade
  // that is not offerable (below) is dropped.
  static std::vector<Trade> findTrades(const StrategySearchParams &params);
  // The strategy findTrades searches with; null for ids without a search.
  static std::unique_ptr<Strategy> searchStrategyFor(const StrategySearchParams &params);
  // Whether a found trade may be offered: each of its break-even prices
  // (the single one and the lower/upper pair) is finite and not below zero.
  // A chain with negated or garbage prices gives e.g. "$-172.82"; no price
  // can reach it, so the trade means nothing.
  static bool isOfferable(const Trade &trade);
  // findTrades in a one-shot worker; the caller's thread never blocks.
  static QCoro::Task<std::vector<Trade>> findTradesInWorker(StrategySearchParams params);
};

}  // namespace tarvolo
