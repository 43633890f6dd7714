#pragma once

#include <QPointF>

#include <cstdint>
#include <span>
#include <vector>

namespace tarvolo::charts {

// Thins a pixel-space polyline to at most four points per pixel column: the
// first, the lowest, the highest and the last point of each run of points that
// fall in the same column, in their original order. The drawn shape keeps
// every peak and trough, and the work after this is bounded by the width.
// Returns the indices of the kept points, ascending.
std::vector<std::uint32_t> decimateToColumns(std::span<const QPointF> points);

// The band that a dense polyline (more points than pixel columns) covers:
// per pixel column, from its highest to its lowest point, stretched to the
// previous column's last point so that neighbouring columns join. `upper`
// runs left to right along the smallest y, `lower` along the largest; each
// column gives a vertex at its first and one at its last point's x. Filling
// this band draws what stroking the zigzag would, at a cost bounded by the
// width: the stroker's joins over thousands of tiny segments are what makes a
// dense line slow to paint.
struct ColumnBand {
  std::vector<QPointF> upper;
  std::vector<QPointF> lower;
};
ColumnBand columnBand(std::span<const QPointF> points);

// Index range [first, last) of the sorted `xs` that lies inside [lo, hi],
// widened by one index on each side so that lines leave the plot edge cleanly.
struct IndexRange {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t size() const { return last - first; }
};
IndexRange visibleIndexRange(std::span<const double> xs, double lo, double hi);

}  // namespace tarvolo::charts
