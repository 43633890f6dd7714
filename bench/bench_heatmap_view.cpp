// The heatmap view and the derivatives dashboard. Figures, each next to its
// target (printed only, never asserted):
//   BM_LiveChartFiveMinutes   five simulated minutes of a live chart at 1200 x 700:
//                             paint p99 (<= 8 ms), UI time per second (<= 50 ms),
//                             placeholders shown after the first second (0);
//                             beside each wall time the UI thread's own CPU time
//                             (the wall time on a busy machine includes waiting
//                             for a core)
//   BM_LiveChartTenTimesStream the stream at ten times the demo's rate for a minute:
//                             UI busy per second (<= 250 ms) and the longest
//                             turn (<= 50 ms): the window stays responsive
//   BM_WheelOverTenHours      600 wheel steps over ten hours of history, 1 h window:
//                             refresh p99 (<= 8 ms)
//   BM_DerivativesLiveFrame   one live frame at 1,800 snapshots and 6 exchanges:
//                             history append, all panels' rows and their
//                             repaint at 560 px wide (< 4 ms); /0 every frame
//                             repeats the figures (the rows' pictures are
//                             copied), /1 every figure and mini line moves
//                             each frame (every row is drawn anew)
#include "support/heatmap_frames.h"
#include "support/widget_bench_main.h"
#include "features/derivatives/blocs/derivatives_cubit.h"
#include "features/derivatives/widgets/derivatives_panels.h"
#include "features/heatmap/connectors/backend_heatmap_connector.h"
#include "features/heatmap/painters/tile_manager.h"
#include "features/heatmap/services/heatmap_data_manager.h"
#include "features/heatmap/widgets/heatmap_chart.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace {

using namespace tarvolo;

constexpr std::int64_t kStart = 1700000000000;

// The calling thread's own CPU time: what the work costs, without the time
// the thread waited for a core on a busy machine.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs what the event loop has to run now, as a turn of a running loop does
// (events posted while handling events included).
void drainEvents() {
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * double(values.size())))];
}

struct Book {
  std::int64_t now = kStart;
  std::unique_ptr<BackendHeatmapConnector> connector;
  std::unique_ptr<HeatmapDataManager> data;
  std::mt19937 random{7};

  explicit Book(int levels, HeatmapConfig config = {}) {
    connector = std::make_unique<BackendHeatmapConnector>(QStringLiteral("perp"));
    connector->adoptSymbol(QStringLiteral("BTCUSDT"), ExchangeSymbolInfo{QStringLiteral("BTCUSDT"), 0.1, 0.001});
    data = std::make_unique<HeatmapDataManager>(connector.get(), config);
    data->setClock([this] { return now; });
    data->setSnapshotRequester([] {});
    data->start();
    OrderbookSnapshot s;
    s.receivedAtMs = now;
    for (int i = 0; i < levels; ++i) {
      s.bids.push_back({97000.0 - 0.5 * i, 1.0 + (i % 17)});
      s.asks.push_back({97000.5 + 0.5 * i, 1.0 + (i % 13)});
    }
    data->onSnapshot(s);
  }
  ~Book() { data->dispose(); }
  void second() {
    std::uniform_real_distribution<double> price(96990, 97010);
    for (int i = 0; i < 5; ++i)
      data->onTrade(TradeEvent{QStringLiteral("BTCUSDT"), price(random), 0.5, now + 100 * i, i % 2 == 0});
    now += 1000;
    data->tick();
  }
};

// A live chart at 1200 x 700 over a book of `levels` levels a side, as it
// first shows: laid out, its first tiles asked for and painted.
struct LiveChart {
  Book book;
  HeatmapChart chart;
  QImage frame{1200, 700, QImage::Format_ARGB32_Premultiplied};

  explicit LiveChart(int levels) : book(levels), chart(book.data.get(), HeatmapChartOptions{}) {
    chart.setClock([this] { return book.now; });
    chart.resize(1200, 700);
    paint();
    drainEvents();
  }
  void paint() {
    QPainter p(&frame);
    chart.render(&p);
  }
};

