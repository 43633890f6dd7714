// The portfolio screen's costs: one benchmark replay (2,500 performance points
// against 8,000 daily candles, aimed under 16 ms together with the paint), the
// performance chart's paint of 4 x 2,500 points into 1200x400, and the
// dashboard read plus the overview tab's build at 5,000 transactions (aimed
// under 50 ms).
#include "support/widget_bench_main.h"
#include "features/portfolio/models/portfolio_performance.h"
#include "features/portfolio/widgets/portfolio_tabs.h"
#include "features/portfolio/widgets/portfolio_transaction_row.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "widgets/charts/core/line_plot_widget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace tarvolo;

// Deterministic generators make dated points, candles and dashboard JSON before each timed loop,
// so only the work under test is measured. The chart benchmarks share one fill helper and one
// paint helper, and draw into an image rather than on screen. The dashboard benchmarks nest: parse
// alone, parse plus model, then both plus the overview tab. Subtracting one time from the next
// gives the cost of the added stage. Each benchmark builds its own inputs, so none depends on
// another having run.
constexpr QSize kSize(1200, 400);

std::vector<PortfolioDatedPoint> performancePoints(int n) {
  std::vector<PortfolioDatedPoint> points;
  const DateTime start = DateTime::utc(2016, 1, 4);
  double invested = 1000;
  for (int i = 0; i < n; ++i) {
    // Steps the invested sum every 40 days, with a withdrawal on each third step. Day 0 already
    // counts as one, so the sum runs 700, 1200, 1700, then 1400 on day 120: a net gain of 700 per
    // 120 days, which keeps it positive.
    if (i % 40 == 0) invested += (i % 120 == 0) ? -300 : 500;
    points.push_back({start.addDays(i), invested * (1 + 0.1 * std::sin(i * 0.01)), invested});
  }
  return points;
}

// The candles start in 2004 and run 8,000 days when called with that count, so they span the whole
// 2,500-day range of the points that starts in 2016.
std::vector<Candle> dailyCandles(int n) {
  std::vector<Candle> candles;
  const DateTime start = DateTime::utc(2004, 1, 5);
  for (int i = n - 1; i >= 0; --i) {  // newest first, as the market service answers
    Candle c;
    c.ticker = QStringLiteral("SPY");
    c.date = start.addDays(i);
    c.close = 100 + 30 * std::sin(i * 0.003) + i * 0.02;
    candles.push_back(c);
  }
  return candles;
}

void BM_BuildPerformanceSeries(benchmark::State &state) {
  const std::vector<PortfolioDatedPoint> points = performancePoints(2500);
  const std::vector<Candle> candles = dailyCandles(8000);
  for (auto _ : state) {
    // The result is built and freed inside the loop, so its allocation counts towards the time.
    std::vector<PortfolioSeriesPoint> series = buildPerformanceSeries(points, candles);
    benchmark::DoNotOptimize(series.data());
  }
}
BENCHMARK(BM_BuildPerformanceSeries)->Unit(benchmark::kMillisecond);

// The chart of the four series (2,500 points each), ready to paint.
void fillPerformanceChart(charts::LinePlotWidget &chart) {
  std::vector<charts::LinePlotSeries> all;
  const std::vector<PortfolioDatedPoint> points = performancePoints(2500);
  for (int s = 0; s < 4; ++s) {
    charts::LinePlotSeries series;
    series.color = QColor::fromRgba(0xFF58B8FF + 0x10 * s);
    for (const PortfolioDatedPoint &p : points) {
      // Epoch milliseconds stay far below 2^53, so the conversion to double is exact.
      series.xs.push_back(double(p.date.millisecondsSinceEpoch()));
      // Lifts each series 5% of the base above the one before, so the lines don't coincide: a
      // first value of 700 becomes 700, 735, 770 and 805.
      series.ys.push_back(p.value * (1 + 0.05 * s));
    }
    all.push_back(series);
  }
  chart.setSeries(all);
  chart.resize(kSize);
}

void paintChartOnce(charts::LinePlotWidget &chart, QImage &image) {
  // Clears the previous iteration's pixels, so blended edges don't build up over repeated paints.
  // The clearing is part of the measured time.
  image.fill(Qt::transparent);
  QPainter p(&image);
  chart.paintChart(p, kSize);
  // Finishes the painting before the pixels are handed on below.
  p.end();
  benchmark::DoNotOptimize(image.constBits());
}

void BM_PerformanceChartPaint(benchmark::State &state) {
  charts::LinePlotWidget chart(charts::LinePlotConfig{});
  fillPerformanceChart(chart);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) paintChartOnce(chart, image);
}
BENCHMARK(BM_PerformanceChartPaint)->Unit(benchmark::kMillisecond);

