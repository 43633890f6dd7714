/*
 * Stateless helpers that reduce bar rows to the extremes, category names, texts and axis settings
 * the bar charts are configured with. The two largestValue functions differ on purpose of their
 * start value: one begins with the first row and can return a negative number, the other begins at
 * 0 and cannot.
 */
#include "widgets/charts/bar/bar_chart_data_builder.h"

#include <cmath>

namespace tarvolo {

double BarChartDataBuilder::largestValue(const std::vector<BarRow> &rows) {
  if (rows.empty()) return 0;
  // Starting from the first row instead of 0 keeps all-negative data right: -5 and -2 give -2.
  double best = rows.front().value.value_or(0);
  for (const BarRow &r : rows) best = std::max(best, r.value.value_or(0));
  return best;
}

double BarChartDataBuilder::smallestValue(const std::vector<BarRow> &rows) {
  if (rows.empty()) return 0;
  double best = rows.front().value.value_or(0);
  for (const BarRow &r : rows) best = std::min(best, r.value.value_or(0));
  return best;
}

QString BarChartTooltip::nameText(const BarRow &row) { return row.name.value_or(QStringLiteral("Unknown")); }

QString BarChartTooltip::valueText(const BarRow &row, const NumberFormat &format) {
  const double v = row.value.value_or(0);
  return format ? format(v) : formatCompact(v);
}

namespace barrules {

QStringList categories(const std::vector<BarRow> &rows) {
  QStringList out;
  for (const BarRow &r : rows) {
    const QString name = r.name.value_or(QString());
    if (!out.contains(name)) out << name;
  }
  return out;
}

double largestValue(const std::vector<BarRow> &rows) {
  double acc = 0;
  for (const BarRow &r : rows) {
    const double v = r.value.value_or(0);
    // std::max(acc, NaN) would return acc and hide the NaN, so both sides are tested; once NaN,
    // the result stays NaN.
    acc = (std::isnan(acc) || std::isnan(v)) ? std::nan("") : std::max(acc, v);
  }
  return acc;
}

std::optional<double> valueAxisMax(double largest, double headroomFactor) {
  // A largest of 200 with factor 1.5 gives 300. NaN fails the comparison and yields no maximum.
  if (largest > 0 && headroomFactor > 1) return largest * headroomFactor;
  return std::nullopt;
}

bool transposed(std::optional<bool> horizontal, double windowWidth) {
  if (horizontal) return *horizontal;
  return windowWidth < style::kBarChart.windowBreakpoint;
}

bool painterGridLine(double value) {
  const double m = style::kBarChart.painterGridMultiple;
  const double q = value / m;
  // The tolerance absorbs rounding in the division. With a multiple of 5, 15 gives q = 3 and
  // passes; 12 gives 2.4, which is 0.4 from a whole number, and fails.
  return std::abs(q - std::round(q)) < 1e-9;
}

double painterTitleInterval(double largest) {
  if (largest > 0 && std::isfinite(largest)) return largest / 3;
  return 1;
}

}  // namespace barrules

}  // namespace tarvolo
