#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/models/heatmap_color_mapper.h"
#include "features/heatmap/painters/tile_cache.h"
#include "features/heatmap/painters/tile_config.h"
#include "features/heatmap/painters/tile_manager.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvolo {
namespace {

TEST(TileKeys, QuantityKeyQuantisesToThreeDigits) {
  const struct {
    double q;
    int key;
  } cases[] = {{12345, 4123}, {0.05, -1500}, {1000, 3000}, {0, 0}, {-3, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0}};
  for (const auto &c : cases) EXPECT_EQ(quantityKey(c.q), c.key) << c.q;
}

TEST(TileKeys, KeyWritesPricesWithTwelveDigitsAndReadsBack) {
  TileConfig config;
  config.startTimeMs = 1700000000000;
  config.endTimeMs = 1700000008000;
  config.minPrice = 65000.5;
  config.maxPrice = 1e12;
  config.dataHash = 12345;
  config.binFactor = 5;
  config.quantityKey = 4123;
  EXPECT_EQ(config.key(), QStringLiteral("1700000000000|1700000008000|65000.5000000|1.00000000000e+12|12345|5|4123"));
  const auto back = TileConfig::fromKey(config.key());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, config);
  EXPECT_FALSE(TileConfig::fromKey(QStringLiteral("1|2|3|4|5|6")));
  EXPECT_FALSE(TileConfig::fromKey(QStringLiteral("1|2|x|4|5|6|7")));
  EXPECT_EQ(toPrecision12(0.0000001), QStringLiteral("1.00000000000e-7"));
  EXPECT_EQ(toPrecision12(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN"));
}

TEST(TileKeys, ColumnHashIsZeroWhenEmptyAndSamplesFiveBuckets) {
  EXPECT_EQ(columnDataHash(std::vector<HeatmapBucket>{}), 0);
  HeatmapBucket one;
  one.timestampMs = 5000;
  one.priceBins = {{10, 1.5}};
  EXPECT_EQ(columnDataHash({one}), hashFinish(hashCombine(1, bucketHash(one))));
  // Changing a bucket that is not sampled (index 1 of 10) keeps the hash.
  std::vector<HeatmapBucket> ten(10, one);
  for (int i = 0; i < 10; ++i) ten[std::size_t(i)].timestampMs = 1000 * i;
  const int before = columnDataHash(ten);
  ten[1].priceBins = {{11, 2}};
  EXPECT_EQ(columnDataHash(ten), before);
  ten[2].priceBins = {{11, 2}};
  EXPECT_NE(columnDataHash(ten), before);
}

TEST(TileGridTest, AlignedWindowsGiveTheMinimalGridAndPansKeepColumns) {
  // 31.25 ms a pixel: 8 s columns of exactly 256 px; 0.01 a pixel: rows of 2.56.
  const TileGrid grid = tileGridFor(16000, 16000 + 18750, 0.0, 3.0, 600, 300, 0.01, 1);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.columnSpanMs, 8000);
  EXPECT_EQ(grid.firstColumn, 2);
  const TileGrid one = tileGridFor(0, 8000, 0.0, 2.56, 256, 256, 0.01, 1);
  EXPECT_EQ(one.columns * one.rows, 1);
  // A pan by a second keeps the column span and the grid's place.
  const TileGrid panned = tileGridFor(17000, 17000 + 18750, 0.0, 3.0, 600, 300, 0.01, 1);
  EXPECT_EQ(panned.columnSpanMs, grid.columnSpanMs);
  EXPECT_EQ(panned.firstColumn, grid.firstColumn);
  // Nothing for an empty window or plot.
  EXPECT_TRUE(tileGridFor(0, 0, 0, 1, 600, 300, 0.01, 1).isEmpty());
  EXPECT_TRUE(tileGridFor(0, 1000, 1, 1, 600, 300, 0.01, 1).isEmpty());
  EXPECT_TRUE(tileGridFor(0, 1000, 0, 1, 0, 300, 0.01, 1).isEmpty());
}

TileConfig configAt(int i) {
  TileConfig c;
  c.startTimeMs = i * 1000;
  c.endTimeMs = i * 1000 + 1000;
  c.maxPrice = 1;
  return c;
}

TEST(TileCacheTest, EvictsTheLeastRecentlyUsedAndKeepsDrawnImagesAlive) {
  TileCache cache;
  QImage first(4, 4, QImage::Format_ARGB32);
  first.fill(Qt::red);
  const QImage drawn = first;  // the visible list's own reference
  cache.put(configAt(0), first);
  for (int i = 1; i < 100; ++i) cache.put(configAt(i), QImage(4, 4, QImage::Format_ARGB32));
  ASSERT_TRUE(cache.get(configAt(0)));  // now the most recently used
  cache.put(configAt(100), QImage(4, 4, QImage::Format_ARGB32));
  EXPECT_EQ(cache.size(), 100);
  EXPECT_TRUE(cache.contains(configAt(0).key()));
  EXPECT_FALSE(cache.contains(configAt(1).key()));  // the least recently used went
  // Replacing a key keeps one entry.
  cache.put(configAt(0), QImage(2, 2, QImage::Format_ARGB32));
  EXPECT_EQ(cache.size(), 100);
  cache.clear();
  EXPECT_EQ(drawn.pixel(0, 0), QColor(Qt::red).rgba());  // cleared, still drawable
  // removeRange takes the tiles touching the range.
  for (int i = 0; i < 5; ++i) cache.put(configAt(i), QImage(2, 2, QImage::Format_ARGB32));
  EXPECT_EQ(cache.removeRange(2000, 2000).size(), 2u);  // tiles 1 and 2 touch 2000
  EXPECT_EQ(cache.size(), 3);
}

// A tile manager over a data manager with one live book; requests are kept
// instead of rendered, so replies come when the test hands them in.
class TileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
    connector->adoptSymbol(QStringLiteral("TEST"), ExchangeSymbolInfo{QStringLiteral("TEST"), 1.0, 1.0});
    data = std::make_unique<HeatmapDataManager>(connector.get());
    data->setClock([this] { return now; });
    data->start();
    OrderbookSnapshot s;
    s.receivedAtMs = now;
    s.bids = {{99, 1}, {98, 2}};
    s.asks = {{101, 3}};
    data->onSnapshot(s);
    for (int i = 0; i < 20; ++i) {
      now += 1000;
      data->tick();
    }
    manager = std::make_unique<TileManager>(&HeatmapColorMapper::classic(), data.get());
    manager->setSubmitter([this](TileRenderRequest r) { requests.push_back(std::move(r)); });
    manager->setOnTilesUpdated([this] { ++updates; });
  }
  void TearDown() override {
    manager.reset();
    data->dispose();
  }
  void lay(std::int64_t end, bool live = false) { manager->updateViewport(end - 18750, end, 0, 300, 600, 300, live); }
  // Answers every request, then lays the next second while following the
  // live edge: only the newest column may be asked for.
  void answerAllAndExpectTheNextSecondToAskOnlyTheNewestColumn() {
    for (const TileRenderRequest &r : requests) manager->handleReply(replyFor(r));
    requests.clear();
    // A new second: the newest column's data changed, and the colour scale may have too.
    now += 1000;
    data->tick();
    QCoreApplication::sendPostedEvents();
    lay(now, true);
    const std::int64_t newest = newestColumnStart();
    for (const TileRenderRequest &r : requests) EXPECT_EQ(r.startTimeMs, newest);
  }
  std::int64_t newestColumnStart() const {
    std::int64_t newest = 0;
    for (const CachedTile &tile : manager->visibleTiles()) newest = std::max(newest, tile.config.startTimeMs);
    return newest;
  }
  static TileRenderReply replyFor(const TileRenderRequest &r) {
    TileRenderReply reply;
    reply.key = r.key;
    reply.pixels = QByteArray(r.width * r.height * 4, char(0x40));
    return reply;
  }

  std::int64_t now = 1700000000000;
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> data;
  std::unique_ptr<TileManager> manager;
  std::vector<TileRenderRequest> requests;
  int updates = 0;
};

