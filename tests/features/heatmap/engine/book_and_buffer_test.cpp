/*
 * Checks the engine's in-memory pieces: the order book, the zoom factor that groups ticks into
 * bins, the retention tiers and the fixed-capacity buffer of buckets. Each test builds its own
 * object and drives it through edge input, reading the state back after the calls, so the order of
 * calls within a test matters. The tests share only a constant symbol with a tick of 1 and a
 * helper that makes numbered bins. No connector, thread or event loop is involved.
 */
#include "features/heatmap/engine/orderbook_state.h"
#include "features/heatmap/engine/price_binner.h"
#include "features/heatmap/engine/retention_config.h"
#include "features/heatmap/engine/typed_bucket_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvolo {
namespace {

// With a tick of 1 a bin number is simply the rounded price, so expected bins can be read straight
// from the prices.
const ExchangeSymbolInfo kBookTick{QStringLiteral("TEST"), 1.0, 1.0};

TEST(OrderbookStateTest, LevelsComeAndGo) {
  OrderbookState book(kBookTick);
  OrderbookSnapshot snapshot;
  snapshot.bids = {{99, 1}, {98, 2}, {99, 5}, {97, 0}};
  snapshot.asks = {{101, 3}, {102, 4}};
  book.applySnapshot(snapshot);
  EXPECT_EQ(book.bestBid(), 99.0);
  EXPECT_EQ(book.bestAsk(), 101.0);
  // The mid is the mean of the two best prices: (99 + 101) / 2 = 100.
  EXPECT_EQ(book.midPrice(), 100.0);
  EXPECT_EQ(book.bids(), (PriceLevels{{98, 2}, {99, 5}}));  // later level of a price wins; zero left out

  // A quantity of 0, below 0 or not a number removes the level; an unknown
  // price with such a quantity changes nothing.
  OrderbookDelta delta;
  delta.bids = {{98, std::nan("")}, {96, 7}, {95, -1}};
  // An infinite quantity is treated like one that is not a number, so 103 never enters, and a
  // price that is not a number is dropped although its quantity of 3 is valid. Only 104 is left.
  delta.asks = {{101, -1}, {103, std::numeric_limits<double>::infinity()}, {102, 0}, {104, 1}, {std::nan(""), 3}};
  book.applyDelta(delta);
  EXPECT_EQ(book.bids(), (PriceLevels{{96, 7}, {99, 5}}));
  EXPECT_EQ(book.asks(), (PriceLevels{{104, 1}}));
  // The range runs from the worst bid to the worst ask, so it covers the whole book and not just
  // the spread.
  EXPECT_EQ(book.priceRange(), std::make_pair(96.0, 104.0));
  book.clear();
  EXPECT_FALSE(book.midPrice().has_value());
  EXPECT_FALSE(book.priceRange().has_value());
}

TEST(OrderbookStateTest, DepthByBinOrdersBidsThenAsksAndMergesBins) {
  OrderbookState book(kBookTick);
  OrderbookSnapshot snapshot;
  // 99.6 and 100.4 share bin 100 with the ask at 100.2 (a spread below a tick).
  snapshot.bids = {{99.6, 1}, {98.0, 2}, {97.9, 9}};
  snapshot.asks = {{100.2, 3}, {101.0, 4}};
  book.applySnapshot(snapshot);
  // Levels that share a bin are not summed. Bids 97.9 and 98.0 both round to bin 98, which ends
  // with the 2 of the better price, and bin 100 ends with the ask's 3.
  EXPECT_EQ(book.depthByBin(), (BinQuantities{{98, 2}, {100, 3}, {101, 4}}));
}

TEST(PriceBinnerTest, LadderSteps) {
  struct Case {
    double tick, span, height;
    int expected;
  };
  // Worked example: a span of 1000 at tick 1 is 1000 ticks over 500 pixels, half a pixel each, so
  // two pixels need 4 ticks and the ladder's next step is 5. Spans below one tick, a height of 0
  // and a negative span all give 1.
  const Case cases[] = {
      {0.01, 1000, 500, 500}, {1, 1000, 500, 5}, {0.01, 10, 500, 5}, {0.01, 0.004, 500, 1},
      {1, 10, 0, 1},          {1, -1, 100, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(PriceBinner({QStringLiteral("X"), c.tick, 1}).binFactor(c.span, c.height), c.expected)
        << c.tick << " " << c.span << " " << c.height;
  }
  // need = ceil(2 / (height / ticks)): 501 gives 1000, 1001 gives 2000.
  EXPECT_EQ(PriceBinner(kBookTick).binFactor(501, 2), 1000);
  EXPECT_EQ(PriceBinner(kBookTick).binFactor(1001, 2), 2000);
}

TEST(RetentionConfigTest, TiersAndEstimate) {
  const RetentionConfig &config = RetentionConfig::standard();
  EXPECT_EQ(config.estimatedBuckets(), 1920);
  EXPECT_EQ(config.maxAge().count(), 36000000);
  EXPECT_EQ(config.baseBucketDuration().count(), 1000);
  EXPECT_EQ(config.tierFor(600000).bucketDuration.count(), 1000);
  // A tier's age limit is inclusive: 600000 ms still belongs to the first tier, one more
  // millisecond to the next. An age beyond the last limit gets the last tier.
  EXPECT_EQ(config.tierFor(600001).bucketDuration.count(), 5000);
  EXPECT_EQ(config.tierFor(99999999).bucketDuration.count(), 60000);
  EXPECT_TRUE(config.toString().startsWith(QStringLiteral("RetentionConfig(\n  Tier 0: RetentionTier(maxAge: 600s")));
  EXPECT_TRUE(config.toString().endsWith(QStringLiteral("  Estimated buckets: 1920\n)")));
}

// Quantities differ from bin to bin, so a read at the wrong offset shows up: bins(2) is {0, 1} and
// {1, 2}.
BinQuantities bins(int n) {
  BinQuantities out;
  for (int i = 0; i < n; ++i) out.push_back({i, 1.0 + i});
  return out;
}

TEST(TypedBucketBufferTest, CapacityIsNeverExceeded) {
  // The two limits are separate: 3 bucket slots and 20 bin slots shared by all buckets.
  TypedBucketBuffer buffer(3, 20);
  EXPECT_TRUE(buffer.append(1000, 1000, 1.0, std::nullopt, 2.0, bins(10)));
  EXPECT_FALSE(buffer.append(2000, 1000, {}, {}, {}, bins(11)));  // 10 slots free
  // A refused append leaves the buffer as it was; no part of the 11 bins is kept.
  EXPECT_EQ(buffer.length(), 1);
  EXPECT_TRUE(buffer.append(2000, 1000, {}, {}, {}, bins(10)));
  // A bucket without bins fits even though all 20 bin slots are taken, but it still uses up a
  // bucket slot.
  EXPECT_TRUE(buffer.append(3000, 1000, {}, {}, {}, bins(0)));
  EXPECT_FALSE(buffer.append(4000, 1000, {}, {}, {}, bins(0)));  // bucket slots full
  EXPECT_EQ(buffer.binsAt(0), bins(10));
  EXPECT_EQ(buffer.midPriceAt(0), 1.0);
  EXPECT_FALSE(buffer.bestBidAt(0).has_value());
  EXPECT_FALSE(buffer.midPriceAt(7).has_value());
  EXPECT_TRUE(buffer.binsAt(-1).empty());
  // Index 3 equals the length and is already out of range. Time and duration have no empty value
  // to return, so they throw where the optional prices and the bins answer empty.
  EXPECT_THROW(buffer.timestampMsAt(3), std::out_of_range);
  try {
    buffer.durationMsAt(-1);
  } catch (const std::out_of_range &e) {
    EXPECT_NE(std::string(e.what()).find("bucketIndex"), std::string::npos);
  }
}

TEST(TypedBucketBufferTest, IndexRangeAndDropOldest) {
  TypedBucketBuffer buffer(10, 100);
  for (std::int64_t t : {1000, 2000, 3000}) buffer.append(t, 1000, {}, {}, {}, bins(static_cast<int>(t / 1000)));
  struct Case {
    std::int64_t start, end;
    std::optional<std::pair<int, int>> expected;
  };
  // Both ends of a bucket count as inside. The first bucket covers 1000 to 2000, so a query for
  // exactly 2000 matches it as well as the bucket that starts there.
  const Case cases[] = {
      {1500, 2500, std::make_pair(0, 1)}, {2000, 2000, std::make_pair(0, 1)}, {5000, 6000, std::nullopt},
      {3500, 4000, std::make_pair(2, 2)}, {0, 500, std::nullopt},             {0, 999999, std::make_pair(0, 2)},
  };
  for (const Case &c : cases) EXPECT_EQ(buffer.indexRange(c.start, c.end), c.expected) << c.start << ".." << c.end;
  EXPECT_EQ(buffer.indexOfTimestamp(2000), 1);
  EXPECT_FALSE(buffer.indexOfTimestamp(2500).has_value());

  buffer.dropOldest(0);
  buffer.dropOldest(-3);
  EXPECT_EQ(buffer.length(), 3);  // nothing to drop
  buffer.dropOldest(1);
  EXPECT_EQ(buffer.length(), 2);
  // The buckets held 1, 2 and 3 bins, so dropping the oldest leaves 5. The remaining indexes move
  // down by one, and indexes taken before the drop no longer fit.
  EXPECT_EQ(buffer.binCount(), 5);
  EXPECT_EQ(buffer.timestampMsAt(0), 2000);
  EXPECT_EQ(buffer.binsAt(1), bins(3));
  buffer.dropOldest(2);
  EXPECT_TRUE(buffer.isEmpty());
  EXPECT_EQ(buffer.binCount(), 0);
}

}  // namespace
}  // namespace tarvolo
