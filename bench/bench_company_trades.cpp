// The Trades tab's derived values, as one build of the tab reads them: the
// summary totals of both sides (from the trades, the backend summaries being
// absent), the congressional sentiment, the recent congressional trades, the
// monthly bars of both sides, the top institutional holders, the total
// ownership and its change, and the price-against-dominance points and bands
// of both sides. Over 1,000 insider trades, 1,000 congressional trades, 500
// holdings, five years of daily candles and a year of ratio points. The floor
// is one plain pass over the same lists adding up their amounts.
//
// The all-trades sheets of both sides over the same 1,000 + 1,000 trades:
// each built, shown in a 1400 x 900 window and painted once. Counters:
// "widgets" built by the two sheets (not one per trade) and "rows_painted"
// by their first paints (the rows on screen). The same trades as one row
// widget per trade in two scrolling columns, as the sheets were built
// before, for comparison.
#include "support/widget_bench_main.h"
#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "features/company/company_details/tabs/trades/widgets/all_trades_sheet.h"
#include "features/company/company_details/tabs/trades/widgets/price_dominance_model.h"
#include "features/company/company_details/tabs/trades/widgets/trades_chart_data.h"

#include "widgets/lists/record_list_view.h"
#include "widgets/trading/trade_rows/congressional_trade_row.h"
#include "widgets/trading/trade_rows/insider_trade_row.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace tarvolo;

CompanyTradesState makeState() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> days(0, 5 * 365);
  std::uniform_real_distribution<double> money(1000, 2000000);
  const DateTime now = DateTime::now();
  CompanyTradesState s;
  for (int i = 0; i < 1000; ++i) {
    InsiderTrading t;
    t.transactionCode = i % 3 == 0 ? TransactionCode::sale : TransactionCode::purchase;
    t.value = money(rng);
    t.shares = 100 + i;
    t.transactionDate = now.addDays(-days(rng));
    t.reportedDate = t.transactionDate.addDays(2);
    s.insiderTrading.push_back(t);
  }
  const CongressionalTransactionType types[] = {CongressionalTransactionType::purchase, CongressionalTransactionType::sale,
                                                CongressionalTransactionType::purchasePartial, CongressionalTransactionType::exchange};
  for (int i = 0; i < 1000; ++i) {
    CongressionalTrading t;
    t.transactionType = types[i % 4];
    t.amountMin = 1001;
    t.amountMax = 15000;
    t.transactionDate = now.addDays(-days(rng) / 5);
    t.disclosureDate = t.transactionDate.addDays(30);
    s.congressionalTrading.push_back(t);
  }
  for (int i = 0; i < 500; ++i) {
    InstitutionalHoldingV2 h;
    h.shares = 1000 + i * 37;
    h.percentOfShares = 0.01 * (i % 50);
    h.reportDate = now.addDays(-(i % 4) * 91);
    s.institutionalHoldings.push_back(h);
  }
  for (int d = 5 * 365; d >= 0; --d) {
    Candle c;
    c.date = now.addDays(-d);
    c.close = 100 + (d % 37);
    s.priceHistory.push_back(c);
  }
  for (int d = 365; d >= 0; d -= 7) {
    s.insiderRatioSeries.push_back({now.addDays(-d), (d % 10) / 10.0});
    s.congressionalRatioSeries.push_back({now.addDays(-d), ((d + 3) % 10) / 10.0});
  }
  return s;
}

