/*
 * Holds what the pie engines and the legend share: the colour, name, value and label of a row, and
 * the log text of a build. Taking colours by row position in one place keeps a legend square and
 * its slice the same colour.
 */
#include "widgets/charts/pie/pie_chart_rules.h"

#include "constants/app_constants.h"
#include "models/common/number_text.h"
#include "widgets/charts/core/chart_rows.h"

namespace tarvolo::pierules {

QColor sliceColor(std::size_t index) {
  // The remainder wraps the index round: with 19 colours, row 19 gets colour 0 again. The list
  // must not be empty, as the remainder by zero is undefined.
  const auto &colors = AppConstants::graphColors();
  return colors[index % colors.size()];
}

double value(const PieSlice &row) { return row.value; }

QString name(const PieSlice &row) { return row.name; }

QString nameWithValue(const PieSlice &row, const CompactNumberFormat &format) {
  return name(row) + QStringLiteral(" (") + format.format(value(row)) + QStringLiteral(")");
}

// Segments keep the order of the rows, which is what ties a slice index to its row. An empty label
// function gives empty texts.
std::vector<charts::PieSegment> slices(const std::vector<PieSlice> &rows, const std::function<QString(const PieSlice &)> &label) {
  std::vector<charts::PieSegment> out;
  out.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back({name(rows[i]), value(rows[i]), sliceColor(i), label ? label(rows[i]) : QString()});
  return out;
}

// Returns one line more than there are rows; with no rows, only the total of 0 remains.
QStringList debugLines(const std::vector<PieSlice> &rows) {
  double total = 0;
  for (const PieSlice &r : rows) total += value(r);
  QStringList lines{QStringLiteral("\n\nBuild CustomPieChartWidget: total: ") + QString::fromStdString(shortestDoubleText(total))};
  for (const PieSlice &r : rows)
    lines << QStringLiteral("  => ") + r.name + QStringLiteral(": ") + charts::rowNumberText(r.value);
  return lines;
}

}  // namespace tarvolo::pierules
