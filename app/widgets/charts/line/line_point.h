#pragma once

#include "models/common/date_time.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

// One point of one line series ({"date", "name", "value"}). The date is
// normally a date-time; callers of the painter engine may pass other values
// (text), which keep the points in the caller's order.
struct LinePoint {
  using Date = std::variant<std::monostate, DateTime, QString>;

  Date date;
  QString name;                  // a missing name reads as the empty text
  std::optional<double> value;   // a missing value reads as 0 where it is read

  std::optional<DateTime> dateTime() const {
    if (const DateTime *d = std::get_if<DateTime>(&date)) return *d;
    return std::nullopt;
  }
  double valueOrZero() const { return value.value_or(0.0); }

  bool operator==(const LinePoint &) const = default;
};

using LinePoints = std::vector<LinePoint>;

}  // namespace tarvolo