void BM_LiveChartFiveMinutes(benchmark::State &state) {
  for (auto _ : state) {
    LiveChart live(600);
    Book &book = live.book;
    HeatmapChart &chart = live.chart;
    QThread::msleep(20);
    drainEvents();
    std::vector<double> paints, paintsCpu;
    double uiMs = 0, uiCpuMs = 0;
    int placeholders = 0;
    for (int s = 0; s < 300; ++s) {
      QElapsedTimer turn;
      turn.start();
      double cpu = threadCpuMs();
      book.second();
      drainEvents();  // bucket events, one refresh
      uiMs += double(turn.nsecsElapsed()) / 1e6;
      uiCpuMs += threadCpuMs() - cpu;
      // The rasterizer answers in the background meanwhile (a frame's worth).
      QThread::msleep(4);
      turn.restart();
      cpu = threadCpuMs();
      drainEvents();
      uiMs += double(turn.nsecsElapsed()) / 1e6;
      uiCpuMs += threadCpuMs() - cpu;
      QElapsedTimer paint;
      paint.start();
      cpu = threadCpuMs();
      live.paint();
      const double ms = double(paint.nsecsElapsed()) / 1e6;
      const double cpuMs = threadCpuMs() - cpu;
      paints.push_back(ms);
      paintsCpu.push_back(cpuMs);
      uiMs += ms;
      uiCpuMs += cpuMs;
      for (const CachedTile &tile : chart.tileManager()->visibleTiles())
        placeholders += tile.image.cacheKey() == TileManager::placeholderImage().cacheKey() ? 1 : 0;
    }
    state.counters["paint_p99_ms"] = percentile(paints, 0.99);
    state.counters["paint_p50_ms"] = percentile(paints, 0.5);
    state.counters["paint_cpu_p99_ms"] = percentile(paintsCpu, 0.99);
    state.counters["ui_ms_per_s"] = uiMs / 300.0;
    state.counters["ui_cpu_ms_per_s"] = uiCpuMs / 300.0;
    state.counters["placeholders"] = placeholders;
    state.counters["tile_requests"] = double(chart.tileManager()->requestsSent());
  }
}
BENCHMARK(BM_LiveChartFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The stream at ten times the demo's rate: 100 depth frames (through the
// connector's parse path, each its own turn of the loop, as the socket hands
// them over) and 50 trades a second, for one simulated minute, with the
// chart refreshing and painting as it does live. Responsive: the UI thread
// busy for at most a quarter of each second and no turn over 50 ms.
void BM_LiveChartTenTimesStream(benchmark::State &state) {
  for (auto _ : state) {
    LiveChart live(2000);
    Book &book = live.book;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> price(96990, 97010);
    std::vector<double> busyPerSecond;
    double longestTurn = 0;
    const auto turn = [&](auto &&work) {
      QElapsedTimer t;
      t.start();
      work();
      const double ms = double(t.nsecsElapsed()) / 1e6;
      longestTurn = std::max(longestTurn, ms);
      return ms;
    };
    for (int s = 0; s < 60; ++s) {
      double busy = 0;
      for (int i = 0; i < 100; ++i) {
        const std::int64_t at = book.now + 10 * i;
        const QString text = bench::heatmapDeltaFrame(0, at, random);
        busy += turn([&] {
          book.connector->handleTextFrame(text);
          if (i % 2 == 0)
            book.data->onTrade(TradeEvent{QStringLiteral("BTCUSDT"), price(random), 0.5, at, i % 4 == 0});
          QCoreApplication::processEvents();
        });
      }
      book.now += 1000;
      busy += turn([&] {
        book.data->tick();
        drainEvents();
      });
      QThread::msleep(4);
      busy += turn([&] {
        drainEvents();
        live.paint();
      });
      busyPerSecond.push_back(busy);
    }
    state.counters["busy_ms_per_s_p99"] = percentile(busyPerSecond, 0.99);
    state.counters["busy_ms_per_s_p50"] = percentile(busyPerSecond, 0.5);
    state.counters["longest_turn_ms"] = longestTurn;
  }
}
BENCHMARK(BM_LiveChartTenTimesStream)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WheelOverTenHours(benchmark::State &state) {
  HeatmapConfig config;
  config.maxBins = 8000000;
  Book book(100, config);
  for (int s = 0; s < 36000; ++s) {
    book.now += 1000;
    book.data->tick();
  }
  QCoreApplication::processEvents();
  HeatmapChart chart(book.data.get(), HeatmapChartOptions{});
  chart.setClock([&] { return book.now; });
  chart.resize(1200, 700);
  QCoreApplication::processEvents();
  chart.setWindow(book.now - 3600000, book.now, 96900, 97100);
  for (auto _ : state) {
    std::vector<double> refreshes, refreshesCpu;
    for (int i = 0; i < 600; ++i) {
      QElapsedTimer t;
      t.start();
      const double cpu = threadCpuMs();
      chart.wheelAt(QPointF(80 + 560, 335), i % 2 == 0 ? -120 : 120, (i / 2) % 3 == 1, (i / 2) % 3 == 2);
      refreshesCpu.push_back(threadCpuMs() - cpu);
      refreshes.push_back(double(t.nsecsElapsed()) / 1e6);
      if (i % 50 == 0) QCoreApplication::processEvents();
    }
    state.counters["refresh_p99_ms"] = percentile(refreshes, 0.99);
    state.counters["refresh_p50_ms"] = percentile(refreshes, 0.5);
    state.counters["refresh_cpu_p99_ms"] = percentile(refreshesCpu, 0.99);
  }
}
BENCHMARK(BM_WheelOverTenHours)->Unit(benchmark::kMillisecond)->Iterations(1);

// With `moving`, every figure follows the time, so each frame changes every
// text and every mini line.
DerivativesSnapshot derivativesSnapshot(std::int64_t ts, int exchanges, bool moving = false) {
  DerivativesSnapshot s;
  s.ts = ts;
  s.spotIndex = 97000;
  for (int i = 0; i < exchanges; ++i) {
    const double wave = moving ? std::sin(double(ts) / 7000.0 + i) : 0.0;
    DerivativesExchangeSnapshot e;
    e.id = QStringLiteral("venue%1").arg(i);
    e.name = e.id;
    e.fundingRate = 0.0001 * (i + 1) * (1 + 0.5 * wave);
    e.openInterestUsd = 1e9 * (i + 1) * (1 + 0.1 * wave);
    e.basis = 0.0003 * (1 + wave);
    e.spd = 0.1 + 0.05 * wave;
    e.liquidity = DerivativesLiquidity{1e6 * (1 + 0.2 * wave), 2e6, 4e6, 0.1};
    e.dominance = DerivativesDominance{0.2, 0.2, 30, true};
    s.exchanges.push_back(e);
  }
  s.liquidation = DerivativesLiquidation{};
  for (int i = 0; i < 60; ++i) s.liquidation->bins.push_back({96000.0 + 30 * i, double(i % 7)});
  s.liquidation->clusters = {{98000, QStringLiteral("short"), 80}, {96000, QStringLiteral("long"), 60}};
  return s;
}

void BM_DerivativesLiveFrame(benchmark::State &state) {
  std::vector<DerivativesSnapshot> initial;
  const bool moving = state.range(0) != 0;
  for (int i = 0; i < 1800; ++i) initial.push_back(derivativesSnapshot(kStart + 5000 * i, 6, moving));
  DerivativesHistory history(std::move(initial));
  QWidget host;
  FundingOiPanel funding(&host);
  SpotPerpDivergencePanel divergence(&host);
  LiquidityPanel liquidity(&host);
  LiquidationPanel liquidation(&host);
  ExchangeDominanceBar dominance(&host);
  // The panels as the wide layout shows them: a column of 560 px.
  const std::array<DerivativesPanel *, 5> panels{&dominance, &funding, &divergence, &liquidity, &liquidation};
  const auto layOut = [&] {
    for (DerivativesPanel *panel : panels) panel->resize(560, panel->heightForWidth(560));
  };
  const DerivativesSnapshot first = derivativesSnapshot(kStart + 5000 * 1800, 6, moving);
  dominance.setData(first.exchanges, first.aggregates.dominanceLiquidityMode);
  funding.setData(first, history);
  divergence.setData(first, history);
  liquidity.setData(first, std::nullopt);
  liquidation.setData(first.liquidation, std::nullopt, std::nullopt);
  layOut();
  QImage frame(560, 2400, QImage::Format_ARGB32_Premultiplied);
  std::int64_t ts = kStart + 5000 * 1800;
  double rowsCpuMs = 0, paintCpuMs = 0;
  for (auto _ : state) {
    double cpu = threadCpuMs();
    const DerivativesSnapshot live = derivativesSnapshot(ts += 1000, 6, moving);
    history = history.appended(DerivativesCubit::historyEntry(live));
    dominance.setData(live.exchanges, live.aggregates.dominanceLiquidityMode);
    funding.setData(live, history);
    divergence.setData(live, history);
    liquidity.setData(live, std::nullopt);
    liquidation.setData(live.liquidation, std::nullopt, std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The repaint the frame asks for: every panel, as the column shows them.
    layOut();
    rowsCpuMs += threadCpuMs() - cpu;
    cpu = threadCpuMs();
    QPainter p(&frame);
    int y = 0;
    for (DerivativesPanel *panel : panels) {
      panel->render(&p, QPoint(0, y), QRegion(), QWidget::RenderFlags());
      y += panel->height();
    }
    p.end();
    paintCpuMs += threadCpuMs() - cpu;
  }
  state.counters["rows_cpu_ms"] = benchmark::Counter(rowsCpuMs, benchmark::Counter::kAvgIterations);
  state.counters["paint_cpu_ms"] = benchmark::Counter(paintCpuMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DerivativesLiveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
