#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tarvolo {
namespace {

using testing::spinUntil;

// A data manager on a connector that never connects: the tests hand it
// events directly and move its clock by hand.
class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { makeManager(HeatmapConfig{}); }

  void makeManager(HeatmapConfig config) {
    manager.reset();
    connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
    connector->adoptSymbol(QStringLiteral("TEST"), ExchangeSymbolInfo{QStringLiteral("TEST"), 1.0, 1.0});
    manager = std::make_unique<HeatmapDataManager>(connector.get(), config);
    manager->setClock([this] { return now; });
    manager->setSnapshotRequester([this] { ++snapshotRequests; });
    manager->bucketStream().subscribe(manager.get(), [this](const HeatmapBucket &b) { published.push_back(b); });
    manager->start();
  }

  static OrderbookSnapshot snapshot(std::int64_t lastUpdateId, std::int64_t atMs) {
    OrderbookSnapshot s;
    s.lastUpdateId = lastUpdateId;
    s.receivedAtMs = atMs;
    s.bids = {{99, 1}, {98, 2}};
    s.asks = {{101, 3}};
    return s;
  }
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
  // A new manager, live from a snapshot at S, nothing published yet.
  void startLive() {
    makeManager(HeatmapConfig{});
    published.clear();
    now = 1700000000000;
    manager->onSnapshot(snapshot(0, now));
  }

  std::int64_t now = 1700000000000;
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> manager;
  std::vector<HeatmapBucket> published;
  int snapshotRequests = 0;
};

constexpr std::int64_t S = 1700000000000;

TEST_F(DataManagerTest, ADeltaSecondsLaterClosesTheOpenSecondAndFillsTheGap) {
  manager->onSnapshot(snapshot(10, S + 100));
  ASSERT_TRUE(manager->isReady());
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
  EXPECT_EQ(manager->pendingDeltaCount(), 2u);
  EXPECT_EQ(manager->orderbook()->bids().size(), 3u);

  // The new snapshot replaces the book; the kept deltas follow it.
  manager->onSnapshot(snapshot(14, S + 600));
  EXPECT_FALSE(manager->isAwaitingSnapshot());
  EXPECT_EQ(manager->orderbook()->bids(), (PriceLevels{{53, 1}, {54, 1}, {98, 2}, {99, 1}}));

  // A spot-style gap (first id beyond last + 1) asks again, once the
  // back-off's first second has passed.
  now = S + 1000;
  manager->onDelta(delta(20, 21, S + 700));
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
  now = S + 1000;  // the back-off's first second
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
  EXPECT_DOUBLE_EQ(bubble.price, 100.15);
  EXPECT_DOUBLE_EQ(bubble.quantity, 4);
  EXPECT_DOUBLE_EQ(bubble.net, -2);
  EXPECT_DOUBLE_EQ(bubble.buy, 1);
  EXPECT_DOUBLE_EQ(bubble.sell, 3);
  EXPECT_EQ(bubble.count, 2);
  const double scale = manager->colorScaleMax();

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
  now = S + 1400;
  manager->tick();
  EXPECT_EQ(manager->bucketCount(), 0);
  now = S + 1600;
  manager->tick();
  EXPECT_EQ(manager->bucketCount(), 1);
  EXPECT_EQ(manager->currentBucketStartMs(), S + 1000);
  EXPECT_EQ(manager->colorScaleMax(), 3.0);
}

TEST_F(DataManagerTest, TheTimerClosesEverySecondWhateverItsPhase) {
  // A timer firing early in each second (300 ms in) or late (700 ms in), and
  // one that stalled for five seconds: no second is left out.
  for (const std::int64_t phase : {0, 300, 700}) {
    startLive();
    for (int i = 1; i <= 10; ++i) {
      now = S + 1000 * i + phase;
      manager->tick();
    }
    now += 5000;
    manager->tick();
    drain();
    ASSERT_GE(published.size(), 12u) << phase;
    for (std::size_t i = 1; i < published.size(); ++i)
      EXPECT_EQ(published[i].timestampMs - published[i - 1].timestampMs, 1000) << phase << " at " << i;
    EXPECT_GE(manager->currentBucketStartMs(), now - 2500) << phase;
  }
}

