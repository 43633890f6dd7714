// The trades list at 5,000 seeded trades (app/features/trading/trades_list):
// one sort of the holder (P&L, then date, then ticker, in turn) and one sort
// with the list view laid out again and the rows on screen repainted, in a
// 1400 x 900 list of desktop rows.
//
// Counters: "rows_painted" per repaint (the rows on screen, not the 5,000).
// A sort should stay well inside a 16 ms frame.
#include "support/widget_bench_main.h"
#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"
#include "widgets/trading/trades_list/trades_list_widget.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

using namespace tarvolo;

QList<Trade> benchTrades(int n) {
  QList<Trade> out;
  out.reserve(n);
  const QString tickers[] = {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("KO"), QStringLiteral("NVDA"),
                             QStringLiteral("PEP")};
  for (int i = 0; i < n; ++i) {
    const int k = (i * 7919) % n;
    Trade t;
    t.id = QStringLiteral("t%1").arg(i);
    t.ticker = tickers[k % 5];
    t.strategyType = k % 2 ? QStringLiteral("SHORT_PUT") : QStringLiteral("LONG_CALL");
    t.createdAt = t.updatedAt = t.entryDate = DateTime::utc(2025, 1, 1).addSeconds(k * 600);
    if (k % 3 == 0) t.realizedPnl = (k % 200 - 100) * 1.5;
    if (k % 3 == 1) t.unrealizedPnl = (k % 150 - 75) * 2.0;
    if (k % 4 == 0) t.exitDate = t.createdAt.addDays(1);
    t.entryPrice = 0.5 + (k % 40) * 0.1;
    t.tradeRating = k % 10;
    t.isOK = k % 5 != 0;
    out.append(t);
  }
  return out;
}

class CountingCells : public TradeCellDelegate {
 public:
  using TradeCellDelegate::TradeCellDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    ++painted;
    TradeCellDelegate::paint(painter, option, index);
  }
  mutable long long painted = 0;
};

constexpr TradeSortCriteria kSorts[] = {TradeSortCriteria::profit, TradeSortCriteria::date, TradeSortCriteria::ticker};

void seed(TradesListCubit &cubit, QList<Trade> trades) {
  TradesListLoadedV2 loaded;
  loaded.trades = std::move(trades);
  cubit.seed(std::move(loaded));
}

void BM_SortFiveThousandTrades(benchmark::State &state) {
  TradesListCubit cubit;
  seed(cubit, benchTrades(5000));
  int k = 0;
  for (auto _ : state) {
    cubit.sortTrades(kSorts[k % 3], k % 2 == 0);
    ++k;
  }
  cubit.closeNow();
}
BENCHMARK(BM_SortFiveThousandTrades)->Unit(benchmark::kMillisecond);

void BM_SortAndRepaint(benchmark::State &state) {
  TradesListCubit cubit;
  const QList<Trade> trades = benchTrades(5000);
  seed(cubit, trades);
  TradesListWidget list(trades, TradeCellType::desktopRow, &cubit, {});
  list.resize(1400, 900);
  list.show();
  QApplication::processEvents();
  auto *cells = new CountingCells(TradeCellType::desktopRow, list.view());
  list.view()->setItemDelegate(cells);
  QApplication::processEvents();
  int k = 0;
  long long before = 0;
  for (auto _ : state) {
    before = cells->painted;
    cubit.sortTrades(kSorts[k % 3], k % 2 == 0);
    ++k;
    list.view()->viewport()->repaint();
  }
  state.counters["rows_painted"] = double(cells->painted - before);
  cubit.closeNow();
}
BENCHMARK(BM_SortAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
