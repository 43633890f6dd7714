#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/compact_number_format.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvolo {

// Largest and smallest "value" of the painter bar chart's rows (missing
// values count as 0; no rows give 0).
struct BarChartDataBuilder {
  static double largestValue(const std::vector<BarRow> &rows);
  static double smallestValue(const std::vector<BarRow> &rows);
};

// The painter bar chart's tooltip: settings and the text for a touched group.
struct BarChartTooltip {
  style::Insets padding = style::kBarChart.tooltipPadding;
  double margin = style::kBarChart.tooltipMargin;
  double maxWidth = style::kBarChart.tooltipMaxWidth;
  bool centred = true;
  bool border = false;

  // The row's name ("Unknown" without one) and its value in the number format.
  static QString nameText(const BarRow &row);
  static QString valueText(const BarRow &row, const NumberFormat &format);
};

// Rules of the grammar bar chart.
namespace barrules {

// Names in first-appearance order (a missing name is the empty text).
QStringList categories(const std::vector<BarRow> &rows);
// Fold from 0 keeping the greater of the running value and each "value"
// (missing: 0); NaN makes the result NaN. Never below 0.
double largestValue(const std::vector<BarRow> &rows);
// The value axis maximum: largest x factor when largest > 0 and factor > 1;
// otherwise the engine chooses (absent).
std::optional<double> valueAxisMax(double largest, double headroomFactor);
// Bars lie across when `horizontal` is set, or when it is absent and the
// window is narrower than the breakpoint.
bool transposed(std::optional<bool> horizontal, double windowWidth);
// Painter engine: a grid line only at whole multiples of 5.
bool painterGridLine(double value);
// Painter engine: left titles every largest / 3 units (a positive step even
// when every value is 0 or below).
double painterTitleInterval(double largest);

}  // namespace barrules

}  // namespace tarvolo