TEST_F(DataManagerTest, PriceRangeAndStride) {
  EXPECT_FALSE(manager->priceRange().has_value());
  manager->onSnapshot(snapshot(0, S));
  EXPECT_EQ(manager->priceRange(), std::make_pair(98.0, 101.0));  // the book, before any bucket
  for (int i = 1; i <= 5; ++i) manager->onDelta(delta(0, 0, S + 1000 * i, {{90.0 + i, 1}}));
  EXPECT_EQ(manager->bucketCount(), 5);
  EXPECT_EQ(manager->priceRange(), std::make_pair(91.0, 101.0));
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
  config.compactionSliceBins = 50;
  makeManager(config);
  for (std::int64_t t = 0; t < 1200; ++t) {
    OrderbookSnapshot s = snapshot(0, (1000 + t) * 1000);
    manager->onSnapshot(s);
    manager->onDelta(delta(0, 0, (1001 + t) * 1000));
  }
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
  for (int i = 1; i <= 30; ++i) {
    now = S + 1000 * i;
    manager->onDelta(delta(0, 0, now));
  }
  // Young buckets cannot be compacted: the oldest tenth (at least one) goes.
  EXPECT_LE(manager->bucketCount(), 20);
  EXPECT_EQ(manager->buffer().timestampMsAt(manager->bucketCount() - 1), S + 29000);
  drain();
  EXPECT_EQ(published.size(), 30u);
}

TEST_F(DataManagerTest, ResetStartsOverForANewSymbol) {
  manager->onSnapshot(snapshot(0, S));
  manager->onDelta(delta(0, 0, S + 2000));
  manager->reset();
  EXPECT_FALSE(manager->isReady());
  EXPECT_EQ(manager->bucketCount(), 0);
  connector->adoptSymbol(QStringLiteral("OTHER"), ExchangeSymbolInfo{QStringLiteral("OTHER"), 0.5, 1});
  manager->onSnapshot(snapshot(0, S + 5000));
  ASSERT_NE(manager->priceBinner(), nullptr);
  EXPECT_EQ(manager->priceBinner()->symbolInfo().tickSize, 0.5);
  EXPECT_EQ(manager->orderbook()->symbolInfo().symbol, QStringLiteral("OTHER"));
}

// --- hostile frames -------------------------------------------------------------

using Counter = std::int64_t HeatmapDropCounts::*;

// Prices and quantities that no stored bucket can hold are dropped where they
// enter, counted, and the second still closes (the close used to throw).
TEST_F(DataManagerTest, PricesAndQuantitiesWithoutABinAreDropped) {
  struct Case {
    const char *name;
    std::function<void()> feed;
    Counter counter;
  };
  const auto tradeAt = [this](double price, double quantity) {
    return [=, this] { manager->onTrade(trade(price, quantity, false, S + 100)); };
  };
  const auto bidAt = [this](double price, double quantity) {
    return [=, this] { manager->onDelta(delta(0, 0, S + 200, {{price, quantity}})); };
  };
  const Case cases[] = {
      {"a trade at 1e18", tradeAt(1e18, 1), &HeatmapDropCounts::trades},
      {"a trade at 1e19", tradeAt(1e19, 1), &HeatmapDropCounts::trades},
      {"a trade at 1e308", tradeAt(1e308, 1), &HeatmapDropCounts::trades},
      {"a trade at -1e19", tradeAt(-1e19, 1), &HeatmapDropCounts::trades},
      {"a trade of 1e308 units", tradeAt(100, 1e308), &HeatmapDropCounts::trades},
      {"a bid at 1e19", bidAt(1e19, 1), &HeatmapDropCounts::levels},
      {"a bid of 1e308 units", bidAt(97, 1e308), &HeatmapDropCounts::levels},
      {"a snapshot level at 1e308",
       [this] {
         OrderbookSnapshot s = snapshot(0, S + 300);
         s.asks.push_back({1e308, 1});
         manager->onSnapshot(s);
       },
       &HeatmapDropCounts::levels},
      {"a tick that shrinks under a waiting trade",
       [this] {
         manager->onTrade(trade(100, 1, false, S + 100));
         connector->adoptSymbol(QStringLiteral("TEST"), ExchangeSymbolInfo{QStringLiteral("TEST"), 1e-20, 1.0});
       },
       &HeatmapDropCounts::trades},
  };
  for (const Case &c : cases) {
    startLive();
    ASSERT_NO_THROW(c.feed()) << c.name;
    now = S + 1600;
    ASSERT_NO_THROW(manager->tick()) << c.name;  // closes the second with its bubbles
    ASSERT_NO_THROW(manager->compactBuckets(now, 36000000)) << c.name;
    EXPECT_EQ(manager->dropCounts().*c.counter, 1) << c.name;
    EXPECT_EQ(manager->dropCounts().faults, 0) << c.name;
    ASSERT_EQ(manager->bucketCount(), 1) << c.name;
    const HeatmapBucket bucket = manager->bucketAt(0);
    EXPECT_TRUE(bucket.trades.empty()) << c.name;
    EXPECT_EQ(bucket.priceBins, (BinQuantities{{98, 2}, {99, 1}, {101, 3}})) << c.name;
    EXPECT_EQ(manager->colorScaleMax(), 3.0) << c.name;
  }
}

