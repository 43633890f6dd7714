/*
 * Holds four optional forward valuation figures that fromJson fills; an empty figure stays
 * distinct from a zero when two records are compared.
 */
#pragma once

#include "models/common/base_model.h"

#include <optional>

namespace tarvolo {

// Forward earnings multiples (read only).
struct ForwardValuation {
  std::optional<double> forwardEps;
  std::optional<double> forwardPe;
  std::optional<double> forwardPeg;
  std::optional<double> growthRatePercent;

  static ForwardValuation fromJson(const Json &json);
  bool operator==(const ForwardValuation &) const = default;
};

}  // namespace tarvolo
