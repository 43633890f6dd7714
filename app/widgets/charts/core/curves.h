#pragma once

#include <QPainterPath>
#include <QPointF>

#include <span>
#include <vector>

namespace tarvolo::charts {

// Tangents of a monotone cubic through points ordered by x (Fritsch-Carlson
// with the Steffen limit): the curve never overshoots its neighbours, so a
// rising run stays rising and a flat run stays flat. One slope per point.
std::vector<double> monotoneTangents(std::span<const QPointF> points);

// A smooth path through the points (monotone in x); straight segments when
// the points are not ordered by x. Empty input gives an empty path.
QPainterPath monotoneCubicPath(std::span<const QPointF> points);

// A path of straight segments through the points.
QPainterPath polylinePath(std::span<const QPointF> points);

// The region between `line` (a path from the first to the last point) and the
// horizontal baseline at `baselineY`.
QPainterPath areaPath(const QPainterPath &line, std::span<const QPointF> points, double baselineY);

}  // namespace tarvolo::charts