TEST_F(TileManagerTest, RequestsEachMissingTileOnceAndServesRepliesFromTheCache) {
  lay(now);
  const std::size_t visible = manager->visibleTiles().size();
  ASSERT_GT(visible, 0u);
  EXPECT_EQ(requests.size(), visible);
  EXPECT_EQ(manager->stats().misses, int(visible));
  lay(now);  // same window while in flight: no second request
  EXPECT_EQ(requests.size(), visible);
  for (const TileRenderRequest &r : requests) manager->handleReply(replyFor(r));
  EXPECT_GE(updates, 1);
  EXPECT_EQ(manager->pendingCount(), 0);
  EXPECT_EQ(manager->stats().rendered, int(visible));
  for (const CachedTile &tile : manager->visibleTiles()) EXPECT_FALSE(tile.placeholder);
  const int hitsBefore = manager->stats().hits;
  lay(now);
  EXPECT_EQ(manager->stats().hits, hitsBefore + int(visible));
  EXPECT_EQ(requests.size(), visible);
  // The buckets travel with only the bins of their tile's price span.
  bool someBins = false;
  for (const TileRenderRequest &r : requests)
    for (const TileBucketData &b : r.buckets)
      for (const BinQuantity &bin : b.priceBins) {
        someBins = true;
        EXPECT_GE(bin.bin, std::floor(r.minPrice) - 1);
        EXPECT_LE(bin.bin, std::ceil(r.maxPrice) + 1);
      }
  EXPECT_TRUE(someBins);
}

