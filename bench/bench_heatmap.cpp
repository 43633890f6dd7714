// The heatmap engine's hot paths. Figures, each next to its target (printed
// only, never asserted):
//   BM_BookLevelUpdates       level updates applied to a 2,000-level book (>= 2M/s)
//   BM_DeltaFramesWithParse   perpetual delta frames, text to book (>= 50k frames/s)
//   BM_BucketClose            closing one second of a 2,000-level book (<= 0.5 ms)
//   BM_CompactionPass         one compaction pass over 5M stored bins (<= 60 ms), and
//                             its largest slice on the event loop
//   BM_Tile256 / BM_Memset256KB  one 256 x 256 tile against a 256 KB memset (within 3x)
//   BM_Tile256Dense           a dense tile: 60 buckets x 2,000 bins, every bin in
//                             its price span (about eight bins per pixel row),
//                             against a floor pass in the same run that reads
//                             the tile's 120,000 bins and writes its 256 KB of
//                             pixels (within 2x; counters floor_us, ratio)
//   BM_TenHoursAt2500Bins     ten simulated hours at 2,500 bins per second: passes,
//                             the longest stall of the event loop, buckets kept
#include "support/heatmap_frames.h"
#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/engine/bucket_compactor.h"
#include "features/heatmap/engine/orderbook_state.h"
#include "features/heatmap/engine/tile_rasterizer.h"
#include "features/heatmap/services/heatmap_data_manager.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace tarvolo;

const ExchangeSymbolInfo kBtc{QStringLiteral("BTCUSDT"), 0.1, 0.001};
constexpr std::int64_t kStart = 1700000000000;

// A book of `levels` per side around 97000, one level per tick.
OrderbookSnapshot bookSnapshot(int levels, double mid = 97000.0) {
  OrderbookSnapshot s;
  for (int i = 1; i <= levels; ++i) {
    s.bids.push_back({mid - i * 0.1, 1.0 + (i % 17)});
    s.asks.push_back({mid + i * 0.1, 1.0 + (i % 13)});
  }
  return s;
}

// Level changes as a live book sees them: mostly size changes near the touch,
// some levels coming and going.
std::vector<std::pair<bool, PriceLevel>> levelUpdates(int count, int levels) {
  std::mt19937 random(7);
  std::geometric_distribution<int> distance(0.02);
  std::uniform_real_distribution<double> size(0.0, 20.0);
  std::vector<std::pair<bool, PriceLevel>> updates;
  updates.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool bid = (random() & 1) != 0;
    const int d = 1 + std::min(distance(random), levels - 1);
    const double price = bid ? 97000.0 - d * 0.1 : 97000.0 + d * 0.1;
    // One in ten removes the level, which a later update puts back.
    updates.push_back({bid, {price, random() % 10 == 0 ? 0.0 : size(random)}});
  }
  return updates;
}

void BM_BookLevelUpdates(benchmark::State &state) {
  OrderbookState book(kBtc);
  book.applySnapshot(bookSnapshot(2000));
  const auto updates = levelUpdates(1 << 16, 2000);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto &[bid, level] = updates[i++ & (updates.size() - 1)];
    if (bid) {
      book.setBid(level.price, level.quantity);
    } else {
      book.setAsk(level.price, level.quantity);
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["levels"] = static_cast<double>(book.levelCount());
}
BENCHMARK(BM_BookLevelUpdates);

void BM_DeltaFramesWithParse(benchmark::State &state) {
  BackendHeatmapConnector connector(QStringLiteral("perp"));
  connector.adoptSymbol(QStringLiteral("BTCUSDT"), kBtc);
  HeatmapDataManager manager(&connector);
  manager.start();
  manager.onSnapshot(bookSnapshot(2000));
  std::mt19937 random(3);
  std::vector<QString> frames;
  for (int i = 0; i < 4096; ++i) frames.push_back(bench::heatmapDeltaFrame(0, kStart + i, random));  // ids 0: unchecked
  std::size_t i = 0;
  for (auto _ : state) {
    connector.handleTextFrame(frames[i++ & 4095]);
    if ((i & 255) == 0) QCoreApplication::sendPostedEvents();  // deliver to the data manager
  }
  QCoreApplication::sendPostedEvents();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * frames[0].size());
}
BENCHMARK(BM_DeltaFramesWithParse);

