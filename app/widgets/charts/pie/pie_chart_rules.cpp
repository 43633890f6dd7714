#include "widgets/charts/pie/pie_chart_rules.h"

#include "constants/app_constants.h"
#include "models/common/number_text.h"
#include "widgets/charts/core/chart_rows.h"

namespace tarvolo::pierules {

QColor sliceColor(std::size_t index) {
  const auto &colors = AppConstants::graphColors();
  return colors[index % colors.size()];
}

double value(const Json &row) { return charts::rowNumber(row, "value").value_or(0.0); }

QString name(const Json &row) { return charts::rowText(row, "name").value_or(QString()); }

QString nameWithValue(const Json &row, const CompactNumberFormat &format) {
  return name(row) + QStringLiteral(" (") + format.format(value(row)) + QStringLiteral(")");
}

std::vector<charts::PieSlice> slices(const std::vector<Json> &rows, const std::function<QString(const Json &)> &label) {
  std::vector<charts::PieSlice> out;
  out.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back({name(rows[i]), value(rows[i]), sliceColor(i), label ? label(rows[i]) : QString()});
  return out;
}

QStringList debugLines(const std::vector<Json> &rows) {
  double total = 0;
  for (const Json &r : rows) total += value(r);
  QStringList lines{QStringLiteral("\n\nBuild CustomPieChartWidget: total: ") + QString::fromStdString(shortestDoubleText(total))};
  for (const Json &r : rows)
    lines << QStringLiteral("  => ") + charts::rowDisplay(r, "name") + QStringLiteral(": ") + charts::rowDisplay(r, "value");
  return lines;
}

}  // namespace tarvolo::pierules
