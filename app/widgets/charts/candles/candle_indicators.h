#pragma once

#include <optional>
#include <span>
#include <vector>

namespace tarvolo {

// Simple moving average over `period` values: entry i is the mean of values
// i - period + 1 .. i, absent for the first period - 1 entries (all of them
// when there are fewer values than the period, or the period is below 1).
std::vector<std::optional<double>> movingAverage(std::span<const double> values, int period);

// Relative strength index with Wilder's smoothing: the first average gain and
// loss are the means of the first `period` changes, later ones
// (previous x (period - 1) + current) / period; RSI = 100 - 100 / (1 + gain / loss),
// 100 when there was no loss (50 when there was no move at all). Entry i is
// absent until `period` changes are known (i < period).
std::vector<std::optional<double>> relativeStrengthIndex(std::span<const double> closes, int period = 14);

}  // namespace tarvolo
