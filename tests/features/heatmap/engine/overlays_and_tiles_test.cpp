/*
 * Checks what is drawn from heatmap buckets: large orders, imbalance and cumulative delta, the
 * percentile windows behind them, the colour schemes, and the tiles painted from buckets and bins.
 * The overlay tests feed buckets in time order, because each update depends on the samples and
 * running sums left by earlier ones. The tile tests build a render request, rasterize it and read
 * single pixels back, and one test sends the same kind of request through the worker thread and
 * waits for its signals. Expected rows and columns are worked out by hand from the request's time
 * and price span.
 */
#include "features/heatmap/engine/overlay_manager.h"
#include "features/heatmap/engine/rolling_stats.h"
#include "features/heatmap/engine/tile_rasterizer.h"
#include "features/heatmap/engine/tile_rasterizer_thread.h"
#include "features/heatmap/models/heatmap_color_mapper.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

namespace tarvolo {
namespace {

const ExchangeSymbolInfo kOverlayTick{QStringLiteral("TEST"), 1.0, 1.0};

// Builds a bucket with an optional best bid of 99 and best ask of 101. Without them the bucket has
// no prices to tell a bid from an ask.
HeatmapBucket bucketAt(std::int64_t t, BinQuantities bins, bool touch = true) {
  HeatmapBucket b;
  b.timestampMs = t;
  b.priceBins = std::move(bins);
  if (touch) {
    b.bestBid = 99.0;
    b.bestAsk = 101.0;
  }
  return b;
}

TEST(OverlayManagerTest, LargeOrdersUseThePercentileOfEarlierBins) {
  OverlayManager overlays(kOverlayTick);
  BinQuantities first;
  for (int i = 1; i <= 300; ++i) first.push_back({i, static_cast<double>(i)});
  overlays.update(bucketAt(1000, first), {}, {});
  EXPECT_TRUE(overlays.largeOrdersInRange(0, 5000).empty());  // no samples before the first bucket
  // The samples are 1 to 300, so the threshold is the 297th of 300, the 99th percentile.
  EXPECT_EQ(overlays.largeOrderThreshold(), 297.0);
  // The threshold is inclusive: 297 counts as large and 296 does not. The 400 lies above the best
  // bid and is therefore an ask.
  overlays.update(bucketAt(2000, {{99, 297}, {100, 296}, {150, 400}}), {}, {});
  const auto large = overlays.largeOrdersInRange(2000, 2000);
  ASSERT_EQ(large.size(), 2u);
  EXPECT_TRUE(large[0].isBid);  // exactly at the best bid
  EXPECT_FALSE(large[1].isBid);
  EXPECT_EQ(large[1].toString(), QStringLiteral("LargeOrder(ASK 400 @ 150)"));
}

TEST(OverlayManagerTest, TheSampleRingStridesOverAllBins) {
  // 600 bins: the bid half small, the ask half large. An even stride keeps
  // both halves; the last 300 alone would be all large.
  OverlayManager overlays(kOverlayTick);
  BinQuantities bins;
  for (int i = 0; i < 600; ++i) bins.push_back({i, i < 300 ? 1.0 : 100.0});
  overlays.update(bucketAt(1000, bins), {}, {});
  // Of 600 bins only 300 samples are kept, one from every second bin when the stride is even.
  EXPECT_EQ(overlays.sampleCount(), 300);
  EXPECT_EQ(overlays.largeOrderThreshold(), 100.0);
  overlays.update(bucketAt(2000, {{1, 50}}), {}, {});
  EXPECT_TRUE(overlays.largeOrdersInRange(2000, 2000).empty());
}

TEST(OverlayManagerTest, ImbalanceAndCumulativeDelta) {
  OverlayManager overlays(kOverlayTick);
  // The book sides as the book keeps them: best last.
  PriceLevels bids;
  for (int i = 0; i < 12; ++i) bids.push_back({80.0 + i, i < 2 ? 100.0 : 3.0});  // the two worst are outside the ten
  const PriceLevels asks = {{110, 100}, {102, 5}, {101, 5}};
  HeatmapBucket withTrades = bucketAt(1000, {});
  // The third number is the bucket's delta, here 1 bought less 3 sold = -2.
  withTrades.trades = {TradeBubble{100, 4, -2, 1, 3, 2}};
  overlays.update(withTrades, bids, asks);
  // Empty sides still add an imbalance point, with a ratio of 0 instead of a division by zero.
  overlays.update(bucketAt(2000, {}), {}, {});
  HeatmapBucket again = bucketAt(3000, {});
  again.trades = {TradeBubble{100, 5, 5, 5, 0, 1}};
  overlays.update(again, bids, asks);
  const auto imbalance = overlays.imbalanceInRange(0, 5000);
  ASSERT_EQ(imbalance.size(), 3u);
  // The ten best bids hold 3 each, 30 in all, and the three asks 110. Counting from the wrong end
  // of the bids would bring in the two levels of 100 and change the ratio.
  EXPECT_DOUBLE_EQ(imbalance[0].ratio, (30.0 - 110.0) / 140.0);
  EXPECT_DOUBLE_EQ(imbalance[1].ratio, 0.0);  // both sums 0
  const auto cvd = overlays.cvdInRange(0, 5000);
  ASSERT_EQ(cvd.size(), 2u);  // the bucket without trades adds no point
  // The cumulative value carries over the bucket without trades: -2 + 5 = 3.
  EXPECT_EQ(cvd[1], (CVDData{3000, 5, 3}));
  EXPECT_EQ(cvd[1].toString(), QStringLiteral("CVD(delta: 5.00, cum: 3.00)"));
}

TEST(OverlayManagerTest, SeriesKeepTheNewestTenThousand) {
  OverlayManager overlays(kOverlayTick);
  HeatmapBucket b = bucketAt(0, {}, false);
  b.trades = {TradeBubble{1, 1, 1, 1, 0, 1}};
  // This makes 10001 updates, one more than a series holds, so the point at time 0 is the one
  // pushed out.
  for (int i = 0; i <= 10000; ++i) {
    b.timestampMs = i * 1000LL;
    overlays.update(b, {}, {});
  }
  EXPECT_EQ(overlays.cvdCount(), 10000u);
  EXPECT_EQ(overlays.cvdInRange(0, 0).size(), 0u);
}

TEST(RollingStatsTest, NinetyFifthPercentile) {
  RollingStats stats(300);
  // With no samples the percentile is 0, so callers get a number even before the first add.
  EXPECT_EQ(stats.p95(), 0.0);
  stats.add(7);
  EXPECT_EQ(stats.p95(), 7.0);
  stats.reset();
  for (int i = 1; i <= 20; ++i) stats.add(i);
  // The rank is 0.95 * 20 = 19, so the 19th smallest value is returned. For three samples the rank
  // 2.85 rounds up to the third, which is why the ring below gives its largest value.
  EXPECT_EQ(stats.p95(), 19.0);
  RollingStats ring(3);
  for (int i = 1; i <= 5; ++i) ring.add(i * 10);  // keeps 30, 40, 50
  EXPECT_EQ(ring.p95(), 50.0);
  EXPECT_EQ(ring.count(), 3);
}

TEST(HeatmapColorMapperTest, FourSchemesSharingTheFixedColours) {
  const auto &schemes = HeatmapColorMapper::schemes();
  // The addresses are compared: the list points at the shared scheme objects and does not hold
  // copies.
  EXPECT_EQ(schemes[0], &HeatmapColorMapper::classic());
  EXPECT_EQ(schemes[0]->name, QStringLiteral("Classic"));
  EXPECT_EQ(schemes[0]->lowColor, 0xFF1A3A6Eu);
  EXPECT_EQ(schemes[3]->accentColor, 0xFFFFFFFFu);
  for (const HeatmapColorMapper *m : schemes) {
    EXPECT_EQ(m->backgroundColor, 0xFF0B0B15u);
    EXPECT_EQ(m->gridColor, 0xFF2B274Du);
    EXPECT_EQ(m->textColor, 0xFFA6A6B5u);
    EXPECT_TRUE(m->useLogScale);
  }
}

// Tile bytes lie in the order red, green, blue, alpha, with row 0 at the top. They are put back
// together as 0xAARRGGBB so they compare directly with the request's colours: 0B 0B 15 FF becomes
// 0xFF0B0B15. The position is not checked, so x and y must lie inside the tile.
std::uint32_t pixelAt(const QByteArray &bytes, int width, int x, int y) {
  const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + (y * width + x) * 4;
  return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
         static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// The numbers are chosen for easy reckoning: a column is 100 ms, a row is one price unit, and a
// maximum of 99 makes the log scale divide by ln 100.
TileRenderRequest tileRequest() {
  TileRenderRequest r;
  r.key = QStringLiteral("k");
  r.width = 100;
  r.height = 100;
  r.startTimeMs = 0;
  r.endTimeMs = 10000;
  r.minPrice = 0;
  r.maxPrice = 100;
  r.tickSize = 1;
  r.maxQuantity = 99;
  r.minColor = 0xFF000000;
  r.maxColor = 0xFFC8C864;
  return r;
}

TEST(TileRasterizerTest, ColoursAndBackground) {
  EXPECT_EQ(lerpArgb(0xFF000000, 0xFFC8C864, 0.5), 0xFF646432u);
  // Log scale: ln 10 / ln 100 = 0.5.
  EXPECT_EQ(colorForQuantity(9, 0xFF000000, 0xFFC8C865, 0xFF0B0B15, true, 99), 0xFF646433u);
  // Quantities above the maximum are clamped to the top colour, and a quantity of 0 gives the
  // background, not the minimum colour.
  EXPECT_EQ(colorForQuantity(500, 0xFF000000, 0xFFC8C865, 0xFF0B0B15, true, 99), 0xFFC8C865u);
  EXPECT_EQ(colorForQuantity(0, 0xFF000000, 0xFFC8C865, 0xFF0B0B15, true, 99), 0xFF0B0B15u);
  // On the linear scale 25 of 100 is a quarter of each channel: 200 becomes 50 (0x32) and 100
  // becomes 25 (0x19).
  EXPECT_EQ(colorForQuantity(25, 0xFF000000, 0xFFC8C864, 0, false, 100), 0xFF323219u);

  TileRenderRequest r = tileRequest();
  // With a maximum of 0 there is no scale to place a quantity on, so the whole tile stays
  // background although a bucket covers it.
  r.maxQuantity = 0;
  r.buckets = {{0, 10000, {{50, 5}}}};
  const QByteArray blank = rasterizeTile(r);
  ASSERT_EQ(blank.size(), 100 * 100 * 4);
  EXPECT_EQ(static_cast<unsigned char>(blank[0]), 0x0B);
  EXPECT_EQ(static_cast<unsigned char>(blank[1]), 0x0B);
  EXPECT_EQ(static_cast<unsigned char>(blank[2]), 0x15);
  EXPECT_EQ(static_cast<unsigned char>(blank[3]), 0xFF);
  // Bin 50 is centred on 50.5 and would paint row 49, so this pixel lies exactly where the bucket
  // would show.
  EXPECT_EQ(pixelAt(blank, 100, 50, 49), 0xFF0B0B15u);
}

TEST(TileRasterizerTest, BucketsAndBinsFillTheirRectangles) {
  TileRenderRequest r = tileRequest();
  // Bin 49 is centred on 49.5: rows 50 .. 50 from the top (one tick is one row).
  // A bucket starting before the tile paints from column 0; a thin one still
  // gets one column; a quantity above the maximum is exactly maxColor.
  r.buckets = {{-5000, 6000, {{49, 1000}}}, {7000, 1, {{10, 9}}}};
  const QByteArray pixels = rasterizeTile(r);
  // The bucket runs from -5000 to 1000 ms, so its visible part is columns 0 to 9 and column 10 is
  // background again.
  EXPECT_EQ(pixelAt(pixels, 100, 0, 50), r.maxColor);
  EXPECT_EQ(pixelAt(pixels, 100, 9, 50), r.maxColor);
  EXPECT_EQ(pixelAt(pixels, 100, 10, 50), r.backgroundColor);
  // Bin 10 is centred on 10.5, which puts it in row 89, and 7000 ms is column 70. One millisecond
  // is a hundredth of a column, widened to a whole one.
  EXPECT_EQ(pixelAt(pixels, 100, 70, 89), colorForQuantity(9, r.minColor, r.maxColor, r.backgroundColor, true, 99));
  EXPECT_EQ(pixelAt(pixels, 100, 71, 89), r.backgroundColor);

  // Factor 5 groups bins 10..14 (largest wins) and centres the group on 12.5.
  EXPECT_EQ(aggregateBins({{10, 1}, {11, 7}, {12, 3}, {3, 2}}, 5), (BinQuantities{{10, 7}, {0, 2}}));
  r.binFactor = 5;
  r.buckets = {{0, 10000, {{10, 1}, {11, 50}, {12, 3}}}};
  const QByteArray grouped = rasterizeTile(r);
  const std::uint32_t colour = colorForQuantity(50, r.minColor, r.maxColor, r.backgroundColor, true, 99);
  EXPECT_EQ(pixelAt(grouped, 100, 40, 86), colour);  // floor(87.5 - 2.5) = 85 .. 89
  EXPECT_EQ(pixelAt(grouped, 100, 40, 84), r.backgroundColor);

  r.binFactor = 0;
  EXPECT_THROW(rasterizeTile(r), std::invalid_argument);
}

TEST(TileRasterizerTest, TheThreadAnswersEachRequestInOrder) {
  TileRasterizerThread thread;
  QSignalSpy spy(&thread, &TileRasterizerThread::tileRendered);
  TileRenderRequest good = tileRequest();
  good.key = QStringLiteral("good");
  TileRenderRequest bad = tileRequest();
  bad.key = QStringLiteral("bad");
  // A width of 0 makes this request fail. The thread must still answer it, or whoever waits for
  // that key would wait for ever.
  bad.width = 0;
  thread.submit(good);
  thread.submit(bad);
  // Replies arrive from another thread, so the test has to wait for both before it reads the spy.
  ASSERT_TRUE(testing::spinUntil([&] { return spy.count() == 2; }));
  const auto first = spy.at(0).at(0).value<TileRenderReply>();
  const auto second = spy.at(1).at(0).value<TileRenderReply>();
  EXPECT_EQ(first.key, QStringLiteral("good"));
  EXPECT_TRUE(first.ok());
  EXPECT_EQ(first.pixels.size(), 100 * 100 * 4);
  EXPECT_EQ(second.key, QStringLiteral("bad"));
  EXPECT_FALSE(second.ok());
  EXPECT_TRUE(second.pixels.isEmpty());
  thread.shutdown();
  EXPECT_FALSE(thread.isRunning());
}

}  // namespace
}  // namespace tarvolo

namespace tarvolo {
namespace {

// A book with a level every group paints every row of the tile: rows of a
// group overlap their neighbours rather than leaving background between them.
TEST(TileRasterizerTest, GroupsOfADenseBookLeaveNoGaps) {
  // The three tops place the price grid differently against the pixel rows, so rounding falls on
  // different sides from row to row.
  for (const double top : {97028.0, 97028.05, 97013.37}) {
    TileRenderRequest r;
    r.width = 256;
    r.height = 256;
    r.startTimeMs = 0;
    r.endTimeMs = 10000;
    r.tickSize = 0.1;
    r.maxPrice = top;
    r.minPrice = top - 30.0;
    // A group is 5 * 0.1 = 0.5 in price, or 0.5 * 256 / 30 = 4.27 rows. Painting only 4 rows per
    // group would leave background rows between groups.
    r.binFactor = 5;
    r.maxQuantity = 10;
    r.minColor = 0xFF102030;
    r.maxColor = 0xFFFF0000;
    TileBucketData bucket{0, 10000, {}};
    // Bins 969000 to 971000 are prices 96900 to 97100, well beyond the tile at both ends, so the
    // edge rows are covered too.
    for (int bin = 969000; bin <= 971000; bin += 5) bucket.priceBins.push_back({bin, 3.0});
    r.buckets = {bucket};
    const QByteArray pixels = rasterizeTile(r);
    for (int y = 0; y < 256; ++y) ASSERT_NE(pixelAt(pixels, 256, 100, y), r.backgroundColor) << top << " row " << y;
  }
}

}  // namespace
}  // namespace tarvolo
