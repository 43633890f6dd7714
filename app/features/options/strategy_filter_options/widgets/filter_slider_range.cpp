/*
 * Converts filter values to whole slider positions and back, and writes them as label text. The
 * range for a key comes from a fixed table, and a key not listed there gets the struct's defaults,
 * 0 to 1000 in steps of 10. Positions count steps from the minimum, so each range must have a step
 * above 0.
 */
#include "features/options/strategy_filter_options/widgets/filter_slider_range.h"

#include "models/options/trade_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tarvolo {

namespace {

using Unit = FilterSliderRange::Unit;

struct KeyedRange {
  std::string_view key;
  FilterSliderRange range;
};

constexpr FilterSliderRange kDelta{0, 1, 0.01, Unit::plain};
constexpr FilterSliderRange kFraction{0, 1, 0.01, Unit::fractionPercent};
constexpr FilterSliderRange kPercent{0, 100, 1, Unit::percent};
constexpr FilterSliderRange kSpread{0, 50, 0.5, Unit::dollars};

// The size must match the rows: a larger one would add entries with an empty key, a smaller one
// does not compile.
constexpr std::array<KeyedRange, 21> kRanges{{
    {"minDelta", kDelta},
    {"maxDelta", kDelta},
    {"minDeltaPut", kDelta},
    {"maxDeltaPut", kDelta},
    {"minDeltaCall", kDelta},
    {"maxDeltaCall", kDelta},
    {"maxThresholdMa", kFraction},
    {"minPriceDiff", kFraction},
    {"maxNetDebitPercentage", kFraction},
    {"minSafetyPercentage", kFraction},
    {"spreadToPriceRatio", kFraction},
    {"minSpreadToPriceRatio", kFraction},
    {"maxPriceMovePercentile", kPercent},
    {"minMarginToReturnPercentage", kPercent},
    {"maxSpread", kSpread},
    {"minSpread", kSpread},
    {"maxMargin", {0, 10000, 100, Unit::dollars}},
    {"maxNetDebit", {0, 5000, 50, Unit::dollars}},
    {"minNetCredit", {0, 1000, 5, Unit::dollars}},
    {"safePriceMoveMargin", {0, 10, 0.1, Unit::multiplier}},
    {"maxMarginMultiplier", {0, 100, 1, Unit::multiplier}},
}};

// Decimals that show a value of this step without losing it.
int decimalsOf(double step) {
  // Only the size of the step counts: 5 gives no decimals, 0.5 gives one, 0.01 gives two.
  if (step >= 1) return 0;
  if (step >= 0.1) return 1;
  return 2;
}

}  // namespace

// Rounded, not cut off, as a quotient of doubles can fall just below the whole number. From 0 to
// 50 by 0.5 gives 100.
int FilterSliderRange::stepCount() const { return int(std::lround((maximum - minimum) / step)); }

int FilterSliderRange::positionOf(double value) const {
  // NaN and both infinities go to the start, since they cannot be turned into a position.
  if (!std::isfinite(value)) return 0;
  const double clamped = std::clamp(value, minimum, maximum);
  // On a range from 0 to 1 by 0.01, 0.456 lies at 45.6 steps and goes to position 46.
  return std::clamp(int(std::lround((clamped - minimum) / step)), 0, stepCount());
}

double FilterSliderRange::valueAt(int position) const {
  const int p = std::clamp(position, 0, stepCount());
  // Rounded to the step's decimals so that 0.1 + 0.2 style sums do not show.
  const double raw = minimum + p * step;
  // Two digits more than the label needs, so a step such as 0.25 is not rounded away. With step
  // 0.1, position 3 gives 0.30000000000000004, which is rounded at a scale of 1000 to 0.3.
  const double scale = std::pow(10.0, decimalsOf(step) + 2);
  return std::round(raw * scale) / scale;
}

QString FilterSliderRange::label(double value) const {
  switch (unit) {
    case Unit::fractionPercent:
      return fixedText(value * 100, 0) + QStringLiteral("%");
    case Unit::percent:
      return fixedText(value, 0) + QStringLiteral("%");
    case Unit::dollars:
      return dollarText(value, decimalsOf(step));
    case Unit::multiplier:
      return fixedText(value, decimalsOf(step)) + QStringLiteral("x");
    // Leaves the switch for the two-decimal text below.
    case Unit::plain:
      break;
  }
  return fixedText(value, 2);
}

FilterSliderRange filterSliderRange(std::string_view key) {
  for (const KeyedRange &entry : kRanges)
    if (entry.key == key) return entry.range;
  return {};
}

}  // namespace tarvolo
