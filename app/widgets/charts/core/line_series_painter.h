#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <span>

class QPainter;

namespace tarvolo::charts {

// How one line series is drawn.
struct LineSeriesLook {
  double width = 2;
  bool smooth = false;
  bool area = false;
  QColor areaColor;        // fill of the area under the line
  double areaBaseline = 0; // y pixel the area runs down to
  bool points = false;
  double pointRadius = 3;
};

// Paints one series through `points` (pixel space, ordered by x): the area
// first, then the line, then the point marks.
void paintLineSeries(QPainter &p, std::span<const QPointF> points, const QColor &color, const LineSeriesLook &look);

// A filled circle marking one point.
void paintPointMark(QPainter &p, QPointF at, const QColor &color, double radius, const QColor &ring = QColor());

}  // namespace tarvolo::charts
