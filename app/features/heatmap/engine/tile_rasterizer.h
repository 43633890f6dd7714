#pragma once

#include "features/heatmap/models/heatmap_bucket.h"
#include "style/heatmap_palette.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvolo {

// One bucket of a tile's column, as the tile manager copies it into a request.
struct TileBucketData {
  std::int64_t timestampMs = 0;
  std::optional<std::int64_t> durationMs;  // none: the request's bucketDurationMs
  BinQuantities priceBins;
};

// Everything needed to paint one tile; copied to the rasterizer thread.
struct TileRenderRequest {
  QString key;
  int width = 256;
  int height = 256;
  std::int64_t startTimeMs = 0;
  std::int64_t endTimeMs = 0;
  double minPrice = 0.0;
  double maxPrice = 0.0;
  double maxQuantity = 0.0;  // at or above it: the high colour
  double tickSize = 0.01;
  std::int64_t bucketDurationMs = 1000;
  std::optional<int> binFactor;  // none: 1
  bool useLogScale = true;
  std::uint32_t minColor = 0;
  std::uint32_t maxColor = 0;
  std::uint32_t backgroundColor = style::heatmap_palette::kBackground.value;
  std::vector<TileBucketData> buckets;  // oldest first
};

// The rasterizer's answer: the RGBA bytes (rows from the top, no padding) or
// the text of the error that stopped the rendering.
struct TileRenderReply {
  QString key;
  QByteArray pixels;
  // The same pixels as a premultiplied image, made on the rasterizer's
  // thread so the receiving thread converts nothing (null when not made).
  QImage image;
  QString error;
  bool ok() const { return error.isEmpty(); }
};

// Paints a tile: width × height × 4 bytes, R, G, B, A per pixel. Each bin
// (or group of `binFactor` bins) fills the rows of its price step, centred on
// (bin + factor / 2) × tick, clipped to the tile. Throws
// std::invalid_argument for a size that is not 1 to 4096 or a bin factor below 1.
QByteArray rasterizeTile(const TileRenderRequest &request);

// The colour of a quantity: background for q <= 0 or maxQ <= 0, else the
// ramp position ln(q + 1) / ln(maxQ + 1) (log scale) or q / maxQ, clamped.
std::uint32_t colorForQuantity(double quantity, std::uint32_t minColor, std::uint32_t maxColor,
                               std::uint32_t backgroundColor, bool useLogScale, double maxQuantity);
// Channel-wise a + (b − a) × t, each rounded half away from zero.
std::uint32_t lerpArgb(std::uint32_t a, std::uint32_t b, double t);
// Bins grouped by `binFactor` (group key factor × (bin / factor), truncated);
// each group keeps its largest quantity, in the order of its first bin.
BinQuantities aggregateBins(const BinQuantities &priceBins, int binFactor);
// The RGBA bytes of a width x height tile as a Format_ARGB32_Premultiplied
// image (null when the byte count does not match).
QImage premultipliedTileImage(const QByteArray &rgba, int width, int height);
// Sets every pixel of an RGBA buffer to one ARGB colour.
void fillPixels(QByteArray &bytes, std::uint32_t argb);

}  // namespace tarvolo
