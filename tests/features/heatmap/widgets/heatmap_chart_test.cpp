/*
 * Drives a HeatmapChart over a data manager whose clock and ticks the tests move by hand, then
 * reads back its viewport, tiles, replay cursor and counters. The fixture feeds one order book and
 * thirty one-second ticks; makeChart then builds the chart on that history. A single time value
 * serves both the manager and the chart. Closed buckets reach the chart through the event loop, so
 * a test runs processEvents before it expects a tick to show.
 */
#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/painters/tile_manager.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace tarvolo {
namespace {

// A chart over a data manager fed by hand: a book around 100 and 30 closed seconds.
class HeatmapChartTest : public ::testing::Test {
 protected:
  // The symbol is adopted and the clock set before start(), so the manager runs on the test's time
  // from the beginning. The snapshot comes before the ticks, which gives the closing seconds a
  // book to record.
  void SetUp() override {
    connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
    connector->adoptSymbol(QStringLiteral("TEST"), ExchangeSymbolInfo{QStringLiteral("TEST"), 0.1, 1.0});
    data = std::make_unique<HeatmapDataManager>(connector.get());
    data->setClock([this] { return now; });
    data->start();
    OrderbookSnapshot s;
    s.receivedAtMs = now;
    s.bids = {{99, 1}, {98, 2}};
    s.asks = {{101, 3}, {102, 1}};
    data->onSnapshot(s);
    for (int i = 0; i < 30; ++i) tick();
  }
  // The chart goes first because it was built on the raw data pointer; the manager is then
  // disposed while its connector is still alive.
  void TearDown() override {
    chart.reset();
    data->dispose();
  }
  // Time moves before the manager is told, so its clock already reads the new second.
  void tick() {
    now += 1000;
    data->tick();
  }
  // Of the 880 pixels, 80 lie left of the plot, which leaves 800 for time. That is why the tests
  // point at x = 480 for the middle of the window and drag by 400 for half of it.
  void makeChart(HeatmapChartOptions options = {}) {
    chart = std::make_unique<HeatmapChart>(data.get(), std::move(options));
    chart->setClock([this] { return now; });
    chart->resize(880, 430);
    chart->show();
    QCoreApplication::processEvents();
  }
  std::int64_t span() const { return chart->viewport().endTimeMs - chart->viewport().startTimeMs; }
  double priceSpan() const { return chart->viewport().maxPrice - chart->viewport().minPrice; }

