#include "widgets/charts/core/line_series_painter.h"

#include "widgets/charts/core/curves.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolo::charts {

void paintLineSeries(QPainter &p, std::span<const QPointF> points, const QColor &color, const LineSeriesLook &look) {
  if (points.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPainterPath line = look.smooth ? monotoneCubicPath(points) : polylinePath(points);
  if (look.area && look.areaColor.alpha() > 0 && points.size() > 1) {
    p.setPen(Qt::NoPen);
    p.setBrush(look.areaColor);
    p.drawPath(areaPath(line, points, look.areaBaseline));
  }
  if (points.size() == 1) {
    paintPointMark(p, points[0], color, look.width);
  } else {
    QPen pen(color, look.width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
  }
  if (look.points) {
    for (const QPointF &pt : points) paintPointMark(p, pt, color, look.pointRadius);
  }
  p.restore();
}

void paintPointMark(QPainter &p, QPointF at, const QColor &color, double radius, const QColor &ring) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(ring.isValid() ? QPen(ring, 1.5) : QPen(Qt::NoPen));
  p.setBrush(color);
  p.drawEllipse(at, radius, radius);
  p.restore();
}

}  // namespace tarvolo::charts
