#pragma once

#include <QPointF>

#include <span>
#include <vector>

namespace tarvolo::charts {

// Index of the point nearest to `pos` within `maxDistance` (any distance when
// negative), or -1.
int nearestPoint(std::span<const QPointF> points, QPointF pos, double maxDistance = -1);

// Index of the point whose x is nearest to `x` in points sorted by x, or -1.
int nearestByX(std::span<const QPointF> points, double x);

// Shortest distance from `pos` to the segment a..b.
double distanceToSegment(QPointF pos, QPointF a, QPointF b);

// Index of the polyline that passes nearest to `pos` within `tolerance`, or -1.
int seriesAt(const std::vector<std::vector<QPointF>> &polylines, QPointF pos, double tolerance);

}  // namespace tarvolo::charts
