#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <span>

class QPainter;

namespace tarvolo::charts {

// How one line series is drawn.
struct LineSeriesLook {
  double width = 2;
  bool smooth = false;
  bool band = false;       // dense: fill the pixel columns' band instead of stroking
  bool area = false;
  QColor areaColor;        // fill of the area under the line
  double areaBaseline = 0; // y pixel the area runs down to
  bool points = false;
  double pointRadius = 3;
};

// Paints one series through `points` (pixel space, ordered by x): the area
// first, then the line, then the point marks.
void paintLineSeries(QPainter &p, std::span<const QPointF> points, const QColor &color, const LineSeriesLook &look);

// The outline of a dense line drawn `width` thick: the column band of the
// points, widened by half the width above and below.
QPainterPath denseLinePath(std::span<const QPointF> points, double width);

// The region under a dense line, down to the baseline.
QPainterPath denseAreaPath(std::span<const QPointF> points, double baselineY);

// A filled circle marking one point.
void paintPointMark(QPainter &p, QPointF at, const QColor &color, double radius, const QColor &ring = QColor());

}  // namespace tarvolo::charts
