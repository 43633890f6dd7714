#pragma once

#include "models/common/json.h"
#include "models/trade/trade_log_model.h"
#include "models/trade/trade_model.h"

#include <QString>

#include <variant>
#include <vector>

namespace tarvolo {

struct TradingInitialV2 {
  bool operator==(const TradingInitialV2 &) const = default;
};
// An operation is running.
struct TradingLoadingV2 {
  bool operator==(const TradingLoadingV2 &) const = default;
};
// The last operation failed; the text form of the failure.
struct TradingErrorV2 {
  QString message;
  bool operator==(const TradingErrorV2 &) const = default;
};
struct TradeLogEntryCreatedV2 {
  TradeLog log;
  bool operator==(const TradeLogEntryCreatedV2 &) const = default;
};
struct TradeLogLoadedV2 {
  std::vector<TradeLog> logs;
  TradeLogStats stats;
  bool operator==(const TradeLogLoadedV2 &) const = default;
};
// A trade was closed: the trade as the backend returned it.
struct TradeClosedV2 {
  Trade trade;
  bool operator==(const TradeClosedV2 &) const = default;
};

using TradingState =
    std::variant<TradingInitialV2, TradingLoadingV2, TradingErrorV2, TradeLogEntryCreatedV2, TradeLogLoadedV2, TradeClosedV2>;

}  // namespace tarvolo