TEST_F(TileManagerTest, RepliesReplaceTheirPlacesWhenTheRowBoundsAreNotExactInBinary) {
  // A 0.1 tick makes rows of 25.6 and bounds such as 132 x 25.6, which the
  // twelve digits of a key do not give back bit for bit.
  BackendHeatmapConnector fine(QStringLiteral("perp"));
  fine.adoptSymbol(QStringLiteral("ETH"), ExchangeSymbolInfo{QStringLiteral("ETH"), 0.1, 0.001});
  HeatmapDataManager book(&fine);
  book.setClock([this] { return now; });
  book.start();
  OrderbookSnapshot s;
  s.receivedAtMs = now;
  s.bids = {{3399.9, 1}, {3390.0, 2}};
  s.asks = {{3400.1, 3}};
  book.onSnapshot(s);
  for (int i = 0; i < 5; ++i) {
    now += 1000;
    book.tick();
  }
  TileManager tiles(&HeatmapColorMapper::classic(), &book);
  std::vector<TileRenderRequest> asked;
  tiles.setSubmitter([&asked](TileRenderRequest r) { asked.push_back(std::move(r)); });
  tiles.updateViewport(now - 18750, now, 3383, 3418, 300, 530);
  ASSERT_FALSE(asked.empty());
  for (const TileRenderRequest &r : asked) tiles.handleReply(replyFor(r));
  for (const CachedTile &tile : tiles.visibleTiles()) EXPECT_FALSE(tile.placeholder) << tile.config.key().toStdString();
  book.dispose();
}

TEST_F(TileManagerTest, AReplyForATileNoLongerVisibleIsCachedWithoutARepaint) {
  lay(now);
  const TileRenderRequest first = requests.front();
  lay(now - 3600000);  // somewhere else entirely
  manager->handleReply(replyFor(first));
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(manager->cache().contains(first.key.mid(first.key.indexOf(QLatin1Char('#')) + 1)));
}

TEST_F(TileManagerTest, ASchemeChangeDropsRepliesPaintedWithTheOldScheme) {
  lay(now);
  const std::vector<TileRenderRequest> old = requests;
  manager->setColorMapper(&HeatmapColorMapper::classic());  // the same scheme: nothing happens
  EXPECT_EQ(manager->pendingCount(), int(old.size()));
  manager->setColorMapper(&HeatmapColorMapper::grayscale());
  EXPECT_EQ(manager->pendingCount(), 0);
  for (const TileRenderRequest &r : old) manager->handleReply(replyFor(r));
  EXPECT_EQ(manager->cache().size(), 0);
  requests.clear();
  lay(now);
  EXPECT_EQ(requests.size(), old.size());  // asked for again in the new colours
  EXPECT_EQ(requests.front().minColor, HeatmapColorMapper::grayscale().lowColor);
}