void BM_TradesTabDerivedValues(benchmark::State &state) {
  const CompanyTradesState s = makeState();
  for (auto _ : state) {
    double sum = s.insiderTotalBuying() + s.insiderTotalSelling() + s.insiderNetActivity() + s.congressionalTotalBuying() +
                 s.congressionalTotalSelling() + s.congressionalNetPosition();
    benchmark::DoNotOptimize(congressionalSentimentOf(s.congressionalTrading, s.congressionalSummaryRange));
    benchmark::DoNotOptimize(s.recentCongressionalTrades());
    benchmark::DoNotOptimize(insiderMonthlyBars(s.insiderTrading));
    benchmark::DoNotOptimize(congressionalMonthlyBars(s.recentCongressionalTrades()));
    benchmark::DoNotOptimize(s.topInstitutionalHoldings());
    sum += s.totalInstitutionalOwnership().value_or(0) + institutionalOwnershipChangeOf(s.institutionalHoldings).value_or(0);
    for (const auto *series : {&s.insiderRatioSeries, &s.congressionalRatioSeries}) {
      const auto points = dominancePoints(dailyPrices(s.priceHistory, s.insiderSummaryRange), *series);
      benchmark::DoNotOptimize(dominanceSegments(points));
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TradesTabDerivedValues)->Unit(benchmark::kMicrosecond);

// The least any of it can cost: one pass over every list.
void BM_TradesTabFloor(benchmark::State &state) {
  const CompanyTradesState s = makeState();
  for (auto _ : state) {
    double sum = 0;
    for (const InsiderTrading &t : s.insiderTrading) sum += t.value.value_or(0);
    for (const CongressionalTrading &t : s.congressionalTrading) sum += t.amountMin.value_or(0);
    for (const InstitutionalHoldingV2 &h : s.institutionalHoldings) sum += h.percentOfShares.value_or(0);
    for (const Candle &c : s.priceHistory) sum += c.close;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TradesTabFloor)->Unit(benchmark::kMicrosecond);

// The 1400 x 900 window the sheets open over, shown once.
QWidget &hostWindow() {
  static QWidget *window = [] {
    auto *w = new QWidget;
    w->resize(1400, 900);
    w->show();
    QApplication::processEvents();
    return w;
  }();
  return *window;
}

void BM_AllTradesSheetsOpen(benchmark::State &state) {
  const CompanyTradesState s = makeState();
  qsizetype widgets = 0;
  long long painted = 0;
  for (auto _ : state) {
    AllTradesSheet insider(s.insiderTrading, {}, &hostWindow());
    AllTradesSheet congress(s.congressionalTrading, {}, &hostWindow());
    for (AllTradesSheet *sheet : {&insider, &congress}) sheet->show();
    QApplication::processEvents();  // laid out and exposed
    for (AllTradesSheet *sheet : {&insider, &congress}) sheet->list()->viewport()->repaint();
    widgets = insider.findChildren<QWidget *>().size() + congress.findChildren<QWidget *>().size();
    painted = insider.list()->rowDelegate()->paintedRows() + congress.list()->rowDelegate()->paintedRows();
    benchmark::DoNotOptimize(insider.rowCount() + congress.rowCount());
  }
  state.counters["widgets"] = double(widgets);
  state.counters["rows_painted"] = double(painted);
}
BENCHMARK(BM_AllTradesSheetsOpen)->Unit(benchmark::kMillisecond);

// What the sheets cost as one row widget per trade in a scrolling column
// (how they were built before the painted list), for comparison.
void BM_AllTradesAsRowWidgets(benchmark::State &state) {
  const CompanyTradesState s = makeState();
  qsizetype widgets = 0;
  for (auto _ : state) {
    QScrollArea insider(&hostWindow()), congress(&hostWindow());
    for (QScrollArea *area : {&insider, &congress}) {
      area->setWidgetResizable(true);
      area->resize(1360, 720);
      area->setWidget(new QWidget);
    }
    auto *insiderRows = new QVBoxLayout(insider.widget());
    for (const InsiderTrading &t : s.insiderTrading) insiderRows->addWidget(new InsiderTradeRow(t, {}, insider.widget()));
    auto *congressRows = new QVBoxLayout(congress.widget());
    for (const CongressionalTrading &t : s.congressionalTrading)
      congressRows->addWidget(new CongressionalTradeRow(t, {}, congress.widget()));
    for (QScrollArea *area : {&insider, &congress}) area->show();
    QApplication::processEvents();
    for (QScrollArea *area : {&insider, &congress}) area->viewport()->repaint();
    widgets = insider.findChildren<QWidget *>().size() + congress.findChildren<QWidget *>().size();
  }
  state.counters["widgets"] = double(widgets);
}
BENCHMARK(BM_AllTradesAsRowWidgets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
