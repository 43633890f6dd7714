#pragma once

#include "models/common/json.h"

#include <QString>

#include <optional>

namespace tarvolo::charts {

// Readers of the row maps that the bar and pie charts take ({"name", "value"}).
// A number (integer or real, NaN kept) or nothing.
std::optional<double> rowNumber(const Json &row, const char *key);
// Text as text, numbers and other values as their JSON text, nothing for a
// missing or null member.
std::optional<QString> rowText(const Json &row, const char *key);
// A value for display in debug output: text raw, anything else as JSON ("2", "3.5").
QString rowDisplay(const Json &row, const char *key);

}  // namespace tarvolo::charts
