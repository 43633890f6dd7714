#pragma once

#include "models/actors/congressional_trading_model.h"
#include "models/actors/insider_trading_model.h"
#include "models/market/candle_model.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// The public-trades page: the newest insider trades and the newest senate
// trades, each paged by the last record's id, and thirty days of candles for
// every ticker of either feed (an empty list: fetched, no candles).
struct RecentTradesState {
  QList<InsiderTrading> insiderTrades;
  QList<CongressionalTrading> senateTrades;
  std::map<QString, std::vector<Candle>> candles;  // by normalized ticker
  bool isLoadingInsider = false;
  bool isLoadingSenate = false;
  bool isLoadingMoreInsider = false;
  bool isLoadingMoreSenate = false;
  bool hasMoreInsider = true;
  bool hasMoreSenate = true;
  std::optional<QString> cursorInsider;
  std::optional<QString> cursorSenate;
  std::optional<QString> insiderError;
  std::optional<QString> senateError;

  // The candles of a trade's ticker; none while not known.
  const std::vector<Candle> *candlesFor(const QString &ticker) const;

  bool operator==(const RecentTradesState &) const = default;
};

}  // namespace tarvolo
