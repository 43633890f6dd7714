/*
 * Feeds order book snapshots, deltas and trades straight into a HeatmapDataManager and checks the
 * one-second buckets it makes of them. An event's own time decides its second, and a delta in a
 * later second closes the open one; the hand-set clock serves the timer and compaction tests.
 * Closed buckets can be read from the manager at once, but reach the published list only when
 * posted events run, so tests drain before counting them. The later tests cover merging old
 * seconds, relieving a full buffer and starting over.
 */
#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

using testing::spinUntil;

// A data manager on a connector that never connects: the tests hand it
// events directly and move its clock by hand.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { makeManager(HeatmapConfig{}); }

  // Builds everything anew, so a test that needs other limits calls it again before feeding
  // events. It does not clear published or snapshotRequests.
  void makeManager(HeatmapConfig config) {
    // The old manager works on a raw pointer to the old connector, so it has to go before that
    // connector is replaced.
    manager.reset();
    connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
    connector->adoptSymbol(QStringLiteral("TEST"), ExchangeSymbolInfo{QStringLiteral("TEST"), 1.0, 1.0});
    manager = std::make_unique<HeatmapDataManager>(connector.get(), config);
    manager->setClock([this] { return now; });
    manager->setSnapshotRequester([this] { ++snapshotRequests; });
    manager->bucketStream().subscribe(manager.get(), [this](const HeatmapBucket &b) { published.push_back(b); });
    manager->start();
  }

  // The best bid of 99 and best ask of 101 give the mid price of 100 that the tests expect.
  static OrderbookSnapshot snapshot(std::int64_t lastUpdateId, std::int64_t atMs) {
    OrderbookSnapshot s;
    s.lastUpdateId = lastUpdateId;
    s.receivedAtMs = atMs;
    s.bids = {{99, 1}, {98, 2}};
    s.asks = {{101, 3}};
    return s;
  }
  // Without previous, continuity is judged by the first id, as for spot; perpetual deltas name the
  // final id they follow.
  static OrderbookDelta delta(std::int64_t first, std::int64_t last, std::int64_t atMs, PriceLevels bids = {},
                              std::optional<std::int64_t> previous = std::nullopt) {
    OrderbookDelta d;
    d.eventTimeMs = atMs;
    d.firstUpdateId = first;
    d.finalUpdateId = last;
    d.previousFinalUpdateId = previous;
    d.bids = std::move(bids);
    return d;
  }
  static TradeEvent trade(double price, double quantity, bool sell, std::int64_t atMs) {
    return TradeEvent{QStringLiteral("TEST"), price, quantity, atMs, sell};
  }
  void drain() { QCoreApplication::sendPostedEvents(); }

  std::int64_t now = 1700000000000;
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> manager;
  std::vector<HeatmapBucket> published;
  int snapshotRequests = 0;
};

// A whole second, so S + 1000 * i is where a bucket starts.
constexpr std::int64_t S = 1700000000000;

TEST_F(DataManagerTest, ADeltaSecondsLaterClosesTheOpenSecondAndFillsTheGap) {
  manager->onSnapshot(snapshot(10, S + 100));
  ASSERT_TRUE(manager->isReady());
  // S + 3200 falls in the second S + 3000, so S closes with the book's content while S + 1000 and
  // S + 2000 are added empty.
  manager->onDelta(delta(11, 11, S + 3200, {{97, 4}}));
  EXPECT_EQ(manager->currentBucketStartMs(), S + 3000);
  ASSERT_EQ(manager->bucketCount(), 3);
  EXPECT_EQ(manager->bucketAt(0).timestampMs, S);
  EXPECT_EQ(manager->bucketAt(0).priceBins, (BinQuantities{{98, 2}, {99, 1}, {101, 3}}));
  EXPECT_EQ(manager->bucketAt(0).midPrice, 100.0);
  for (int i : {1, 2}) {
    EXPECT_EQ(manager->bucketAt(i).timestampMs, S + 1000 * i);
    EXPECT_TRUE(manager->bucketAt(i).priceBins.empty());
    EXPECT_FALSE(manager->bucketAt(i).midPrice.has_value());
  }
  // The delta landed in the new second's book.
  EXPECT_EQ(manager->orderbook()->bids().front(), (PriceLevel{97, 4}));
  drain();
  EXPECT_EQ(published.size(), 3u);
}

