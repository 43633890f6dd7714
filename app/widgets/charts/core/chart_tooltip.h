#pragma once

#include "widgets/charts/chart_style.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QPainter;

namespace tarvolo::charts {

// Where a tooltip box of `size` goes: below-right of `anchor` by `offset`,
// flipped to the other side of the anchor on an axis where it would leave
// `bounds`, and finally pushed inside them.
QRectF tooltipRect(QSizeF size, QPointF anchor, const QRectF &bounds, double offset);

// Size of the box that holds `lines` in `font` with the style's padding.
QSizeF tooltipSize(const QStringList &lines, const QFont &font, const style::ChartTooltip &st);

// Paints a tooltip box with one line of text per entry.
void paintTooltip(QPainter &p, const QRectF &box, const QStringList &lines, const QFont &font,
                  const style::ChartTooltip &st);

// Crosshair through `at` across the plot: the vertical line in `vertical`, the
// horizontal one in `horizontal` (a fully transparent colour draws nothing).
void paintCrosshair(QPainter &p, const QRectF &plot, QPointF at, const QColor &vertical, const QColor &horizontal,
                    double width);

}  // namespace tarvolo::charts
