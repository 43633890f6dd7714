#pragma once

#include "models/common/base_model.h"

#include <optional>
#include <vector>

namespace tarvolo {

struct RiskMetricsPoint {
  std::optional<DateTime> date;
  std::optional<double> rollingVolatility;
  std::optional<double> drawdown;

  static RiskMetricsPoint fromJson(const JsonView &json);
  bool operator==(const RiskMetricsPoint &) const = default;
};

struct RiskMetricsSummary {
  std::optional<double> maxDrawdown;
  std::optional<double> currentDrawdown;
  std::optional<double> currentVolatility;

  static RiskMetricsSummary fromJson(const JsonView &json);
  bool operator==(const RiskMetricsSummary &) const = default;
};

// A rolling volatility and drawdown series with a summary (read only).
struct RiskMetrics {
  std::vector<RiskMetricsPoint> series;
  std::optional<RiskMetricsSummary> summary;

  // Throws JsonTypeError only when "series" is present and not a list;
  // elements that are not objects are skipped.
  static RiskMetrics fromJson(const Json &json);
  bool operator==(const RiskMetrics &) const = default;
};

}  // namespace tarvolo
