/*
 * Fills a rectangle greedily, one row of tiles at a time. squarify scales the usable weights to
 * areas that add up to the rectangle, sorts their indices by weight, and adds the next area to the
 * current row as long as the score from worst does not rise. A closed row is placed at the edge of
 * the free rectangle, which shrinks by the row's thickness before the next row starts. Results are
 * stored by original index, so sorting does not change the output order.
 */
#include "widgets/charts/treemap/squarified_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tarvolo::charts {

namespace {

// Worst aspect ratio of a row of areas laid along a side of length `side`.
double worst(double sum, double minA, double maxA, double side) {
  if (sum <= 0 || side <= 0) return std::numeric_limits<double>::infinity();
  const double s2 = side * side, sum2 = sum * sum;
  // For areas 6 and 4 along a side of 5, the sum is 10 and the thickness 2, so the tiles are 3 and
  // 2 long: 25 * 6 / 100 gives 1.5 for the larger, 100 / (25 * 4) gives 1 for the smaller.
  return std::max(s2 * maxA / sum2, sum2 / (s2 * minA));
}

}  // namespace

std::vector<QRectF> squarify(const std::vector<double> &weights, const QRectF &rect) {
  std::vector<QRectF> out(weights.size(), QRectF(rect.topLeft(), QSizeF(0, 0)));
  std::vector<std::size_t> order;
  double total = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] > 0 && std::isfinite(weights[i])) {
      order.push_back(i);
      total += weights[i];
    }
  }
  if (order.empty() || rect.width() <= 0 || rect.height() <= 0) return out;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
  const double scale = rect.width() * rect.height() / total;
  std::vector<double> area(weights.size(), 0);
  for (std::size_t i : order) area[i] = weights[i] * scale;

  QRectF free = rect;
  std::size_t start = 0;
  while (start < order.size()) {
    const bool horizontalRow = free.width() >= free.height();  // the row runs down the left side
    const double side = horizontalRow ? free.height() : free.width();
    double sum = area[order[start]], minA = sum, maxA = sum;
    std::size_t end = start + 1;
    while (end < order.size()) {
      const double a = area[order[end]];
      // In a free area of 6 by 4 with areas 6, 6, 4 and smaller ones, the first alone scores 2.67,
      // two score 1.5 and three would score 4, so the row closes with two tiles at thickness 3.
      if (worst(sum + a, std::min(minA, a), std::max(maxA, a), side) > worst(sum, minA, maxA, side)) break;
      sum += a;
      minA = std::min(minA, a);
      maxA = std::max(maxA, a);
      ++end;
    }
    const double thickness = side > 0 ? sum / side : 0;
    double offset = 0;
    for (std::size_t k = start; k < end; ++k) {
      const double len = thickness > 0 ? area[order[k]] / thickness : 0;
      if (horizontalRow) {
        out[order[k]] = QRectF(free.left(), free.top() + offset, thickness, len);
      } else {
        out[order[k]] = QRectF(free.left() + offset, free.top(), len, thickness);
      }
      offset += len;
    }
    if (horizontalRow) free.setLeft(free.left() + thickness);
    else free.setTop(free.top() + thickness);
    start = end;
  }
  return out;
}

}  // namespace tarvolo::charts
