/*
 * Publishes a list of trades as a series of states, replaced whole on each load, sort or filter. A
 * loaded state carries two lists: the full set, which filters read, and the shown list, which
 * sorting reorders. Sorting leaves the full set alone, so a later filter starts from it and then
 * sorts again by the criterion kept in the state. Sorting and filtering do nothing until a seed or
 * a load has produced a loaded state.
 */
#include "widgets/trading/trades_list/blocs/trades_list_cubit.h"

#include "environment/environment.h"
#include "services/trading/trading_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>
#include <exception>

namespace tarvolo {

namespace {

// A realized result wins over an unrealized one even when it is zero. A trade with neither counts
// as 0 and so sorts between the losses and the gains.
double profitOf(const Trade &t) { return t.realizedPnl ? *t.realizedPnl : t.unrealizedPnl.value_or(0.0); }

template <class T>
int threeWay(const T &a, const T &b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

TradesListLoadedV2 TradesListLoadedV2::copyWith(QList<Trade> newTrades, std::optional<bool> ascending,
                                                std::optional<TradeSortCriteria> criteria,
                                                std::optional<TradeStatusFilter> filter) const {
  // The full copy carries over allTrades, company and tradeCount, so the count stays as it was
  // even when a filter shortens the shown list. Leaving an argument out keeps the old criterion or
  // filter; it cannot clear it.
  TradesListLoadedV2 next = *this;
  next.trades = std::move(newTrades);
  if (ascending) next.sortAscending = *ascending;
  if (criteria) next.sortCriteria = criteria;
  if (filter) next.statusFilter = filter;
  return next;
}

int compareTrades(const Trade &a, const Trade &b, TradeSortCriteria criteria) {
  switch (criteria) {
    case TradeSortCriteria::date: return threeWay(a.createdAt.microsecondsSinceEpoch(), b.createdAt.microsecondsSinceEpoch());
    case TradeSortCriteria::profit: return threeWay(profitOf(a), profitOf(b));
    case TradeSortCriteria::ticker: return a.ticker.compare(b.ticker) < 0 ? -1 : (a.ticker == b.ticker ? 0 : 1);
    case TradeSortCriteria::tradeRating: return threeWay(a.tradeRating.value_or(0.0), b.tradeRating.value_or(0.0));
    case TradeSortCriteria::premium: return threeWay(a.entryPrice, b.entryPrice);
    case TradeSortCriteria::points: return threeWay(a.getBestTradeRating().points, b.getBestTradeRating().points);
    case TradeSortCriteria::probability:
      return threeWay(a.probabilityOfProfit.value_or(0.0), b.probabilityOfProfit.value_or(0.0));
  }
  return 0;
}

QList<Trade> tradesWithStatus(const QList<Trade> &trades, TradeStatusFilter filter) {
  if (filter == TradeStatusFilter::all) return trades;
  QList<Trade> kept;
  for (const Trade &t : trades)
    if (t.exitDate.has_value() == (filter == TradeStatusFilter::closed)) kept.push_back(t);
  return kept;
}

namespace {

// The number a criterion orders by (every one but the ticker's).
double numericKey(const Trade &t, TradeSortCriteria criteria) {
  // Has to give the same figure as compareTrades for each criterion, or the two orders drift
  // apart. An absent figure counts as 0 in both.
  switch (criteria) {
    case TradeSortCriteria::date: return double(t.createdAt.microsecondsSinceEpoch());  // exact below 2^53 us
    case TradeSortCriteria::profit: return profitOf(t);
    case TradeSortCriteria::tradeRating: return t.tradeRating.value_or(0.0);
    case TradeSortCriteria::premium: return t.entryPrice;
    case TradeSortCriteria::points: return t.getBestTradeRating().points;
    case TradeSortCriteria::probability: return t.probabilityOfProfit.value_or(0.0);
    case TradeSortCriteria::ticker: break;
  }
  return 0;
}

// Orders positions, not trades: each key is worked out once (the rating
// points take a whole rating), and the trades are copied once at the end.
// The order is the one compareTrades gives; equal keys keep their order.
void sortInPlace(QList<Trade> &trades, TradeSortCriteria criteria, bool ascending) {
  // Indexing through a const reference does not detach the list's shared data. The reference
  // points at trades itself, so trades must stay unchanged until the last line.
  const QList<Trade> &given = std::as_const(trades);
  std::vector<qsizetype> order(size_t(given.size()));
  std::iota(order.begin(), order.end(), qsizetype(0));
  if (criteria == TradeSortCriteria::ticker) {
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
      const int c = given[a].ticker.compare(given[b].ticker);
      return ascending ? c < 0 : c > 0;
    });
  } else {
    std::vector<double> keys(order.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = numericKey(given[qsizetype(i)], criteria);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
      // Descending swaps the operands instead of reversing the result, so ties keep their order
      // both ways: keys 5, 7, 5 give positions 0, 2, 1 ascending and 1, 0, 2 descending.
      return ascending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
    });
  }
  QList<Trade> sorted;
  sorted.reserve(given.size());
  for (qsizetype i : order) sorted.append(given[i]);
  trades = std::move(sorted);
}

}  // namespace

