#pragma once

#include <QString>

#include <string_view>

namespace tarvolo {

// How a threshold's slider runs and how its value reads: fractions from 0 to 1
// shown as percent, percent figures from 0 to 100, strike spreads from 0 to
// 50, dollar amounts with a "$", multipliers with an "x" and deltas as plain
// numbers.
struct FilterSliderRange {
  enum class Unit { plain, fractionPercent, percent, dollars, multiplier };
  double minimum = 0;
  double maximum = 1000;
  double step = 10;
  Unit unit = Unit::plain;

  int stepCount() const;
  // The slider position nearest the value, clamped to the range.
  int positionOf(double value) const;
  // The value of a slider position.
  double valueAt(int position) const;
  // The value as the row's label shows it ("25%", "$1000", "1.5x", "0.45").
  QString label(double value) const;
};

// The slider of the filter field under `key`.
FilterSliderRange filterSliderRange(std::string_view key);

}  // namespace tarvolo
