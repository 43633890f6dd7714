#pragma once

#include "models/common/json.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "models/company/company_model.h"
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_model.h"
#include "strategies/search/strategy_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarvolo {

class CompanyService;
class TradingService;

// The data side of the trade details screen: the shared trade of a link and
// its conversion into a trade, what the screen shows around a trade, three
// summaries of a trade, and sharing (the shared record, the share text and
// the link). Every backend operation catches its own failure, logs and
// reports it and gives an empty value; the plain computations do not catch.
class TradeDetailsService {
 public:
  struct Dependencies {
    std::shared_ptr<TradingService> trading;      // empty: a new one over the shared client
    std::shared_ptr<StrategyFilterOptionsCache> strategies;  // empty: a new one over the environment's preferences
    CompanyService *companies = nullptr;          // empty: the process-wide one
  };

  TradeDetailsService();
  explicit TradeDetailsService(Dependencies dependencies);
  ~TradeDetailsService();

  // A shared-trade id a link may carry: 1 to 128 of the letters, digits, "-",
  // "_" and ".", and neither "." nor "..". Anything else is asked for nowhere.
  static bool isValidSharedTradeId(const QString &id);

  QCoro::Task<std::optional<SharedTrade>> getSharedTrade(QString id);
  // None when the record cannot be read as a trade or its ticker is no ticker.
  std::optional<Trade> tradeFromSharedTrade(const SharedTrade &shared) const;
  // The record's trade data with its missing members filled in from the record.
  static Json normalizeSharedTradeData(const SharedTrade &shared);
  // The trade built field by field from the record and the normalised data;
  // throws when "strategyType" or "strategyName" is present but no text.
  static Trade buildTradeFromSharedTrade(const SharedTrade &shared, const Json &data);

  QCoro::Task<StrategyFilterOptionsMap> getStrategyFilterOptions();
  QCoro::Task<std::optional<Company>> getCompanyDetails(QString ticker);
  // Up to 5 other trades of the same ticker and strategy type, in the
  // backend's order.
  QCoro::Task<std::vector<Trade>> getSimilarTrades(Trade trade);
  // `existing` when there is one, else a new public record of the trade.
  QCoro::Task<std::optional<SharedTrade>> createSharedTrade(Trade trade, std::optional<SharedTrade> existing);

  static QString generateShareText(const Trade &trade);
  // The web app's link of a shared record: "<web base>/trade/<id>", the id as
  // one encoded path segment.
  static QString tradeShareLink(const QString &sharedTradeId);
  static Json calculateTradeMetrics(const Trade &trade);
  static Json getStrategyInfo(const std::optional<QString> &strategyType);
  static bool isRiskyTrade(const Trade &trade);

  static void trackScreenOpen(const std::optional<Trade> &trade, const std::optional<QString> &sharedTradeId);
  static void trackTradeShared(const Trade &trade, const Json &extra);

 private:
  std::shared_ptr<TradingService> trading_;
  std::shared_ptr<StrategyFilterOptionsCache> strategies_;
  CompanyService *companies_;
};

}  // namespace tarvolo
