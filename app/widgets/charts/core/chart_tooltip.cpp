/*
 * Places, measures and paints the text box shown beside a hovered chart point, and draws the
 * crosshair lines through it. A caller measures the lines with tooltipSize, passes that size to
 * tooltipRect for a position, and hands the box to paintTooltip. All of this must use the same
 * font and style, because the painter works out line heights and padding again from them. Both
 * painters save and restore the painter's state.
 */
#include "widgets/charts/core/chart_tooltip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolo::charts {

QRectF tooltipRect(QSizeF size, QPointF anchor, const QRectF &bounds, double offset) {
  double x = anchor.x() + offset;
  double y = anchor.y() + offset;
  // With bounds ending at 400, an anchor at 380, an offset of 10 and a width of 100, the right
  // edge would be 490, so the box flips to 380 - 10 - 100 = 270.
  if (x + size.width() > bounds.right()) x = anchor.x() - offset - size.width();
  if (y + size.height() > bounds.bottom()) y = anchor.y() - offset - size.height();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // forbids; a box wider than the bounds starts at their left edge.
  x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() - size.width()));
  y = std::clamp(y, bounds.top(), std::max(bounds.top(), bounds.bottom() - size.height()));
  return {QPointF(x, y), size};
}

QSizeF tooltipSize(const QStringList &lines, const QFont &font, const style::ChartTooltip &st) {
  const QFontMetricsF fm(font);
  double w = 0;
  for (const QString &l : lines) w = std::max(w, fm.horizontalAdvance(l));
  // The max keeps an empty list from subtracting a gap.
  const double h = lines.size() * fm.height() + std::max<qsizetype>(0, lines.size() - 1) * st.lineGap;
  return {w + st.padding.horizontal(), h + st.padding.vertical()};
}

void paintTooltip(QPainter &p, const QRectF &box, const QStringList &lines, const QFont &font,
                  const style::ChartTooltip &st) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(st.background.toQColor());
  p.drawRoundedRect(box, st.radius, st.radius);
  p.setFont(font);
  p.setPen(st.text.toQColor());
  const QFontMetricsF fm(font);
  double y = box.top() + st.padding.top;
  for (const QString &l : lines) {
    p.drawText(QRectF(box.left() + st.padding.left, y, box.width() - st.padding.horizontal(), fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, l);
    y += fm.height() + st.lineGap;
  }
  p.restore();
}

void paintCrosshair(QPainter &p, const QRectF &plot, QPointF at, const QColor &vertical, const QColor &horizontal,
                    double width) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (vertical.alpha() > 0 && at.x() >= plot.left() && at.x() <= plot.right()) {
    p.setPen(QPen(vertical, width));
    p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
  }
  if (horizontal.alpha() > 0 && at.y() >= plot.top() && at.y() <= plot.bottom()) {
    p.setPen(QPen(horizontal, width));
    p.drawLine(QPointF(plot.left(), at.y()), QPointF(plot.right(), at.y()));
  }
  p.restore();
}

}  // namespace tarvolo::charts
