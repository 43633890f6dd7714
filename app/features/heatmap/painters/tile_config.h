#pragma once

#include "features/heatmap/engine/typed_bucket_buffer.h"
#include "features/heatmap/models/heatmap_bucket.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarvolo {

inline constexpr int kHeatmapTileSide = 256;

// One depth tile: a window of time and price painted as 256 × 256 pixels.
// Its key names everything the pixels depend on but the colours (a scheme
// change clears the cache instead).
struct TileConfig {
  int width = kHeatmapTileSide;
  int height = kHeatmapTileSide;
  std::int64_t startTimeMs = 0;
  std::int64_t endTimeMs = 0;
  double minPrice = 0.0;
  double maxPrice = 0.0;
  int dataHash = 0;
  int binFactor = 1;
  int quantityKey = 0;

  // "start|end|minPrice|maxPrice|dataHash|binFactor|quantityKey", the prices
  // with 12 significant digits.
  QString key() const;
  // The key of the tile's place on the grid (time, price and bin factor).
  QString positionKey() const;
  // None unless the text has exactly seven parts that read back.
  static std::optional<TileConfig> fromKey(const QString &key);
  bool operator==(const TileConfig &other) const;
};

std::size_t qHash(const TileConfig &config, std::size_t seed = 0);

// A number with 12 significant digits as ECMAScript's toPrecision(12) writes it.
QString toPrecision12(double value);

// The colour-scale maximum quantised to three significant digits:
// exponent × 1000 + mantissa × 100 (12345 -> 4123, 0.05 -> -1500); 0 for a
// value that is not a positive finite number.
int quantityKey(double maxQuantity);

// The 29-bit hashing steps of the tile keys.
int hashCombine(int h, std::int64_t value);
int hashFinish(int h);
// A bucket's hash: its start, duration, bin count and at most 12 bins.
int bucketHash(const HeatmapBucket &bucket);
int bucketHash(const TypedBucketBuffer &buffer, int index);
// The data hash of a tile column: 0 without buckets, else the count and at
// most five sampled buckets, finished.
int columnDataHash(const TypedBucketBuffer &buffer, int first, int last);
int columnDataHash(const std::vector<HeatmapBucket> &buckets);

// The grid of the tiles over a window. Tiles sit on a global grid: a
// column's time span is 1000 × 2^k ms and its start a multiple of it; a row's
// price span is tick × binFactor × 2^j and its bottom a multiple of it; both
// chosen so a tile covers 256 to 512 pixels on screen (at least 1000 ms). A
// pan therefore keeps the keys of the tiles that stay in view, and the live
// edge moving by a second changes only the newest column.
struct TileGrid {
  std::int64_t columnSpanMs = 0;
  double rowSpan = 0.0;
  std::int64_t firstColumn = 0;  // index on the global grid
  std::int64_t firstRow = 0;     // index of the lowest row
  int columns = 0;
  int rows = 0;
  bool isEmpty() const { return columns <= 0 || rows <= 0; }
};
// Empty for a window or plot that is not positive, or a grid of more than
// `maxTiles` tiles.
TileGrid tileGridFor(std::int64_t startTimeMs, std::int64_t endTimeMs, double minPrice, double maxPrice, int widthPx,
                     int heightPx, double tickSize, int binFactor, int maxTiles = 400);

}  // namespace tarvolo
