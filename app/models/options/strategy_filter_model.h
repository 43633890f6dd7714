#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolo {

// The user's saved filter for one strategy type, as GET
// /trading/strategy-filters lists it: whether the strategy is enabled and the
// thresholds it is searched with (an older shape than StrategyFilterOption,
// with strike and premium bounds and the DTE keys "minDTE"/"maxDTE" only).
struct StrategyFilter : BaseModel {
  QString userId;
  QString strategyType;
  bool enabled = true;
  double maxThresholdMa = 0.05;
  double minPriceDiff = 0.1;
  double maxNetDebitPercentage = 0.25;
  double maxPriceMovePercentile = 80;
  bool checkByDelta = true;
  bool checkByPrice = true;
  double maxDeltaPut = 0.45;
  double minDeltaPut = 0.2;
  double maxDeltaCall = 0.45;
  double minDeltaCall = 0.2;
  double minDelta = 0.25;
  double maxDelta = 0.7;
  double minNetCredit = 10;
  double maxNetDebit = 500;
  double maxMargin = 1000;
  double maxMarginMultiplier = 30;
  double minSafetyPercentage = 0.1;
  double safePriceMoveMargin = 1.5;
  double spreadToPriceRatio = 0.2;
  double minSpreadToPriceRatio = 0.1;
  double minMarginToReturnPercentage = 30;
  double maxSpread = 10;
  double minSpread = 5;
  std::optional<double> minPremium;
  std::optional<double> maxPremium;
  std::optional<double> minStrike;
  std::optional<double> maxStrike;
  std::optional<std::int64_t> minDTE;
  std::optional<std::int64_t> maxDTE;
  std::optional<std::int64_t> minVolume;
  std::optional<std::int64_t> minOpenInterest;

  // "id", "userId" and "strategyType" must be text, flags booleans,
  // thresholds numbers (text is not accepted) and the counts integers, else
  // JsonTypeError; a missing or null member takes its default; the dates are
  // lenient (now when missing).
  static StrategyFilter fromJson(const Json &json);
  static StrategyFilter fromJson(const JsonView &json);
  // "id", "createdAt", "updatedAt", then every field in order, nulls included.
  Json toJson() const;

  static const records::Table<StrategyFilter> &table();

  bool operator==(const StrategyFilter &) const = default;
};

}  // namespace tarvolo
