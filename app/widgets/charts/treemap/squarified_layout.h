#pragma once

#include <QRectF>

#include <vector>

namespace tarvolo::charts {

// Squarified treemap tiling of `rect`: one rectangle per weight, in the order
// of `weights`, each with an area proportional to its weight. Heavier tiles
// are placed first, from the top-left, in rows along the shorter side that
// keep the tiles as close to square as possible. Weights of 0 or below (and
// not-a-number) get an empty rectangle.
std::vector<QRectF> squarify(const std::vector<double> &weights, const QRectF &rect);

}  // namespace tarvolo::charts