TEST_F(DataManagerTest, UpdateIdsDropOldDeltasAndAGapAsksForASnapshot) {
  // Deltas before the first snapshot wait; those the snapshot already holds are dropped.
  manager->onDelta(delta(5, 9, S + 100, {{50, 1}}));
  manager->onDelta(delta(10, 12, S + 200, {{51, 1}}));
  EXPECT_EQ(manager->pendingDeltaCount(), 2u);
  manager->onSnapshot(snapshot(10, S + 150));
  EXPECT_EQ(manager->pendingDeltaCount(), 0u);
  // The bids run from the lowest price up, so front() is the worst bid, not the best.
  const PriceLevels &bids = manager->orderbook()->bids();
  EXPECT_EQ(bids.front(), (PriceLevel{51, 1}));  // 9 <= 10 was dropped, 10..12 applied
  EXPECT_EQ(bids.size(), 3u);

  // Older than the book: dropped without a word.
  manager->onDelta(delta(11, 12, S + 300, {{52, 1}}));
  EXPECT_EQ(manager->orderbook()->bids().size(), 3u);
  EXPECT_EQ(snapshotRequests, 0);

  // A perpetual "pu" that is not the last final id is a gap.
  manager->onDelta(delta(14, 15, S + 400, {{53, 1}}, 13));
  EXPECT_EQ(snapshotRequests, 1);
  EXPECT_TRUE(manager->isAwaitingSnapshot());
  manager->onDelta(delta(16, 16, S + 500, {{54, 1}}, 15));
  // The delta that revealed the gap waits along with the next one, and the book stays unchanged
  // until a snapshot comes.
  EXPECT_EQ(manager->pendingDeltaCount(), 2u);
  EXPECT_EQ(manager->orderbook()->bids().size(), 3u);

  // The new snapshot replaces the book; the kept deltas follow it.
  manager->onSnapshot(snapshot(14, S + 600));
  EXPECT_FALSE(manager->isAwaitingSnapshot());
  // Id 14 lies inside 14..15, so that delta applies although its previous id is 13, and 16 then
  // follows 15. The 51 went with the old book.
  EXPECT_EQ(manager->orderbook()->bids(), (PriceLevels{{53, 1}, {54, 1}, {98, 2}, {99, 1}}));

  // A spot-style gap (first id beyond last + 1) asks again.
  manager->onDelta(delta(20, 21, S + 700));
  // The last final id is 16, so 17 would have continued the book and 20 does not.
  EXPECT_EQ(snapshotRequests, 2);
}

TEST_F(DataManagerTest, PendingDeltasAreBounded) {
  HeatmapConfig config;
  config.maxPendingDeltas = 3;
  makeManager(config);
  for (int i = 0; i < 3; ++i) manager->onDelta(delta(i + 1, i + 1, S + i));
  EXPECT_EQ(manager->pendingDeltaCount(), 3u);
  manager->onDelta(delta(4, 4, S + 4));
  EXPECT_EQ(manager->pendingDeltaCount(), 1u);  // cleared, then kept the newest
  EXPECT_EQ(snapshotRequests, 1);
  // Age is taken from event times: this one is 39996 ms after the kept delta at S + 4, while the
  // clock has not moved.
  manager->onDelta(delta(5, 5, S + 40000));  // more than 30 s after the oldest kept
  EXPECT_EQ(manager->pendingDeltaCount(), 1u);
  EXPECT_EQ(snapshotRequests, 2);
}

