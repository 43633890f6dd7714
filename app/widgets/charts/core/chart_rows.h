#pragma once

#include <QString>

#include <optional>

namespace tarvolo {

// One bar of the bar charts: its category and its value. A bar without a
// name shows "Unknown" in the tooltip and sits in the empty category; a bar
// without a value counts as 0 (and draws no bar in the series engine).
struct BarRow {
  std::optional<QString> name;
  std::optional<double> value;
  bool operator==(const BarRow &) const = default;
};

// One slice of the pie charts. `series` names the group the slice belongs to
// ("Assets", "Operating Activities"); empty when the chart has one series.
struct PieSlice {
  QString name;
  double value = 0;
  QString series = {};
  bool operator==(const PieSlice &) const = default;
};

namespace charts {

// A chart value as debug output writes it: the shortest text that reads back
// as the same number ("2", "3.5"; "null" for NaN and the infinities).
QString rowNumberText(double value);

}  // namespace charts

}  // namespace tarvolo
