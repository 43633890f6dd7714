#pragma once

#include "features/options/trade_details/services/trade_details_service.h"
#include "models/company/company_model.h"
#include "models/options/strategy_filter_option_model.h"
#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_model.h"

#include <QString>

#include <exception>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

struct TradeDetailsInitialV2 {
  bool operator==(const TradeDetailsInitialV2 &) const = default;
};

struct TradeDetailsLoadingV2 {
  static constexpr const char kMessage[] = "Loading trade details...";
  QString message = QString::fromUtf8(kMessage);
  bool operator==(const TradeDetailsLoadingV2 &) const = default;
};

// The trade and what surrounds it.
struct TradeDetailsLoadedV2 {
  Trade trade;
  std::optional<SharedTrade> sharedTrade;
  std::map<QString, StrategyFilterOption> filterOptions;  // the user's saved ones; empty when they failed
  std::optional<Company> company;
  bool isRisky = false;
  TradeMetrics tradeMetrics;
  std::optional<StrategyDefinition> strategyInfo;
  std::vector<Trade> similarTrades;
  bool isOwnTrade = false;

  // A loaded state with `sharedTrade` replaced when one is given.
  TradeDetailsLoadedV2 copyWith(std::optional<SharedTrade> shared = std::nullopt) const;
  // The company the screen shows: the freshly loaded one, else the trade's own.
  const Company *shownCompany() const;

  bool operator==(const TradeDetailsLoadedV2 &) const = default;
};

// A share is running; the content stays on screen.
struct TradeDetailsSharingV2 : TradeDetailsLoadedV2 {
  bool operator==(const TradeDetailsSharingV2 &) const = default;
};

struct TradeDetailsErrorV2 {
  QString message;
  std::optional<QString> code;
  std::exception_ptr error;
  bool operator==(const TradeDetailsErrorV2 &) const = default;
};

using TradeDetailsState = std::variant<TradeDetailsInitialV2, TradeDetailsLoadingV2, TradeDetailsLoadedV2,
                                       TradeDetailsSharingV2, TradeDetailsErrorV2>;

// The loaded content of a loaded or sharing state; null otherwise.
const TradeDetailsLoadedV2 *tradeDetailsContent(const TradeDetailsState &state);

}  // namespace tarvolo
