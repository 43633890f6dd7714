/*
 * Finds which point or line lies nearest to a position, in the same coordinates as the points
 * passed in. nearestPoint scans the whole list, nearestByX relies on sorted x for a binary search,
 * and seriesAt measures each line piece with distanceToSegment.
 */
#include "widgets/charts/core/hit_testing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::charts {

int nearestPoint(std::span<const QPointF> points, QPointF pos, double maxDistance) {
  int best = -1;
  double bestD = maxDistance < 0 ? std::numeric_limits<double>::infinity() : maxDistance * maxDistance;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF d = points[i] - pos;
    const double dd = d.x() * d.x() + d.y() * d.y();
    // The first match may lie exactly at the limit; after that only a strictly closer point wins,
    // so ties keep the lower index.
    if (dd <= bestD && (best < 0 || dd < bestD)) {
      best = int(i);
      bestD = dd;
    }
  }
  return best;
}

int nearestByX(std::span<const QPointF> points, double x) {
  if (points.empty()) return -1;
  auto it = std::lower_bound(points.begin(), points.end(), x, [](const QPointF &p, double v) { return p.x() < v; });
  if (it == points.end()) return int(points.size()) - 1;
  const int i = int(it - points.begin());
  // The search stops at the first point not left of x, but its left neighbour may be closer. For
  // points at 10 and 20, x = 15 is a tie and goes to the left one.
  if (i > 0 && std::abs(points[i - 1].x() - x) <= std::abs(points[i].x() - x)) return i - 1;
  return i;
}

double distanceToSegment(QPointF pos, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
  // t is how far along a..b the projection of pos falls; a segment of zero length is measured from
  // a.
  double t = len2 > 0 ? QPointF::dotProduct(pos - a, ab) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF d = pos - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

int seriesAt(const std::vector<std::vector<QPointF>> &polylines, QPointF pos, double tolerance) {
  int best = -1;
  double bestD = tolerance;
  for (std::size_t s = 0; s < polylines.size(); ++s) {
    const auto &line = polylines[s];
    for (std::size_t i = 0; i < line.size(); ++i) {
      // The last point has no segment after it and is measured alone, which lets a polyline of one
      // point be hit.
      const double d = i + 1 < line.size() ? distanceToSegment(pos, line[i], line[i + 1])
                                           : std::hypot(pos.x() - line[i].x(), pos.y() - line[i].y());
      // Equal distances go to the later series.
      if (d <= bestD) {
        bestD = d;
        best = int(s);
      }
    }
  }
  return best;
}

}  // namespace tarvolo::charts
