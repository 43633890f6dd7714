#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/core/pie_plot_widget.h"

#include <QColor>
#include <QStringList>

#include <vector>

namespace tarvolo {

namespace pierules {

// Slice i's colour: the app's graph colour i, cycling past the 19th.
QColor sliceColor(std::size_t index);
// A row's value as a decimal (missing: 0) and its name as text.
double value(const PieSlice &row);
QString name(const PieSlice &row);
// "name (1.2K)".
QString nameWithValue(const PieSlice &row, const CompactNumberFormat &format);
// The slices of the rows in order; `label` gives each slice's text.
std::vector<charts::PieSegment> slices(const std::vector<PieSlice> &rows, const std::function<QString(const PieSlice &)> &label);
// The debug lines of a build: the total after two line breaks, then one line
// per row ("  => name: value").
QStringList debugLines(const std::vector<PieSlice> &rows);

}  // namespace pierules

}  // namespace tarvolo