TEST_F(DataManagerTest, TradesBecomeBubblesAndLateTradesReEmitTheirSecond) {
  manager->onSnapshot(snapshot(0, S));
  manager->onTrade(trade(100.0, 1, false, S + 100));
  manager->onTrade(trade(100.2, 3, true, S + 200));
  manager->onTrade(trade(std::nan(""), 3, true, S + 250));  // no price, no bubble
  manager->onTrade(trade(100.0, 0, true, S + 260));         // no quantity, no bubble
  manager->onDelta(delta(0, 0, S + 1100));
  ASSERT_EQ(manager->bucketCount(), 1);
  const HeatmapBucket first = manager->bucketAt(0);
  ASSERT_EQ(first.trades.size(), 1u);
  const TradeBubble &bubble = first.trades[0];
  // Both valid trades share one bubble, priced by weight: (100.0 * 1 + 100.2 * 3) / 4 = 100.15.
  // Net is buys less sells, 1 - 3 = -2.
  EXPECT_DOUBLE_EQ(bubble.price, 100.15);
  EXPECT_DOUBLE_EQ(bubble.quantity, 4);
  EXPECT_DOUBLE_EQ(bubble.net, -2);
  EXPECT_DOUBLE_EQ(bubble.buy, 1);
  EXPECT_DOUBLE_EQ(bubble.sell, 3);
  EXPECT_EQ(bubble.count, 2);
  const double scale = manager->colorScaleMax();

  // Lets the first publication of S through before the list is cleared, so that only the
  // re-emitted bucket is counted.
  drain();
  published.clear();
  manager->onTrade(trade(105, 2, false, S + 900));  // the stored previous second
  drain();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].timestampMs, S);
  EXPECT_EQ(published[0].trades.size(), 2u);
  EXPECT_EQ(manager->colorScaleMax(), scale);
  manager->onTrade(trade(105, 2, false, S - 5000));  // never stored: dropped
  drain();
  EXPECT_EQ(published.size(), 1u);
}

TEST_F(DataManagerTest, TheTimerClosesAQuietSecond) {
  EXPECT_EQ(manager->colorScaleMax(), 0.0);
  manager->onSnapshot(snapshot(0, S + 200));
  // The second S has been over for 400 ms here and stays open; at S + 1600, 600 ms after its end,
  // the tick closes it.
  now = S + 1400;
  manager->tick();
  EXPECT_EQ(manager->bucketCount(), 0);
  now = S + 1600;
  manager->tick();
  EXPECT_EQ(manager->bucketCount(), 1);
  EXPECT_EQ(manager->currentBucketStartMs(), S + 1000);
  EXPECT_EQ(manager->colorScaleMax(), 3.0);
}

TEST_F(DataManagerTest, PriceRangeAndStride) {
  EXPECT_FALSE(manager->priceRange().has_value());
  manager->onSnapshot(snapshot(0, S));
  EXPECT_EQ(manager->priceRange(), std::make_pair(98.0, 101.0));  // the book, before any bucket
  // Ids of 0 are not dropped as old although the snapshot's id is 0 too, so each bid lands. The
  // fifth delta only closes S + 4000; its 95 stays in the open second.
  for (int i = 1; i <= 5; ++i) manager->onDelta(delta(0, 0, S + 1000 * i, {{90.0 + i, 1}}));
  EXPECT_EQ(manager->bucketCount(), 5);
  EXPECT_EQ(manager->priceRange(), std::make_pair(91.0, 101.0));
  // A stride of 2 joins five buckets as 2, 2 and 1, so the last covers one second only.
  const auto merged = manager->bucketsInRange(S, S + 10000, 2);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].durationMs, 2000);
  EXPECT_EQ(merged[2].durationMs, 1000);
  EXPECT_EQ(manager->timeRange(), std::make_pair(S, S + 4000));
}

TEST_F(DataManagerTest, CompactionKeepsTheLastTenMinutesAtOneSecond) {
  // One-second buckets from 2000 s to 4999 s, compacted at 5000 s.
  const std::int64_t base = 0;
  for (std::int64_t t = 2000; t < 5000; ++t) {
    OrderbookSnapshot s = snapshot(0, base + t * 1000);
    s.bids = {{static_cast<double>(t % 7), 1.0 + static_cast<double>(t % 5)}};
    manager->onSnapshot(s);
    // Each delta closes second t. The last is left out, so 4999 s stays open and 2000 s to 4998 s
    // give 2999 buckets.
    if (t < 4999) manager->onDelta(delta(0, 0, (t + 1) * 1000));
  }
  manager->onTrade(trade(3, 1, false, 2001 * 1000 + 5));  // late, for a stored second
  manager->onTrade(trade(3, 2, true, 2002 * 1000 + 5));
  ASSERT_EQ(manager->bucketCount(), 2999);
  manager->compactBuckets(5000 * 1000, 36000000);
  const TypedBucketBuffer &buffer = manager->buffer();
  int young = 0;
  for (int i = 0; i < buffer.length(); ++i) {
    const std::int64_t t = buffer.timestampMsAt(i);
    if (t >= 4400 * 1000) {
      ++young;
      EXPECT_EQ(buffer.durationMsAt(i), 1000);
    } else {
      EXPECT_EQ(t % 5000, 0) << t;
      EXPECT_EQ(buffer.durationMsAt(i), 5000);
    }
  }
  EXPECT_EQ(young, 599);  // 4400 s (exactly 600 s old) to 4998 s
  // The 2400 seconds from 2000 s to 4399 s make 480 groups of five.
  EXPECT_EQ(buffer.length(), 599 + 480);
  // 2001 s and 2002 s merged into the group of 2000 s, their bubbles into one.
  const HeatmapBucket group = manager->bucketAt(0);
  EXPECT_EQ(group.timestampMs, 2000 * 1000);
  ASSERT_EQ(group.trades.size(), 1u);
  EXPECT_EQ(group.trades[0].count, 2);
  // A group keeps each bin's largest quantity.
  EXPECT_EQ(group.priceBins.size(), 6u);  // five bid bins and the ask
}

