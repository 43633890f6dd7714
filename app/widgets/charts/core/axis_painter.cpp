/*
 * Draws grid lines, axis lines and tick labels around a plot and builds the fonts for chart text.
 * Positions arrive already in the painter's coordinates; the plot rectangle bounds and anchors
 * what is drawn. Each paint function restores the painter's state before it returns.
 */
#include "widgets/charts/core/axis_painter.h"

#include "style/typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tarvolo::charts {

QFont chartFont(const QString &family, double size, int weight) {
  QFont f(family);
  // Rounded to whole pixels and kept at 1 or more, since Qt rejects a pixel size of zero: 10.5
  // gives 11, 0.3 gives 1.
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(weight));
  return f;
}

QFont chartFigureFont(const QString &family, double size, int weight) {
  QFont f = chartFont(family, size, weight);
  // Families are tried in order, so the theme's family supplies only what the tabular font lacks.
  f.setFamilies({QString::fromUtf8(style::kTabularFontFamily.data(), qsizetype(style::kTabularFontFamily.size())), family});
  return f;
}

void paintGridLines(QPainter &p, const QRectF &plot, const std::vector<double> &positions, bool horizontal,
                    const QColor &color, double width, double dash) {
  if (positions.empty() || color.alpha() == 0) return;
  p.save();
  QPen pen(color, width);
  pen.setCapStyle(Qt::FlatCap);
  if (dash > 0) {
    // Dash lengths of a QPen are in units of its width.
    const double w = std::max(width, 1e-3);
    // With width 2 and dash 5 the pattern is 2.5 units, which is 5 pixels again.
    pen.setDashPattern({dash / w, dash / w});
  }
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (double pos : positions) {
    if (horizontal) {
      // Half a pixel of tolerance keeps a line on the plot's edge despite rounding.
      if (pos < plot.top() - 0.5 || pos > plot.bottom() + 0.5) continue;
      p.drawLine(QPointF(plot.left(), pos), QPointF(plot.right(), pos));
    } else {
      if (pos < plot.left() - 0.5 || pos > plot.right() + 0.5) continue;
      p.drawLine(QPointF(pos, plot.top()), QPointF(pos, plot.bottom()));
    }
  }
  p.restore();
}

void paintAxisLine(QPainter &p, const QRectF &plot, AxisSide side, const QColor &color, double width) {
  if (color.alpha() == 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(color, width));
  if (side == AxisSide::bottom) p.drawLine(plot.bottomLeft(), plot.bottomRight());
  else p.drawLine(plot.topLeft(), plot.bottomLeft());
  p.restore();
}

void paintTickLabels(QPainter &p, const QRectF &plot, AxisSide side, const std::vector<AxisTick> &ticks,
                     const QFont &font, const QColor &color, double offset) {
  if (ticks.empty()) return;
  p.save();
  p.setFont(font);
  p.setPen(color);
  const QFontMetricsF fm(font);
  double lastEnd = -1e9;
  for (const AxisTick &t : ticks) {
    if (t.label.isEmpty()) continue;
    const double w = fm.horizontalAdvance(t.label);
    if (side == AxisSide::bottom) {
      if (t.position < plot.left() - 0.5 || t.position > plot.right() + 0.5) continue;
      double x = t.position - w / 2;
      // Only drawn labels move lastEnd, so bottom ticks must come in ascending order. With labels
      // 30 wide, one centred at 50 ends at 65; the next, centred at 80, starts at 65, below 69,
      // and is skipped, while one centred at 84 fits.
      if (x < lastEnd + 4) continue;
      const QRectF r(x, plot.bottom() + offset, w, fm.height());
      p.drawText(r, Qt::AlignLeft | Qt::AlignTop, t.label);
      lastEnd = x + w;
    } else {
      if (t.position < plot.top() - 0.5 || t.position > plot.bottom() + 0.5) continue;
      const QRectF r(plot.left() - offset - w, t.position - fm.height() / 2, w, fm.height());
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t.label);
    }
  }
  p.restore();
}

}  // namespace tarvolo::charts
