/*
 * Reduces dense pixel-space polylines to what the pixel columns can show, and finds the slice of
 * sorted data that a visible range needs. forEachColumnRun splits the points wherever the floor of
 * x changes; decimateToColumns and columnBand each give it a callback that reduces one run. The
 * bound by width holds for points ordered by x, since a return to an earlier column starts a new
 * run.
 */
#include "widgets/charts/core/decimation.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::charts {

namespace {

// Calls `run(begin, end)` for each run of consecutive points that fall in one
// pixel column, left to right; `points` is not empty.
template <typename Run>
void forEachColumnRun(std::span<const QPointF> points, Run &&run) {
  std::size_t runStart = 0;
  double column = std::floor(points[0].x());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double c = std::floor(points[i].x());
    if (c != column) {
      run(runStart, i);
      runStart = i;
      column = c;
    }
  }
  // No column change follows the last run, so it is reported here.
  run(runStart, points.size());
}

}  // namespace

std::vector<std::uint32_t> decimateToColumns(std::span<const QPointF> points) {
  std::vector<std::uint32_t> out;
  if (points.empty()) return out;
  out.reserve(std::min<std::size_t>(points.size(), 4096));
  auto flush = [&](std::size_t begin, std::size_t end) {
    std::size_t lo = begin, hi = begin;
    for (std::size_t i = begin + 1; i < end; ++i) {
      if (points[i].y() < points[lo].y()) lo = i;
      if (points[i].y() > points[hi].y()) hi = i;
    }
    // Sorting the two extremes by index keeps the picks ascending. For y values 5, 9, 1, 4 the
    // lowest is at 2 and the highest at 1, giving 0, 1, 2, 3.
    std::size_t picks[4] = {begin, std::min(lo, hi), std::max(lo, hi), end - 1};
    std::size_t last = SIZE_MAX;
    for (std::size_t k : picks) {
      // Equal picks are always neighbours in ascending order, so comparing with the previous one
      // removes every duplicate.
      if (k != last) out.push_back(std::uint32_t(k));
      last = k;
    }
  };
  forEachColumnRun(points, flush);
  return out;
}

ColumnBand columnBand(std::span<const QPointF> points) {
  ColumnBand band;
  if (points.empty()) return band;
  auto flush = [&](std::size_t begin, std::size_t end) {
    double lo = points[begin].y(), hi = lo;
    for (std::size_t i = begin + 1; i < end; ++i) {
      lo = std::min(lo, points[i].y());
      hi = std::max(hi, points[i].y());
    }
    if (begin > 0) {
      lo = std::min(lo, points[begin - 1].y());
      hi = std::max(hi, points[begin - 1].y());
    }
    const double x0 = points[begin].x(), x1 = points[end - 1].x();
    band.upper.emplace_back(x0, lo);
    band.lower.emplace_back(x0, hi);
    if (x1 != x0) {
      band.upper.emplace_back(x1, lo);
      band.lower.emplace_back(x1, hi);
    }
  };
  forEachColumnRun(points, flush);
  return band;
}

IndexRange visibleIndexRange(std::span<const double> xs, double lo, double hi) {
  // Written as a negation so that a NaN limit also gives the empty range.
  if (xs.empty() || !(lo <= hi)) return {0, 0};
  auto first = std::lower_bound(xs.begin(), xs.end(), lo);
  auto last = std::upper_bound(xs.begin(), xs.end(), hi);
  std::size_t f = std::size_t(first - xs.begin());
  std::size_t l = std::size_t(last - xs.begin());
  // For xs 0, 10, 20, 30, 40 and the range 12 to 28, the search gives [2, 3) and the widening
  // makes it [1, 4).
  if (f > 0) --f;
  if (l < xs.size()) ++l;
  return {f, l};
}

}  // namespace tarvolo::charts
