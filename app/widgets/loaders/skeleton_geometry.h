#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace tarvolo::skeleton {

// The shapes of the skeleton placeholders, as pure functions of their
// painting's size (w by h) and counts. Painters and tests share them.

// Bar chart: the gap between bars, (w - n*b) / (n + 1).
double barGap(double w, int barCount, double barWidth);
// Bar i spans g + i*(b + g) .. + b and is h times 0.3, 0.5 or 0.7 (by i mod 3)
// tall, standing on the bottom edge.
std::vector<QRectF> bars(double w, double h, int barCount, double barWidth);
// The label stubs: one under each bar (across its middle half, 10 below the
// axis, 8 high) and five left of the vertical axis.
std::vector<QRectF> barLabelStubs(const std::vector<QRectF> &bars, double h);
std::vector<QRectF> barValueStubs(double h);
// The outline of one bar: square at the bottom, corners of radius 4 at the top.
QPainterPath barOutline(const QRectF &bar, double cornerRadius = 4);

// Line chart: for each line k, nine points at x = w*j/8 swinging 10 % of the
// height around h*(0.3 + 0.15k), neighbouring points and lines in opposite
// directions.
std::vector<std::vector<QPointF>> linePoints(double w, double h, int lineCount);
// A smooth curve through every point of one line: from each point to the
// next a cubic whose control points sit a third and two thirds of the way
// across, at the heights of the two points.
QPainterPath linePath(const std::vector<QPointF> &points);
// The label stubs: five left of the vertical axis, eight under the bottom axis.
std::vector<QRectF> lineValueStubs(double h);
std::vector<QRectF> lineDateStubs(double w, double h);

// Treemap: `columns` cells per row and rows*columns cells in all, 1.5 times as
// wide as high, `spacing` apart, filling the width w.
struct TreemapCell {
  QRectF cell;
  QRectF title;  // the larger bar, centred in the cell
  QRectF value;  // the smaller bar below it
};
std::vector<TreemapCell> treemapCells(double w, int rows, int columns, double spacing = 2, double aspect = 1.5);

// Table: the widths of a row's cells inside `innerWidth`: the first cell two
// shares, every other one share, `gap` after every cell but the last.
std::vector<double> tableCellWidths(double innerWidth, int columns, double gap = 12);

// Pie chart.
struct PieSlice {
  double startAngle;  // radians, clockwise from the x axis (screen coordinates)
  double sweep;
  double lightness;   // of the neutral grey, 0..1
};
double pieRadius(double w, double h);
std::vector<PieSlice> pieSlices(int sliceCount, bool dark);
// The four label stubs, 40 by 8, centred at r + 30 from the centre.
std::vector<QRectF> pieStubs(double w, double h, int count = 4);

}  // namespace tarvolo::skeleton