TEST_F(TileManagerTest, FollowingLiveAsksOnlyForTheNewestColumnAndKeepsOldImagesShown) {
  lay(now, true);
  answerAllAndExpectTheNextSecondToAskOnlyTheNewestColumn();
  // No tile shows the placeholder: unready places keep their last image.
  for (const CachedTile &tile : manager->visibleTiles())
    EXPECT_NE(tile.image.cacheKey(), TileManager::placeholderImage().cacheKey());
}

// While following the live edge a new scheme repaints every place, not only
// the newest column; the old pictures stay until theirs arrive.
TEST_F(TileManagerTest, ASchemeChangeWhileLiveAsksForEveryPlaceAgain) {
  lay(now, true);
  for (const TileRenderRequest &r : requests) manager->handleReply(replyFor(r));
  const std::size_t places = manager->visibleTiles().size();
  ASSERT_GT(places, 2u);
  requests.clear();
  manager->setColorMapper(&HeatmapColorMapper::cyanMagenta());
  lay(now, true);
  EXPECT_EQ(requests.size(), places);
  for (const CachedTile &tile : manager->visibleTiles())
    EXPECT_NE(tile.image.cacheKey(), TileManager::placeholderImage().cacheKey());
  for (const TileRenderRequest &r : requests) EXPECT_EQ(r.maxColor, HeatmapColorMapper::cyanMagenta().highColor);
  // Once repainted, a new second asks only for the newest column again.
  answerAllAndExpectTheNextSecondToAskOnlyTheNewestColumn();
}

TEST_F(TileManagerTest, PlacesWithNothingToShowAtTheLiveEdgeOrWithoutDataArePaintedAtOnce) {
  // A column that has just begun at the live edge: its tiles come at once.
  const std::int64_t span = 8000;  // the column span of an 18.75 s window on 600 px
  const std::int64_t boundary = (now / span + 1) * span;
  while (now < boundary + 1500) {
    now += 1000;
    data->tick();
  }
  QCoreApplication::sendPostedEvents();
  lay(now, true);
  const std::int64_t newest = newestColumnStart();
  ASSERT_EQ(newest, boundary);
  for (const TileRenderRequest &r : requests) EXPECT_LT(r.startTimeMs, newest);
  for (const CachedTile &tile : manager->visibleTiles())
    if (tile.config.startTimeMs == newest) {
      EXPECT_NE(tile.image.cacheKey(), TileManager::placeholderImage().cacheKey());
      EXPECT_FALSE(tile.placeholder);
    }
  // A window without a bucket asks for nothing and shows the background.
  requests.clear();
  lay(now + 3600000);
  EXPECT_TRUE(requests.empty());
  for (const CachedTile &tile : manager->visibleTiles())
    EXPECT_EQ(tile.image.cacheKey(), TileManager::emptyTileImage().cacheKey());
}

TEST_F(TileManagerTest, AFailedTileIsCachedAsTheErrorTileAndDisposeStopsEverything) {
  lay(now);
  TileRenderReply failed;
  failed.key = requests.front().key;
  failed.error = QStringLiteral("bad bucket");
  manager->handleReply(failed);
  EXPECT_EQ(manager->cache().size(), 1);
  manager->dispose();
  EXPECT_TRUE(manager->visibleTiles().empty());
  requests.clear();
  lay(now);
  EXPECT_TRUE(requests.empty());
}

// The real thread end to end: tiles arrive and replace their placeholders.
TEST_F(TileManagerTest, TheRasterizerThreadPaintsTheVisibleTiles) {
  auto threaded = std::make_unique<TileManager>(&HeatmapColorMapper::classic(), data.get());
  int tilesUpdated = 0;
  threaded->setOnTilesUpdated([&] { ++tilesUpdated; });
  threaded->updateViewport(now - 18750, now, 0, 300, 600, 300);
  const std::size_t visible = threaded->visibleTiles().size();
  ASSERT_TRUE(testing::spinUntil([&] { return threaded->stats().rendered == int(visible); }, 5000));
  EXPECT_GE(tilesUpdated, 1);
  for (const CachedTile &tile : threaded->visibleTiles()) EXPECT_FALSE(tile.placeholder);
}

}  // namespace
}  // namespace tarvolo
