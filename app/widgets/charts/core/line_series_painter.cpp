/*
 * Draws one series in pixel space by one of two routes. With the band flag, the points are reduced
 * to an upper and a lower edge, and the shape between them is filled. Otherwise the line is a
 * polyline or a monotone cubic, and for straight segments a direct helper is tried before the
 * general path. Painter state is saved and restored around each call, so callers keep their own
 * pen and brush.
 */
#include "widgets/charts/core/line_series_painter.h"

#include "widgets/charts/core/curves.h"
#include "widgets/charts/core/decimation.h"
#include "widgets/charts/core/polyline_stroke.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvolo::charts {

QPainterPath denseLinePath(std::span<const QPointF> points, double width) {
  const ColumnBand band = columnBand(points);
  QPainterPath path;
  if (band.upper.empty()) return path;
  const double half = width / 2;
  path.moveTo(band.upper.front() - QPointF(0, half));
  for (std::size_t i = 1; i < band.upper.size(); ++i) path.lineTo(band.upper[i] - QPointF(0, half));
  // Returns along the lower edge from right to left, so the outline closes without crossing
  // itself. Where both edges lie at y 10, width 2 gives a strip from 9 to 11.
  for (std::size_t i = band.lower.size(); i-- > 0;) path.lineTo(band.lower[i] + QPointF(0, half));
  path.closeSubpath();
  return path;
}

QPainterPath denseAreaPath(std::span<const QPointF> points, double baselineY) {
  const ColumnBand band = columnBand(points);
  return areaPath(polylinePath(band.upper), band.upper, baselineY);
}

void paintLineSeries(QPainter &p, std::span<const QPointF> points, const QColor &color, const LineSeriesLook &look) {
  if (points.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  if (look.band && points.size() > 1) {
    p.setPen(Qt::NoPen);
    if (look.area && look.areaColor.alpha() > 0) {
      p.setBrush(look.areaColor);
      p.drawPath(denseAreaPath(points, look.areaBaseline));
    }
    p.setBrush(color);
    p.drawPath(denseLinePath(points, look.width));
    if (look.points) {
      for (const QPointF &pt : points) paintPointMark(p, pt, color, look.pointRadius);
    }
    p.restore();
    return;
  }
  const QPainterPath line = look.smooth ? monotoneCubicPath(points) : polylinePath(points);
  // The helper fills while being tested: true means the area is already painted, and a second fill
  // would darken a translucent colour.
  if (look.area && look.areaColor.alpha() > 0 && points.size() > 1 &&
      (look.smooth || !fillUnderMonotonePolyline(p, points, look.areaColor, look.areaBaseline))) {
    p.setPen(Qt::NoPen);
    p.setBrush(look.areaColor);
    p.drawPath(areaPath(line, points, look.areaBaseline));
  }
  // One point gives no segment to stroke, so a dot of radius `width` stands in, band or not.
  if (points.size() == 1) {
    paintPointMark(p, points[0], color, look.width);
  } else if (look.smooth || !strokeMonotonePolyline(p, points, color, look.width)) {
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
