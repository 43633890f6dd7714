#pragma once

// Reading of the averages documents shared by FinancialRatios and
// FinancialMetrics.

#include "models/common/json_view.h"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace tarvolo::financial_averages {

// The "annual" member when present and not null (it must be an object), else
// the document itself.
JsonView source(const JsonView &document);

// One average: a number, or the first non-null of an object's "median" (when
// preferred), "averageIgnoringZeroes" and "average", which must be a number.
std::optional<double> extract(const JsonView &value, bool preferMedian, std::string_view key);

// The value of the first alias whose value is present (not null), or absent.
JsonView firstPresent(const JsonView &source, std::initializer_list<std::string_view> aliases, std::string_view *chosen = nullptr);

}  // namespace tarvolo::financial_averages