// Event times far from the clock neither move it far nor make it close a
// bucket per second of the distance.
TEST_F(DataManagerTest, EventTimesFarFromTheClockCloseABoundedNumberOfBuckets) {
  constexpr std::int64_t kDay = 86400000;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char *name;
    std::function<void()> feed;
    Counter counter;  // none: nothing is dropped
  };
  const auto deltaAt = [this](std::int64_t t) {
    return [=, this] { manager->onDelta(delta(0, 0, t, {{97, 4}})); };
  };
  const auto tradeAt = [this](std::int64_t t) {
    return [=, this] { manager->onTrade(trade(100, 1, false, t)); };
  };
  const Case cases[] = {
      {"a delta 30 days ahead", deltaAt(S + 30 * kDay), &HeatmapDropCounts::futureDeltas},
      {"a delta 10 years ahead", deltaAt(S + 3650 * kDay), &HeatmapDropCounts::futureDeltas},
      {"a delta at 1e15 ms", deltaAt(1000000000000000), &HeatmapDropCounts::futureDeltas},
      {"a delta at the end of time", deltaAt(kMax), &HeatmapDropCounts::futureDeltas},
      {"a delta at 0", deltaAt(0), nullptr},
      {"a delta at -1e15 ms", deltaAt(-1000000000000000), nullptr},
      {"a delta at the start of time", deltaAt(kMin), nullptr},
      {"a trade 30 days ahead", tradeAt(S + 30 * kDay), &HeatmapDropCounts::futureTrades},
      {"a trade at the end of time", tradeAt(kMax), &HeatmapDropCounts::futureTrades},
      {"a trade at 0", tradeAt(0), &HeatmapDropCounts::lateTrades},
      {"a trade at the start of time", tradeAt(kMin), &HeatmapDropCounts::lateTrades},
      {"waiting deltas at both ends of time",
       [this] {
         manager->reset();
         manager->onDelta(delta(0, 0, kMax));
         manager->onDelta(delta(0, 0, kMin));  // their span is beyond any integer
         manager->onSnapshot(snapshot(0, S));
       },
       &HeatmapDropCounts::futureDeltas},
      {"the clock itself jumps ten hours",
       [this] {
         now = S + 36000000;
         manager->onDelta(delta(0, 0, now));
       },
       &HeatmapDropCounts::skippedSeconds},
  };
  for (const Case &c : cases) {
    startLive();
    ASSERT_NO_THROW(c.feed()) << c.name;
    EXPECT_LE(manager->currentBucketStartMs(), now + manager->config().maxClockSkewMs) << c.name;
    EXPECT_GE(manager->currentBucketStartMs(), S) << c.name;
    now += 2000;
    ASSERT_NO_THROW(manager->tick()) << c.name;
    drain();
    EXPECT_LE(published.size(), 2u) << c.name;
    EXPECT_LE(manager->bucketCount(), 2) << c.name;
    if (c.counter) {
      EXPECT_GE(manager->dropCounts().*c.counter, 1) << c.name;
    }
    EXPECT_EQ(manager->dropCounts().faults, 0) << c.name;
  }
}

