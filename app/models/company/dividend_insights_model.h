#pragma once

#include "models/common/base_model.h"

#include <optional>

namespace tarvolo {

struct DividendNext {
  std::optional<DateTime> exDividendDate;
  std::optional<DateTime> paymentDate;
  std::optional<double> amount;
  std::optional<DateTime> recordDate;
  std::optional<DateTime> declarationDate;

  static DividendNext fromJson(const JsonView &json);
  bool operator==(const DividendNext &) const = default;
};

struct DividendSafetyMetrics {
  std::optional<double> dividendCoverage;
  std::optional<double> fcfYield;
  std::optional<double> dividendPayoutRatio;

  static DividendSafetyMetrics fromJson(const JsonView &json);
  bool operator==(const DividendSafetyMetrics &) const = default;
};

// Next dividend, growth streak, five-year growth and payout safety (read only).
struct DividendInsights {
  std::optional<DividendNext> nextDividend;
  std::optional<std::int64_t> growthStreakYears;  // only a JSON integer counts
  std::optional<double> dividendCagr5y;
  std::optional<DividendSafetyMetrics> safetyMetrics;

  // Throws JsonTypeError only when "annualTotals" is present and not a list.
  static DividendInsights fromJson(const Json &json);
  bool operator==(const DividendInsights &) const = default;
};

}  // namespace tarvolo