void BM_BucketClose(benchmark::State &state) {
  BackendHeatmapConnector connector(QStringLiteral("perp"));
  connector.adoptSymbol(QStringLiteral("BTCUSDT"), kBtc);
  HeatmapDataManager manager(&connector);
  std::int64_t now = kStart;
  manager.setClock([&] { return now; });
  manager.onSnapshot(bookSnapshot(1000));  // 2,000 levels in all
  OrderbookDelta delta;
  std::int64_t t = kStart;
  for (auto _ : state) {
    if (manager.buffer().freeBinSlots() < 4000) {
      state.PauseTiming();
      manager.reset();
      manager.onSnapshot(bookSnapshot(1000));
      state.ResumeTiming();
    }
    t += 1000;
    now = t;  // the clock follows the stream (times far ahead of it are not believed)
    delta.eventTimeMs = t;
    manager.onDelta(delta);  // closes the previous second
    QCoreApplication::sendPostedEvents();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BucketClose)->Unit(benchmark::kMicrosecond);

// 2,500 one-second buckets of 2,000 bins (5M bins), ending now.
TypedBucketBuffer fullBuffer(std::int64_t now) {
  TypedBucketBuffer buffer;
  BinQuantities bins(2000);
  for (int b = 0; b < 2500; ++b) {
    for (int k = 0; k < 2000; ++k) bins[static_cast<std::size_t>(k)] = {970000 - 1000 + k + (b % 50), 1.0 + ((k + b) % 31)};
    buffer.append(now - (2500 - b) * 1000LL, 1000, 97000.0, 96999.9, 97000.1, bins);
  }
  return buffer;
}

void BM_CompactionPass(benchmark::State &state) {
  const std::int64_t now = kStart + 10'000'000;
  const TypedBucketBuffer source = fullBuffer(now);
  const BucketCompactor::BubbleMap bubbles;
  auto spare = std::make_unique<TypedBucketBuffer>();
  double longestSliceMs = 0;
  int outBuckets = 0;
  for (auto _ : state) {
    BucketCompactor pass(source, std::move(spare), RetentionConfig::standard(), kBtc, now, 36'000'000);
    if (state.range(0) == 0) {
      pass.step(bubbles, INT32_MAX);
    } else {
      QElapsedTimer slice;
      bool done = false;
      while (!done) {
        slice.start();
        done = pass.step(bubbles, static_cast<int>(state.range(0)));
        longestSliceMs = std::max(longestSliceMs, slice.nsecsElapsed() / 1e6);
      }
    }
    // The result is not swapped in: the same source serves every run.
    outBuckets = pass.readIndex();
    state.PauseTiming();
    spare = std::make_unique<TypedBucketBuffer>(source.bucketCapacity(), source.binCapacity());
    state.ResumeTiming();
  }
  state.counters["bins"] = static_cast<double>(source.binCount());
  state.counters["longestSliceMs"] = longestSliceMs;
  state.counters["bucketsRead"] = outBuckets;
}
BENCHMARK(BM_CompactionPass)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

TileRenderRequest typicalTile() {
  // A tile of 60 one-second buckets of 2,000 bins, 128 of them inside its price span.
  TileRenderRequest r;
  r.key = QStringLiteral("bench");
  r.startTimeMs = kStart;
  r.endTimeMs = kStart + 60000;
  r.tickSize = 0.1;
  r.minPrice = 97000.0 - 6.4;
  r.maxPrice = 97000.0 + 6.4;
  r.maxQuantity = 30;
  r.minColor = 0xFF1A3A6E;
  r.maxColor = 0xFFFF4444;
  for (int b = 0; b < 60; ++b) {
    TileBucketData bucket;
    bucket.timestampMs = kStart + b * 1000LL;
    bucket.durationMs = 1000;
    for (int k = 0; k < 2000; ++k) bucket.priceBins.push_back({970000 - 1000 + k, 1.0 + ((k + b) % 31)});
    r.buckets.push_back(std::move(bucket));
  }
  return r;
}

void BM_Tile256(benchmark::State &state) {
  const TileRenderRequest request = typicalTile();
  for (auto _ : state) {
    QByteArray pixels = rasterizeTile(request);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
}
BENCHMARK(BM_Tile256)->Unit(benchmark::kMicrosecond);

// The same tile with nothing to paint: the fill alone.
void BM_Tile256BackgroundOnly(benchmark::State &state) {
  TileRenderRequest request = typicalTile();
  request.maxQuantity = 0;
  for (auto _ : state) {
    QByteArray pixels = rasterizeTile(request);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
}
BENCHMARK(BM_Tile256BackgroundOnly)->Unit(benchmark::kMicrosecond);

void BM_Memset256KB(benchmark::State &state) {
  for (auto _ : state) {
    QByteArray bytes(256 * 256 * 4, Qt::Uninitialized);
    std::memset(bytes.data(), 0x0B, static_cast<std::size_t>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
}
BENCHMARK(BM_Memset256KB)->Unit(benchmark::kMicrosecond);

// 60 one-second buckets of 2,000 bins each, all inside the tile's price span
// (2,000 ticks over 256 rows), with quantities of three decimals that rarely
// repeat from one bin to the next, as a live book rests them.
TileRenderRequest denseTile() {
  TileRenderRequest r = typicalTile();
  r.minPrice = 96900.0;
  r.maxPrice = 97100.0;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> milli(1, 30000);
  for (TileBucketData &bucket : r.buckets) {
    for (BinQuantity &bin : bucket.priceBins) bin.quantity = milli(random) / 1000.0;
  }
  return r;
}

// The memory traffic a tile cannot avoid: every bin read once, every pixel
// written once.
double denseFloorPass(const TileRenderRequest &r) {
  QByteArray bytes(static_cast<qsizetype>(r.width) * r.height * 4, Qt::Uninitialized);
  double sum = 0;
  std::int64_t bins = 0;
  for (const TileBucketData &bucket : r.buckets) {
    for (const BinQuantity &bin : bucket.priceBins) {
      sum += bin.quantity;
      bins += bin.bin;
    }
  }
  std::memset(bytes.data(), static_cast<int>(bins & 0x7F), static_cast<std::size_t>(bytes.size()));
  benchmark::DoNotOptimize(bytes.data());
  return sum;
}

// The thread's CPU time, in µs: a loaded machine stretches the wall time of
// either pass by whatever else runs, not their CPU time.
double threadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The tile and the floor pass in turn, each timed by the thread's CPU time
// (tile_us, floor_us, ratio) and by the clock (the *_wall_us counters).
void BM_Tile256Dense(benchmark::State &state) {
  const TileRenderRequest request = denseTile();
  double tileCpu = 0, floorCpu = 0, tileWall = 0, floorWall = 0;
  QElapsedTimer timer;
  for (auto _ : state) {
    double cpu = threadCpuUs();
    timer.start();
    QByteArray pixels = rasterizeTile(request);
    benchmark::DoNotOptimize(pixels.data());
    tileWall += double(timer.nsecsElapsed()) / 1e3;
    tileCpu += threadCpuUs() - cpu;
    cpu = threadCpuUs();
    timer.start();
    benchmark::DoNotOptimize(denseFloorPass(request));
    floorWall += double(timer.nsecsElapsed()) / 1e3;
    floorCpu += threadCpuUs() - cpu;
  }
  const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["tile_us"] = tileCpu / n;
  state.counters["floor_us"] = floorCpu / n;
  state.counters["ratio"] = floorCpu > 0 ? tileCpu / floorCpu : 0;
  state.counters["tile_wall_us"] = tileWall / n;
  state.counters["floor_wall_us"] = floorWall / n;
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 4);
}
BENCHMARK(BM_Tile256Dense)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TenHoursAt2500Bins(benchmark::State &state) {
  for (auto _ : state) {
    BackendHeatmapConnector connector(QStringLiteral("perp"));
    connector.adoptSymbol(QStringLiteral("BTCUSDT"), kBtc);
    HeatmapDataManager manager(&connector);
    std::int64_t now = kStart;
    manager.setClock([&] { return now; });
    manager.onSnapshot(bookSnapshot(1250));  // 2,500 bins a second
    std::mt19937 random(11);
    OrderbookDelta delta;
    double longestCloseMs = 0;
    double longestSliceMs = 0;
    QElapsedTimer stall;
    for (int second = 1; second <= 36000; ++second) {
      now = kStart + second * 1000LL;
      // The book drifts a little, so that old seconds differ from new ones.
      const double shift = (static_cast<int>(random() % 3) - 1) * 0.1;
      delta.eventTimeMs = now;
      delta.bids = {{97000.0 - 0.1 + shift, 5.0}};
      delta.asks = {{97000.0 + 0.1 + shift, 5.0}};
      stall.start();
      manager.onDelta(delta);
      QCoreApplication::sendPostedEvents();
      longestCloseMs = std::max(longestCloseMs, stall.nsecsElapsed() / 1e6);
      // Compaction slices run between events, one per turn of the loop.
      while (manager.isCompacting()) {
        stall.start();
        QCoreApplication::processEvents();
        longestSliceMs = std::max(longestSliceMs, stall.nsecsElapsed() / 1e6);
      }
    }
    state.counters["passes"] = manager.compactionCount();
    state.counters["longestCloseMs"] = longestCloseMs;
    state.counters["longestSliceMs"] = longestSliceMs;
    state.counters["buckets"] = manager.bucketCount();
    state.counters["binsM"] = manager.buffer().binCount() / 1e6;
  }
}
BENCHMARK(BM_TenHoursAt2500Bins)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