// Ids that never line up with any snapshot: each run of requests backs off
// (1, 2, 4 ... 30 s apart), stops after ten with a status note, and asks
// nothing more however many gaps follow.
TEST_F(DataManagerTest, SnapshotRequestsBackOffAndStopWhenIdsNeverLineUp) {
  struct Case {
    const char *name;
    std::function<OrderbookDelta(int step, std::int64_t at)> next;
  };
  const Case cases[] = {
      {"the stream runs ahead of every snapshot", [](int k, std::int64_t at) { return delta(1000 + k, 1000 + k, at); }},
      {"the perpetual chain never links",
       [](int k, std::int64_t at) { return delta(11 + k, 11 + k, at, {}, 3 + k); }},
      {"ids jump back and forth",
       [](int k, std::int64_t at) { return k % 2 ? delta(5, 5, at) : delta(50000 - k, 50000 - k, at); }},
  };
  const std::vector<std::int64_t> expected = {0, 1000, 3000, 7000, 15000, 31000, 61000, 91000, 121000, 151000};
  for (const Case &c : cases) {
    makeManager(HeatmapConfig{});
    std::vector<std::int64_t> requests;
    bool answer = false;
    manager->setSnapshotRequester([&] {
      requests.push_back(now);
      answer = true;
    });
    std::vector<HeatmapStatus> notes;
    connector->statusStream().subscribe(manager.get(), [&](const HeatmapStatus &note) { notes.push_back(note); });
    now = S;
    manager->onSnapshot(snapshot(10, S));
    // Ten minutes of a delta every 100 ms; each request is answered at the
    // next step with a snapshot the stream does not follow.
    for (int k = 0; k < 6000; ++k) {
      now = S + 100 * (k + 1);
      if (answer) {
        answer = false;
        manager->onSnapshot(snapshot(10, now));
      }
      manager->onDelta(c.next(k, now));
      manager->tick();
    }
    ASSERT_FALSE(requests.empty()) << c.name;
    std::vector<std::int64_t> offsets;
    for (const std::int64_t at : requests) offsets.push_back(at - requests.front());
    EXPECT_EQ(offsets, expected) << c.name;
    EXPECT_TRUE(manager->hasStoppedResync()) << c.name;
    drain();
    ASSERT_EQ(notes.size(), 1u) << c.name;
    EXPECT_EQ(notes[0].code, QLatin1String(kHeatmapBookResyncFailedCode)) << c.name;
    EXPECT_FALSE(notes[0].message.isEmpty()) << c.name;
    // Buckets still close with the last good book.
    EXPECT_GT(manager->bucketCount(), 300) << c.name;
  }
}

// A snapshot from elsewhere (a reconnect) that lines up ends the stop; once
// the book stayed in line for a minute a new gap asks at once again.
TEST_F(DataManagerTest, AStoppedResyncStartsOverOnceTheBookLinesUp) {
  std::vector<std::int64_t> requests;
  manager->setSnapshotRequester([&] { requests.push_back(now); });
  std::vector<QString> notes;
  connector->statusStream().subscribe(manager.get(), [&](const HeatmapStatus &note) { notes.push_back(note.code); });
  manager->onSnapshot(snapshot(10, S));
  for (int k = 0; k < 2000 && !manager->hasStoppedResync(); ++k) {
    now = S + 100 * (k + 1);
    manager->onDelta(delta(1000 + k, 1000 + k, now));  // never follows id 10
    manager->tick();
  }
  ASSERT_TRUE(manager->hasStoppedResync());
  ASSERT_EQ(requests.size(), 10u);

  manager->onSnapshot(snapshot(5000, now));  // the deltas kept follow it
  manager->onDelta(delta(5001, 5001, now));
  EXPECT_FALSE(manager->hasStoppedResync());
  now += 61000;
  manager->tick();
  manager->onDelta(delta(5002, 5002, now));
  manager->onDelta(delta(9000, 9000, now));  // a gap after a minute in line
  EXPECT_EQ(requests.size(), 11u);
  EXPECT_EQ(requests.back(), now);
  EXPECT_EQ(manager->snapshotRequestCount(), 1);
  drain();
  EXPECT_EQ(notes, (std::vector<QString>{QLatin1String(kHeatmapBookResyncFailedCode), QLatin1String(kHeatmapBookResyncedCode)}));
}

}  // namespace
}  // namespace tarvolo
