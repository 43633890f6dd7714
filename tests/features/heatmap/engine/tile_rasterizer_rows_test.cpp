// The rasterizer settles each bucket's rows before it paints them; these
// cases hold its pixels to a plain painter that writes every bin's rows in
// order, the later bin over the earlier, with the placement written out.
#include "features/heatmap/engine/tile_rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace tarvolo {
namespace {

QByteArray plainTile(const TileRenderRequest &r) {
  QByteArray bytes(static_cast<qsizetype>(r.width) * r.height * 4, Qt::Uninitialized);
  fillPixels(bytes, r.backgroundColor);
  const int factor = r.binFactor.value_or(1);
  const double T = static_cast<double>(r.endTimeMs - r.startTimeMs);
  const double S = r.maxPrice - r.minPrice;
  const int W = r.width, H = r.height;
  const double rowHeight = factor * r.tickSize * H / S;
  const int rowSpan = std::max(1, static_cast<int>(std::ceil(rowHeight)));
  const double lowBin = std::floor(r.minPrice / r.tickSize) - factor - 1;
  const double highBin = std::ceil(r.maxPrice / r.tickSize) + 1;
  for (const TileBucketData &bucket : r.buckets) {
    const std::int64_t d = bucket.durationMs.value_or(r.bucketDurationMs);
    if (d < 1 || bucket.timestampMs + d < r.startTimeMs || bucket.timestampMs > r.endTimeMs) continue;
    const int x0 = static_cast<int>(std::floor(static_cast<double>(bucket.timestampMs - r.startTimeMs) / T * W));
    const int xw = std::max(1, static_cast<int>(std::ceil(W * static_cast<double>(d) / T)));
    const BinQuantities bins = factor > 1 ? aggregateBins(bucket.priceBins, factor) : bucket.priceBins;
    for (const BinQuantity &e : bins) {
      if (e.bin < lowBin || e.bin > highBin) continue;
      const double centre = (e.bin + factor / 2.0) * r.tickSize;
      const int y0 = static_cast<int>(std::floor((r.maxPrice - centre) / S * H - rowHeight / 2.0));
      const std::uint32_t argb = colorForQuantity(e.quantity, r.minColor, r.maxColor, r.backgroundColor, r.useLogScale, r.maxQuantity);
      const unsigned char rgba[4] = {static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                                     static_cast<unsigned char>(argb), static_cast<unsigned char>(argb >> 24)};
      for (int y = std::max(y0, 0); y < std::min(H, y0 + rowSpan); ++y) {
        for (int x = std::max(x0, 0); x < std::min(W, x0 + xw); ++x) std::memcpy(bytes.data() + (static_cast<qsizetype>(y) * W + x) * 4, rgba, 4);
      }
    }
  }
  return bytes;
}

// A tile of `buckets` buckets of `bins` bins from `firstBin`, quantities drawn
// with three decimals (a few of them zero).
TileRenderRequest tileOf(double minPrice, double maxPrice, double tick, std::int32_t firstBin, int buckets, int bins) {
  TileRenderRequest r;
  r.width = r.height = 64;
  r.startTimeMs = 0;
  r.endTimeMs = 60000;
  r.minPrice = minPrice;
  r.maxPrice = maxPrice;
  r.tickSize = tick;
  r.maxQuantity = 20;
  r.minColor = 0xFF1A3A6E;
  r.maxColor = 0xFFFF4444;
  std::mt19937 random(3);
  for (int b = 0; b < buckets; ++b) {
    TileBucketData bucket;
    bucket.timestampMs = b * 60000LL / buckets;
    bucket.durationMs = 60000 / buckets;
    for (int k = 0; k < bins; ++k) bucket.priceBins.push_back({firstBin + k, (random() % 25000) / 1000.0});
    r.buckets.push_back(std::move(bucket));
  }
  return r;
}

TEST(TileRasterizerRowsTest, PixelsEqualThoseOfPaintingEveryBinInOrder) {
  struct Case {
    const char *name;
    TileRenderRequest request;
  };
  std::vector<Case> cases;
  // About eight bins per row, every bin in the span.
  cases.push_back({"dense", tileOf(100.0, 150.0, 0.1, 1000, 12, 520)});
  // Several rows per bin.
  cases.push_back({"sparse", tileOf(100.0, 101.0, 0.1, 995, 7, 20)});
  {
    TileRenderRequest r = tileOf(100.0, 150.0, 0.1, 1000, 6, 400);
    // Unordered bins and a bin listed twice: the later one shows.
    for (TileBucketData &b : r.buckets) {
      std::shuffle(b.priceBins.begin(), b.priceBins.end(), std::mt19937(9));
      b.priceBins.push_back({b.priceBins.front().bin, 19.5});
    }
    cases.push_back({"unordered with a repeat", r});
  }
  {
    TileRenderRequest r = tileOf(100.0, 150.0, 0.1, 1000, 8, 500);
    r.binFactor = 3;
    cases.push_back({"grouped by three", r});
  }
  {
    // Prices far above the span: the quick placement's margin grows with them.
    TileRenderRequest r = tileOf(1e9, 1e9 + 40, 0.5, 2000000000 - 4, 5, 90);
    r.useLogScale = false;
    cases.push_back({"large prices, small span", r});
    // So large against the span that only the exact placement serves.
    cases.push_back({"huge prices, tiny span", tileOf(1e9, 1e9 + 1, 0.5, 2000000000 - 2, 4, 6)});
  }
  {
    TileRenderRequest r = tileOf(100.0, 150.0, 0.1, 1000, 10, 520);
    // Buckets twice as long as their spacing: the later ones cover the earlier.
    for (TileBucketData &b : r.buckets) b.durationMs = *b.durationMs * 2;
    r.buckets.front().timestampMs = -3000;  // starts before the tile
    cases.push_back({"overlapping buckets", r});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray expected = plainTile(c.request);
    const QByteArray actual = rasterizeTile(c.request);
    ASSERT_EQ(actual.size(), expected.size());
    qsizetype differing = 0;
    for (qsizetype i = 0; i < actual.size(); i += 4) differing += std::memcmp(actual.constData() + i, expected.constData() + i, 4) != 0;
    EXPECT_EQ(differing, 0) << "pixels differ";
    EXPECT_NE(actual, QByteArray(actual.size(), '\0'));
  }
}

}  // namespace
}  // namespace tarvolo