  // Both clock lambdas read this field when called, so changing it moves the manager and the chart
  // together.
  std::int64_t now = 1700000000000;
  // The order of these members matters: they are destroyed in reverse, so the manager goes before
  // the connector it points to.
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> data;
  std::unique_ptr<HeatmapChart> chart;
};

// The right edge lies one second past the last bucket's time, to take in that bucket's own width.
// The span is 60 s from the start, although just 30 s of history exist.
TEST_F(HeatmapChartTest, StartsAtTheLiveEdgeWithThePriceFittedAndTilesLaid) {
  makeChart();
  const auto range = data->priceRange();
  ASSERT_TRUE(range);
  const double margin = (range->second - range->first) * 0.1;
  EXPECT_DOUBLE_EQ(chart->viewport().minPrice, range->first - margin);
  EXPECT_DOUBLE_EQ(chart->viewport().maxPrice, range->second + margin);
  EXPECT_EQ(chart->viewport().endTimeMs, data->timeRange()->second + 1000);
  EXPECT_EQ(span(), 60000);
  EXPECT_TRUE(chart->isFollowingLive());
  EXPECT_FALSE(chart->tileManager()->visibleTiles().empty());
  EXPECT_FALSE(chart->visibleBuckets().empty());
  EXPECT_TRUE(chart->visibleBuckets().front().priceBins.empty());  // the painters get no bins
}

// A factor divides the span: -120 turns 60000 ms into 54545 (60000 / 1.1), and 120 into 66667
// (60000 / 0.9). A delta of zero zooms in like a negative one. Shift leaves the price alone, Alt
// leaves the time alone, and both together act as if neither were held.
TEST_F(HeatmapChartTest, WheelZoomsByATenthAboutThePointerPerAxis) {
  makeChart();
  const struct {
    double delta;
    bool shift, alt;
    double timeFactor, priceFactor;
  } cases[] = {{-120, false, false, 1.1, 1.1}, {120, false, false, 0.9, 0.9}, {0, false, false, 1.1, 1.1},
               {-120, true, false, 1.1, 1.0},  {-120, false, true, 1.0, 1.1}, {-120, true, true, 1.1, 1.1}};
  for (const auto &c : cases) {
    // Each case starts from the same window, or the factors would multiply from one case to the
    // next.
    chart->setWindow(now - 60000, now, 95, 105);
    chart->wheelAt(QPointF(80 + 400, 200), c.delta, c.shift, c.alt);
    EXPECT_EQ(span(), std::llround(60000 / c.timeFactor)) << c.delta << c.shift << c.alt;
    EXPECT_NEAR(priceSpan(), 10 / c.priceFactor, 1e-9) << c.delta << c.shift << c.alt;
  }
  // The instant under the pointer stays under it.
  chart->setWindow(now - 60000, now, 90, 110);
  chart->wheelAt(QPointF(80 + 400, 200), -120, false, false);
  // The pointer is halfway across, so the start plus half the new span must still be 30 s ago. One
  // millisecond of slack covers rounding to whole milliseconds.
  EXPECT_NEAR(double(chart->viewport().startTimeMs) + 0.5 * double(span()), double(now - 30000), 1.0);
}

// The loops overshoot by far: 80 steps of 1.1 divide by about 2000, which would leave some 30 ms
// of the 60 s without a lower limit.
TEST_F(HeatmapChartTest, ZoomStaysWithinItsLimits) {
  makeChart();
  for (int i = 0; i < 80; ++i) chart->zoomAt(0.5, 0.5, 1.1, 1.1);
  EXPECT_EQ(span(), heatmap_chart::kMinSpanMs);
  EXPECT_NEAR(priceSpan(), 0.1 * 20, 1e-9);  // 20 ticks
  for (int i = 0; i < 200; ++i) chart->zoomAt(0.5, 0.5, 0.9, 0.9);
  EXPECT_EQ(span(), heatmap_chart::kMaxSpanMs);
  const auto range = data->priceRange();
  // The widest price span follows the data: five times the range the manager reports, not a fixed
  // number.
  EXPECT_NEAR(priceSpan(), (range->second - range->first) * 5, 1e-9);
}

TEST_F(HeatmapChartTest, DragLeavesTheLiveEdgeAndDoubleTapReturnsWithTheFittedPrice) {
  makeChart();
  chart->dragBy(QPointF(400, 0));  // half the plot: 30 s earlier
  EXPECT_FALSE(chart->isFollowingLive());
  const std::int64_t endBefore = chart->viewport().endTimeMs;
  tick();
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->viewport().endTimeMs, endBefore);  // closed buckets no longer move it
  // The time window is passed back unchanged and just the price is thrown far off, so the double
  // tap has to refit the price as well as return to the live edge.
  chart->setWindow(chart->viewport().startTimeMs, chart->viewport().endTimeMs, 0, 1000);
  chart->doubleTap();
  EXPECT_TRUE(chart->isFollowingLive());
  EXPECT_EQ(chart->viewport().endTimeMs, chart->liveEdgeMs());
  const auto range = data->priceRange();
  EXPECT_DOUBLE_EQ(chart->viewport().maxPrice, range->second + (range->second - range->first) * 0.1);
  // While following, each closed bucket moves the window to the new edge.
  tick();
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->viewport().endTimeMs, chart->liveEdgeMs());
}

