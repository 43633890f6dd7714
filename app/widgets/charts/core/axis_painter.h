#pragma once

#include "widgets/charts/chart_style.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace tarvolo::charts {

// One tick of an axis: its pixel position along the axis and its label.
struct AxisTick {
  double position = 0;
  QString label;
};

enum class AxisSide { left, bottom };

// Dashed (dash > 0) or solid grid lines across the plot: horizontal lines at
// the given y positions, or vertical ones at x positions.
void paintGridLines(QPainter &p, const QRectF &plot, const std::vector<double> &positions, bool horizontal,
                    const QColor &color, double width, double dash);

// The axis line along one side of the plot.
void paintAxisLine(QPainter &p, const QRectF &plot, AxisSide side, const QColor &color, double width);

// Tick labels beside one side of the plot, `offset` away from it; labels that
// would overlap their predecessor are skipped.
void paintTickLabels(QPainter &p, const QRectF &plot, AxisSide side, const std::vector<AxisTick> &ticks,
                     const QFont &font, const QColor &color, double offset);

// A font of the chart kit: the theme's family at `size` logical pixels.
QFont chartFont(const QString &family, double size, int weight = 400);
// The same with the tabular-figures role (style/typography.h): the font of
// every figure a chart writes (tick labels, value labels), so that the
// digits of one column line up and a moving value does not jitter.
QFont chartFigureFont(const QString &family, double size, int weight = 400);

}  // namespace tarvolo::charts
