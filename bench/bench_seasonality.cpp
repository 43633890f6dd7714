// The seasonality screen's derived data (app/features/seasonality), for one
// chart and for the three charts a period switch redraws:
//   - the full recompute of one chart for "all": the candles grouped into
//     yearly paths, then the monthly averages, the yearly lines with their
//     average and the annual returns. 11 years is about 2,770 trading days,
//     the screen's ten years of candles plus the current one; 50 synthetic
//     years show how it grows (at most 6x the 11-year time);
//   - a period switch over three charts (the company and two peers), which
//     only reselects years from the paths the holder keeps.
// A frame is 16 ms.
#include "features/seasonality/blocs/seasonality_state.h"
#include "features/seasonality/widgets/seasonality_chart_data.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tarvolo;

constexpr int kCurrentYear = 2026;

// Weekday closes from January of `kCurrentYear - years + 1` to mid-December
// of the current year: a drifting walk with a yearly wave, so every month
// and year has its own figures.
SeasonalityCandles syntheticCandles(const QString &ticker, int years) {
  SeasonalityCandles out;
  out.reserve(years * 262);
  DateTime day = DateTime::utc(kCurrentYear - years + 1, 1, 1);
  const DateTime end = DateTime::utc(kCurrentYear, 12, 15);
  double close = 100;
  int i = 0;
  while (day < end) {
    // 1970-01-01 was a Thursday: days 2 and 3 after it (mod 7) are the weekend.
    const std::int64_t daysSinceEpoch = day.microsecondsSinceEpoch() / 86400000000LL;
    const int weekday = int((daysSinceEpoch % 7 + 7) % 7);
    if (weekday != 2 && weekday != 3) {
      close *= 1 + 0.0004 + 0.01 * std::sin(i * 0.37) + 0.004 * std::sin(i * 2 * 3.14159 / 252);
      Candle c;
      c.ticker = ticker;
      c.date = day;
      c.open = close * 0.998;
      c.high = close * 1.01;
      c.low = close * 0.99;
      c.close = close;
      out.append(std::move(c));
      ++i;
    }
    day = day.addDays(1);
  }
  return out;
}

void BM_FullRecomputeAll(benchmark::State &state) {
  const int years = int(state.range(0));
  QMap<QString, SeasonalityCandles> byTicker;
  byTicker.insert(QStringLiteral("AAPL"), syntheticCandles(QStringLiteral("AAPL"), years));
  for (auto _ : state) {
    const QMap<QString, YearlyPaths> paths = groupCandlesByYear(byTicker);
    SeasonalityChartData chart =
        computeSeasonalityChart(paths.value(QStringLiteral("AAPL")), byTicker.value(QStringLiteral("AAPL")),
                                QStringLiteral("all"), kCurrentYear);
    benchmark::DoNotOptimize(chart);
  }
  state.counters["candles"] = double(byTicker.first().size());
  state.counters["years"] = years;
}
BENCHMARK(BM_FullRecomputeAll)->Arg(11)->Arg(50)->Unit(benchmark::kMillisecond);

// The floor of any recompute: one pass reading each candle's date and close,
// as the grouping and the monthly moves must (a candle record is large, so
// 50 years of them no longer fit the caches that hold 11).
void BM_ReadDatesAndCloses(benchmark::State &state) {
  const SeasonalityCandles candles = syntheticCandles(QStringLiteral("AAPL"), int(state.range(0)));
  for (auto _ : state) {
    std::int64_t micros = 0;
    double closes = 0;
    for (const Candle &c : candles) {
      micros += c.date.microsecondsSinceEpoch();
      closes += c.close;
    }
    benchmark::DoNotOptimize(micros);
    benchmark::DoNotOptimize(closes);
  }
  state.counters["candle_bytes"] = double(sizeof(Candle));
}
BENCHMARK(BM_ReadDatesAndCloses)->Arg(11)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_PeriodSwitchThreeCharts(benchmark::State &state) {
  const QStringList tickers{QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("GOOGL")};
  QMap<QString, SeasonalityCandles> byTicker;
  for (const QString &t : tickers) byTicker.insert(t, syntheticCandles(t, 11));
  const QMap<QString, YearlyPaths> paths = groupCandlesByYear(byTicker);
  const QStringList periods{QStringLiteral("3y"), QStringLiteral("5y"), QStringLiteral("10y"), QStringLiteral("all")};
  int turn = 0;
  for (auto _ : state) {
    const QString &period = periods[turn++ % periods.size()];
    for (const QString &t : tickers) {
      SeasonalityChartData chart = computeSeasonalityChart(paths.value(t), byTicker.value(t), period, kCurrentYear);
      benchmark::DoNotOptimize(chart);
    }
  }
}
BENCHMARK(BM_PeriodSwitchThreeCharts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
