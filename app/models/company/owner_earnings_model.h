#pragma once

#include "models/common/base_model.h"

#include <optional>

namespace tarvolo {

// Owner earnings of one period (read only).
struct OwnerEarnings {
  std::optional<DateTime> date;
  std::optional<QString> periodType;
  std::optional<double> ownerEarnings;

  static OwnerEarnings fromJson(const Json &json);
  bool operator==(const OwnerEarnings &) const = default;
};

}  // namespace tarvolo