TEST_F(DataManagerTest, IncrementalCompactionKeepsServingAndAppending) {
  HeatmapConfig config;
  // The 1200 buckets hold 3600 bins, so slices of 50 leave the pass unfinished when compact()
  // returns.
  config.compactionSliceBins = 50;
  makeManager(config);
  for (std::int64_t t = 0; t < 1200; ++t) {
    OrderbookSnapshot s = snapshot(0, (1000 + t) * 1000);
    manager->onSnapshot(s);
    manager->onDelta(delta(0, 0, (1001 + t) * 1000));
  }
  // Events do not move the clock; left at its starting value, it would make every bucket here far
  // older than ten minutes.
  now = 2201 * 1000;
  manager->compact(true);
  ASSERT_TRUE(manager->isCompacting());
  const int before = manager->bucketCount();
  // Buckets still close and reads still answer while the pass runs.
  manager->onDelta(delta(0, 0, 2202 * 1000));
  EXPECT_EQ(manager->bucketCount(), before + 2);  // 2200 s and the empty 2201 s
  EXPECT_FALSE(manager->bucketsInRange(1000 * 1000, 1010 * 1000).empty());
  ASSERT_TRUE(spinUntil([&] { return !manager->isCompacting(); }));
  EXPECT_EQ(manager->compactionCount(), 1);
  EXPECT_LT(manager->bucketCount(), before);
  EXPECT_EQ(manager->buffer().timestampMsAt(manager->bucketCount() - 1), 2201 * 1000);
}

TEST_F(DataManagerTest, AFullBufferIsRelievedAndTheBucketStillPublished) {
  HeatmapConfig config;
  config.maxBuckets = 20;
  config.maxBins = 1000;
  makeManager(config);
  manager->onSnapshot(snapshot(0, S));
  for (int i = 1; i <= 30; ++i) manager->onDelta(delta(0, 0, S + 1000 * i));
  // Young buckets cannot be compacted: the oldest tenth (at least one) goes.
  EXPECT_LE(manager->bucketCount(), 20);
  EXPECT_EQ(manager->buffer().timestampMsAt(manager->bucketCount() - 1), S + 29000);
  drain();
  // Publishing does not depend on staying stored: the buffer holds 20 at most, yet all 30 seconds
  // arrive.
  EXPECT_EQ(published.size(), 30u);
}

TEST_F(DataManagerTest, ResetStartsOverForANewSymbol) {
  manager->onSnapshot(snapshot(0, S));
  manager->onDelta(delta(0, 0, S + 2000));
  manager->reset();
  EXPECT_FALSE(manager->isReady());
  EXPECT_EQ(manager->bucketCount(), 0);
  connector->adoptSymbol(QStringLiteral("OTHER"), ExchangeSymbolInfo{QStringLiteral("OTHER"), 0.5, 1});
  // The symbol was adopted after the reset and before this snapshot, so the new book and binner
  // carry it.
  manager->onSnapshot(snapshot(0, S + 5000));
  ASSERT_NE(manager->priceBinner(), nullptr);
  EXPECT_EQ(manager->priceBinner()->symbolInfo().tickSize, 0.5);
  EXPECT_EQ(manager->orderbook()->symbolInfo().symbol, QStringLiteral("OTHER"));
}

}  // namespace
}  // namespace tarvolo
