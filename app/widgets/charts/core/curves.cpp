/*
 * Turns pixel points into Qt paths: straight polylines, smooth curves, and the closed area between
 * a line and a baseline. monotoneCubicPath takes its slopes from monotoneTangents and makes one
 * Bezier segment per pair of neighbours; areaPath can then close either kind of line.
 */
#include "widgets/charts/core/curves.h"

#include <cmath>

namespace tarvolo::charts {

namespace {

bool orderedByX(std::span<const QPointF> p) {
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (p[i].x() < p[i - 1].x()) return false;
  }
  return true;
}

double sign(double v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

std::vector<double> monotoneTangents(std::span<const QPointF> p) {
  const std::size_t n = p.size();
  std::vector<double> m(n, 0.0);
  if (n < 2) return m;
  std::vector<double> h(n - 1), s(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = p[i + 1].x() - p[i].x();
    // Points that share an x have no finite slope, so 0 stands in for the division by zero.
    s[i] = h[i] > 0 ? (p[i + 1].y() - p[i].y()) / h[i] : 0;
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const double h0 = h[i - 1], h1 = h[i];
    if (h0 + h1 <= 0) continue;
    const double pm = (s[i - 1] * h1 + s[i] * h0) / (h0 + h1);
    // Slopes of opposite sign sum to 0, so a peak or trough gets a flat tangent. For slopes 1 and
    // 3 over equal widths pm is 2, and the result is 2 * min(1, 3, 1) = 2.
    m[i] = (sign(s[i - 1]) + sign(s[i])) * std::min({std::abs(s[i - 1]), std::abs(s[i]), 0.5 * std::abs(pm)});
  }
  // Ends: one-sided, limited in the same way.
  auto endSlope = [](double hh, double ss, double inner) {
    const double t = hh > 0 ? (3 * ss - inner) / 2 : inner;
    // An end slope that points against its segment becomes 0, and one steeper than three times the
    // segment's slope is cut to that limit.
    return sign(t) != sign(ss) ? 0.0 : (std::abs(t) > 3 * std::abs(ss) ? 3 * ss : t);
  };
  m[0] = n > 2 ? endSlope(h[0], s[0], m[1]) : s[0];
  m[n - 1] = n > 2 ? endSlope(h[n - 2], s[n - 2], m[n - 2]) : s[n - 2];
  return m;
}

QPainterPath polylinePath(std::span<const QPointF> points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

QPainterPath monotoneCubicPath(std::span<const QPointF> points) {
  if (points.size() < 3 || !orderedByX(points)) return polylinePath(points);
  const std::vector<double> m = monotoneTangents(points);
  QPainterPath path;
  path.moveTo(points[0]);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const QPointF a = points[i], b = points[i + 1];
    const double dx = (b.x() - a.x()) / 3;
    // The control points lie a third of the interval in from each end, along the tangent there,
    // which gives the Bezier segment exactly those end slopes.
    path.cubicTo(QPointF(a.x() + dx, a.y() + m[i] * dx), QPointF(b.x() - dx, b.y() - m[i + 1] * dx), b);
  }
  return path;
}

QPainterPath areaPath(const QPainterPath &line, std::span<const QPointF> points, double baselineY) {
  QPainterPath area;
  if (points.empty()) return area;
  area.moveTo(points.front().x(), baselineY);
  area.lineTo(points.front());
  // The line has to start at points.front(), where the path already stands; otherwise the join
  // adds an extra edge.
  area.connectPath(line);
  area.lineTo(points.back().x(), baselineY);
  area.closeSubpath();
  return area;
}

}  // namespace tarvolo::charts
