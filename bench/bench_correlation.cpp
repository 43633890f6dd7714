// The pattern search's derived data (app/features/correlation):
//   - one partial update at 10 to 10,000 correlations of ten comparison
//     tickers, the run's candle cache already holding their ranges (as from
//     the second update of a run on): counter "candle_requests" is the
//     requests the update would make (0: the cache answers);
//   - the histogram of 10,000 moves;
//   - a rebuild of the 20 painted result rows for 20 new matches, laid out
//     and painted at 1400 pixels wide. A frame is 16 ms.
#include "features/correlation/correlation_results/blocs/correlation_results_cubit.h"
#include "features/correlation/correlation_results/widgets/correlation_cell.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "utils/logging/logger.h"
#include "widgets/lists/record_list_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace tarvolo;

// This one list names the correlations' tickers, fills the cache and is passed to the update, so
// the three always agree.
const QStringList kBenchTickers = CorrelationResultsService::getDefaultTickers();

// Tickers repeat in a cycle while the dates stay the same for every entry, so however large n is,
// one cached range per ticker covers the whole list.
QList<Correlation> benchCorrelations(int n) {
  QList<Correlation> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    Correlation c;
    c.second_ticker = kBenchTickers[i % kBenchTickers.size()];
    c.start_date = DateTime::utc(2016, 1, 4);
    c.end_date = DateTime::utc(2016, 4, 12);
    c.target_date = DateTime::utc(2016, 5, 12);
    c.id = QStringLiteral("AAPL_%1_%2").arg(c.second_ticker).arg(i);
    // Spreads beta over -1.000 to 1.000 without a random generator: i = 1 gives 7919 % 2001 =
    // 1916, then 916, then 0.916.
    c.beta = ((i * 7919) % 2001 - 1000) / 1000.0;
    c.abs_beta = std::abs(c.beta);
    // Gives -20.00 to 20.00 percent; i = 1 gives 703 - 2000 = -1297, so -12.97. The product is an
    // int, which holds it up to i = 20505. A move of exactly 0 sets neither flag below.
    c.prediction_growth_percent = ((i * 104729) % 4001 - 2000) / 100.0;
    c.prediction_bullish = c.prediction_growth_percent > 0;
    c.prediction_bearish = c.prediction_growth_percent < 0;
    out.push_back(c);
  }
  return out;
}

std::shared_ptr<RunCandleCache> filledCache() {
  auto cache = std::make_shared<RunCandleCache>();
  ChartCandles candles;
  // Daily candles from 5 December 2015, 30 days before the start date, to 21 June 2016, past the
  // range's end on 11 June.
  for (int i = 0; i < 200; ++i) {
    ChartCandle c;
    c.time = DateTime::utc(2015, 12, 5).addDays(i).millisecondsSinceEpoch();
    c.open = c.close = 100 + i % 7;
    c.high = c.close + 1;
    c.low = c.close - 1;
    candles.push_back(c);
  }
  // The key runs from 30 days before the start date to 30 days after the target date. These dates
  // repeat those in benchCorrelations, so change both together.
  for (const QString &t : kBenchTickers)
    cache->put(CorrelationResultsService::rangeKey(t, DateTime::utc(2016, 1, 4).addDays(-30), DateTime::utc(2016, 5, 12).addDays(30)), candles);
  return cache;
}

template <class T>
T awaitTask(QCoro::Task<T> task) {
  std::optional<T> out;
  // The coroutine reaches out and task through the lambda's captures, so the lambda is a named
  // local that outlives it.
  auto run = [&]() -> QCoro::Task<> { out.emplace(co_await std::move(task)); };
  QCoro::Task<> runner = run();
  while (!out) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return std::move(*out);
}

void BM_PartialUpdate(benchmark::State &state) {
  CorrelationResultsCubit cubit;
  const QList<Correlation> all = benchCorrelations(int(state.range(0)));
  CorrelationResultsLoadedV2 current;
  current.ticker = QStringLiteral("AAPL");
  current.tickers = kBenchTickers;
  const auto cache = filledCache();
  // The cache outlives the iterations, so its growth counts the new ranges added over the whole
  // run, not per update.
  const std::size_t before = cache->size();
  for (auto _ : state) {
    CorrelationResultsPartialUpdateV2 update = awaitTask(cubit.updatePartialResults(all, current, kBenchTickers, true, cache));
    benchmark::DoNotOptimize(update);
  }
  state.counters["candle_requests"] = double(cache->size() - before);
}
BENCHMARK(BM_PartialUpdate)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Histogram(benchmark::State &state) {
  QList<double> moves;
  for (const Correlation &c : benchCorrelations(10000)) moves.push_back(c.prediction_growth_percent);
  for (auto _ : state) benchmark::DoNotOptimize(CorrelationResultsService::calculateHistogramData(moves, int(moves.size())));
}
BENCHMARK(BM_Histogram)->Unit(benchmark::kMicrosecond);

// Finishes without suspending, so the rebuild is timed without the pauses between cells.
QCoro::Task<> benchNoPause(std::chrono::milliseconds) { co_return; }

void BM_TwentyCellRebuild(benchmark::State &state) {
  CorrelationCellList list;
  list.setCellSleeper(&benchNoPause);
  list.resize(1400, 900);
  QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
  const QMap<QString, ChartCandles> candles;
  int round = 0;
  for (auto _ : state) {
    QList<Correlation> twenty = benchCorrelations(20);
    // A new suffix each round, such as _r0 then _r1, keeps ids from matching the previous round's,
    // so the rows count as new matches.
    for (Correlation &c : twenty) c.id += QStringLiteral("_r%1").arg(round);
    ++round;
    list.setCells(QStringLiteral("AAPL"), twenty, candles);
    QPainter p(&image);
    list.view()->viewport()->render(&p);
  }
}
BENCHMARK(BM_TwentyCellRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // Qt picks its platform while QApplication is constructed, so this must come first; a value
  // already set is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  tarvolo::applyTheme(app, tarvolo::AppThemeDark::theme());
  tarvolo::setDebugConsoleSink([](const QString &) {});
  // QApplication has already taken its own arguments out, so whatever remains after this call is
  // unknown and ends the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