// The goal of 16 ms: one replay and one paint of the chart together.
void BM_ReplayAndChartPaint(benchmark::State &state) {
  const std::vector<PortfolioDatedPoint> points = performancePoints(2500);
  const std::vector<Candle> candles = dailyCandles(8000);
  charts::LinePlotWidget chart(charts::LinePlotConfig{});
  fillPerformanceChart(chart);
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // The replayed series isn't passed to the chart, which keeps the data set before the loop. The
    // time therefore leaves out the cost of setting new series.
    std::vector<PortfolioSeriesPoint> series = buildPerformanceSeries(points, candles);
    benchmark::DoNotOptimize(series.data());
    paintChartOnce(chart, image);
  }
}
BENCHMARK(BM_ReplayAndChartPaint)->Unit(benchmark::kMillisecond);

std::string dashboardText(int transactions) {
  Json txs = Json::array();
  // Remainders vary the rows without randomness: every fifth is an ETF, every seventh a sale, and
  // tickers repeat after 300. Row 35 is thus an ETF sale of T35, with 9 units at 45.
  for (int i = 0; i < transactions; ++i)
    txs.push_back(Json{{"id", "t" + std::to_string(i)},
                       {"ticker", "T" + std::to_string(i % 300)},
                       {"assetType", i % 5 ? "STOCK" : "ETF"},
                       {"side", i % 7 ? "BUY" : "SELL"},
                       {"units", 1 + i % 9},
                       {"pricePerUnit", 10.0 + i % 400},
                       {"fees", 1.0},
                       {"currency", "USD"},
                       {"executedAt", "2024-03-05T10:30:00Z"}});
  Json holdings = Json::array();
  // Keep this count in step with holdingsCount below.
  for (int i = 0; i < 40; ++i)
    holdings.push_back(Json{{"ticker", "T" + std::to_string(i)}, {"name", "Company " + std::to_string(i)}, {"assetType", "STOCK"},
                            {"units", 10}, {"marketValue", 1000.0 + i}, {"costBasis", 900.0}, {"weight", 2.5},
                            {"currency", "USD"}});
  // The summary figures are constants, not sums over the holdings, and the performance points stay
  // empty, so the overview build gets no performance history.
  Json dashboard{{"summary", Json{{"totalValue", 50000}, {"costBasis", 45000}, {"unrealizedGainLoss", 5000}}},
                 {"overview", Json{{"name", "My Portfolio"}, {"baseCurrency", "USD"}, {"holdingsCount", 40}}},
                 {"performance", Json{{"points", Json::array()}}},
                 {"transactions", txs},
                 {"holdings", holdings}};
  return dashboard.dump();
}

void BM_DashboardReadAndOverview(benchmark::State &state) {
  const std::string text = dashboardText(5000);
  for (auto _ : state) {
    const PortfolioDashboard dashboard = PortfolioDashboard::fromJson(Json::parse(text));
    // Declared after the dashboard, the tab is destroyed before it. Both teardowns fall inside the
    // timed loop, but the tab is never shown.
    PortfolioOverviewTab tab(dashboard, nullptr);
    tab.resize(1200, 2000);
    benchmark::DoNotOptimize(&tab);
  }
}
BENCHMARK(BM_DashboardReadAndOverview)->Unit(benchmark::kMillisecond);

// The read alone, to tell its share from the build's.
void BM_DashboardRead(benchmark::State &state) {
  const std::string text = dashboardText(5000);
  for (auto _ : state) {
    const PortfolioDashboard dashboard = PortfolioDashboard::fromJson(Json::parse(text));
    benchmark::DoNotOptimize(dashboard.transactions.constData());
  }
}
BENCHMARK(BM_DashboardRead)->Unit(benchmark::kMillisecond);

// The JSON document alone (the floor of the read).
void BM_DashboardParseOnly(benchmark::State &state) {
  const std::string text = dashboardText(5000);
  for (auto _ : state) {
    Json document = Json::parse(text);
    benchmark::DoNotOptimize(&document);
  }
}
BENCHMARK(BM_DashboardParseOnly)->Unit(benchmark::kMillisecond);

// The transaction history alone: its share of the overview build.
void BM_TransactionListBuild(benchmark::State &state) {
  // Read once outside the loop, so neither parsing nor model building enters the list's time.
  const PortfolioDashboard dashboard = PortfolioDashboard::fromJson(Json::parse(dashboardText(5000)));
  for (auto _ : state) {
    PortfolioTransactionList list;
    list.setTransactions(dashboard.transactions);
    // Changes only the width and keeps the height the list has once its transactions are set.
    list.resize(1100, list.height());
    benchmark::DoNotOptimize(&list);
  }
}
BENCHMARK(BM_TransactionListBuild)->Unit(benchmark::kMillisecond);

}  // namespace

// Widgets need a live QApplication before the first one is constructed, and the stock
// BENCHMARK_MAIN creates none.
int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