TradesListCubit::TradesListCubit(std::shared_ptr<TradingService> trading, QObject *parent)
    : SafeCubit(TradesListInitialV2{}, parent), trading_(trading ? std::move(trading) : std::make_shared<TradingService>()) {}

TradesListCubit::~TradesListCubit() { closeNow(); }

void TradesListCubit::seed(TradesListLoadedV2 loaded) {
  // Later filters pick from allTrades, so a caller that seeds an already filtered list has to fill
  // allTrades too; otherwise the shown trades become the whole set.
  if (loaded.allTrades.isEmpty()) loaded.allTrades = loaded.trades;
  emit(std::move(loaded));
}

QCoro::Task<> TradesListCubit::loadTrades(std::optional<Company> company) {
  emit(TradesListLoadingV2{});
  const std::shared_ptr<TradingService> trading = trading_;
  const std::optional<QString> ticker = company ? std::optional<QString>(company->ticker) : std::nullopt;
  const auto start = [trading, ticker] { return ticker ? trading->getTradesForTicker(*ticker) : trading->getTrades(); };
  const auto apply = [this, company](std::vector<Trade> trades) {
    // Starts from a fresh state, so an earlier criterion and filter are dropped and the trades
    // appear in the order the service gave them.
    TradesListLoadedV2 loaded;
    loaded.trades = QList<Trade>(trades.begin(), trades.end());
    loaded.allTrades = loaded.trades;
    loaded.company = company;
    loaded.tradeCount = int(loaded.trades.size());
    loaded.sortAscending = true;
    emit(std::move(loaded));
  };
  const auto failed = [this](const LoadError &failure) { emit(TradesListErrorV2{failure.userText}); };
  const LoadFailure how(QStringLiteral("Failed to load trades: "));
  co_await loadOn(0, start, apply, failed, how);
}

void TradesListCubit::sortTrades(TradeSortCriteria criteria, bool ascending) {
  const auto *loaded = std::get_if<TradesListLoadedV2>(&state());
  if (!loaded) return;
  // Sorts the shown list, so a filter in force stays in force. The pointer leads into the current
  // state, which is why the new state is built in full before emit receives it.
  QList<Trade> sorted = loaded->trades;
  sortInPlace(sorted, criteria, ascending);
  emit(loaded->copyWith(std::move(sorted), ascending, criteria));
}

void TradesListCubit::filterByStatus(TradeStatusFilter filter) {
  const auto *loaded = std::get_if<TradesListLoadedV2>(&state());
  if (!loaded) return;
  // From everything held, not from what an earlier filter left; "all" shows
  // the held trades again instead of replacing them with a reload.
  QList<Trade> kept = tradesWithStatus(loaded->allTrades, filter);
  // Without a chosen criterion the kept trades stay in the order of allTrades.
  if (loaded->sortCriteria) sortInPlace(kept, *loaded->sortCriteria, loaded->sortAscending);
  emit(loaded->copyWith(std::move(kept), std::nullopt, std::nullopt, filter));
}

}  // namespace tarvolo