TEST_F(HeatmapChartTest, BucketEventsOfOneTurnMakeOneRefresh) {
  makeChart();
  // Work left over from showing the chart is drained first, so that it does not count as the
  // refresh measured below.
  QCoreApplication::processEvents();
  const int before = chart->refreshCount();
  for (int i = 0; i < 5; ++i) tick();
  QCoreApplication::processEvents();  // the bucket stream delivers, then the refresh runs
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->refreshCount(), before + 1);
}

// The test calls replayTick itself and processes no events in between, so the cursor moves by
// these calls alone. The first tick puts the cursor at the start of the buffer rather than one
// step into it.
TEST_F(HeatmapChartTest, ReplayStepsThroughTheBufferAndStressRunsFaster) {
  HeatmapChartOptions options;
  options.replayMode = true;
  makeChart(options);
  ASSERT_TRUE(chart->isReplaying());
  EXPECT_EQ(chart->replayIntervalMs(), heatmap_chart::kReplayIntervalMs);
  EXPECT_FALSE(chart->isFollowingLive());
  const auto [first, last] = *data->timeRange();
  chart->replayTick();
  EXPECT_EQ(chart->replayCursorMs(), first);
  EXPECT_EQ(chart->viewport().startTimeMs, first);
  chart->replayTick();
  // The history (30 s) is shorter than the 60 s span: the window stays at first.
  EXPECT_EQ(chart->replayCursorMs(), first);
  options.stressMode = true;
  chart->setOptions(options);
  EXPECT_EQ(chart->replayIntervalMs(), heatmap_chart::kStressReplayIntervalMs);
  // A 10 s window fits into the 30 s of history, which gives the cursor room to advance.
  chart->setWindow(first, first + 10000, 90, 110);
  options.stressMode = false;
  chart->setOptions(options);  // restarts with a 10 s span
  chart->replayTick();
  chart->replayTick();
  EXPECT_EQ(chart->replayCursorMs(), first + 2 * heatmap_chart::kReplayStepMs);  // the cursor carries on
  // Leaving replay resets the cursor to 0 and puts the window back on the live edge.
  options.replayMode = false;
  chart->setOptions(options);
  EXPECT_FALSE(chart->isReplaying());
  EXPECT_TRUE(chart->isFollowingLive());
  EXPECT_EQ(chart->replayCursorMs(), 0);
  EXPECT_EQ(chart->viewport().endTimeMs, chart->liveEdgeMs());
  EXPECT_EQ(heatmap_chart::kStressReplayStepMs, 200);
}

TEST_F(HeatmapChartTest, SchemeChangeClearsTheCacheAndHudReadsZeroBeforeLookups) {
  HeatmapChartOptions options;
  options.showPerformanceHud = true;
  makeChart(options);
  // Tiles arrive asynchronously, so the test waits for a filled cache; otherwise the later check
  // for an empty one would prove nothing.
  ASSERT_TRUE(testing::spinUntil([&] { return chart->tileManager()->cache().size() > 0; }, 5000));
  const std::int64_t sent = chart->tileManager()->requestsSent();
  options.colorMapper = &HeatmapColorMapper::classic();
  chart->setOptions(options);  // the same scheme
  EXPECT_GT(chart->tileManager()->cache().size(), 0);
  options.colorMapper = &HeatmapColorMapper::cyanMagenta();
  chart->setOptions(options);
  EXPECT_EQ(chart->tileManager()->cache().size(), 0);
  QCoreApplication::processEvents();
  EXPECT_GT(chart->tileManager()->requestsSent(), sent);
  EXPECT_EQ(chart->hudLines().size(), 6);
  // Another data manager starts over with a fresh tile manager.
  auto other = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
  HeatmapDataManager empty(other.get());
  chart->setDataManager(&empty);
  EXPECT_EQ(chart->hudLines()[3], QStringLiteral("Cache: 0.0%"));
  // The chart is handed back to the fixture's manager before the local one is disposed and goes
  // out of scope, since the chart outlives it.
  chart->setDataManager(data.get());
  empty.dispose();
}

}  // namespace
}  // namespace tarvolo
