/*
 * Keeps a trade list as one state value, which loading, sorting and status filtering replace with
 * a new one. A loaded state carries two lists: allTrades, everything held, and trades, the part
 * and order on show. Sorting reorders trades alone, while filtering starts again from allTrades
 * and applies the stored sort once more, so the two can follow each other in either order. Trades
 * come in through seed, when the caller already has them, or through loadTrades, which passes
 * through the loading state. Sorting and filtering do nothing unless the state is a loaded one.
 */
#include "features/trading/trades_list/blocs/trades_list_cubit.h"

#include "environment/environment.h"
#include "services/trading/trading_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <algorithm>
#include <exception>

namespace tarvolo {

namespace {

// Presence decides, not size: a realized 0 with an unrealized 50 gives 0, and a trade with neither
// counts as 0.
double profitOf(const Trade &t) { return t.realizedPnl ? *t.realizedPnl : t.unrealizedPnl.value_or(0.0); }

template <class T>
int threeWay(const T &a, const T &b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// An empty optional keeps the present value, so a sort or filter can be replaced through here but
// not cleared. The other fields, allTrades among them, are carried over as they are.
TradesListLoadedV2 TradesListLoadedV2::copyWith(QList<Trade> newTrades, std::optional<bool> ascending,
                                                std::optional<TradeSortCriteria> criteria,
                                                std::optional<TradeStatusFilter> filter) const {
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
  // "All" has returned above, so a filter that is not "closed" means open here: a trade counts as
  // closed once it has an exit date.
  for (const Trade &t : trades)
    if (t.exitDate.has_value() == (filter == TradeStatusFilter::closed)) kept.push_back(t);
  return kept;
}

namespace {

void sortInPlace(QList<Trade> &trades, TradeSortCriteria criteria, bool ascending) {
  // Descending swaps the arguments instead of negating the result, which would call equal trades
  // "less" than each other and break the ordering std::stable_sort requires. Trades that tie keep
  // their incoming order in both directions.
  std::stable_sort(trades.begin(), trades.end(), [&](const Trade &a, const Trade &b) {
    return ascending ? compareTrades(a, b, criteria) < 0 : compareTrades(b, a, criteria) < 0;
  });
}

}  // namespace

TradesListCubit::TradesListCubit(std::shared_ptr<TradingService> trading, QObject *parent)
    : SafeCubit(TradesListInitialV2{}, parent), trading_(trading ? std::move(trading) : std::make_shared<TradingService>()) {}

TradesListCubit::~TradesListCubit() { closeNow(); }

void TradesListCubit::seed(TradesListLoadedV2 loaded) {
  if (loaded.allTrades.isEmpty()) loaded.allTrades = loaded.trades;
  emit(std::move(loaded));
}

QCoro::Task<> TradesListCubit::loadTrades(std::optional<Company> company) {
  emit(TradesListLoadingV2{});
  const std::shared_ptr<TradingService> trading = trading_;
  const std::optional<QString> ticker = company ? std::optional<QString>(company->ticker) : std::nullopt;
  const auto start = [trading, ticker] { return ticker ? trading->getTradesForTicker(*ticker) : trading->getTrades(); };
  const auto apply = [this, company](std::vector<Trade> trades) {
    // Built from defaults, not from the previous state, so a sort or filter chosen before the load
    // is not carried over.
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
  QList<Trade> sorted = loaded->trades;
  sortInPlace(sorted, criteria, ascending);
  // The pointer looks into the current state, so the new state is built from it before emit
  // replaces that state; don't use it afterwards.
  emit(loaded->copyWith(std::move(sorted), ascending, criteria));
}

void TradesListCubit::filterByStatus(TradeStatusFilter filter) {
  const auto *loaded = std::get_if<TradesListLoadedV2>(&state());
  if (!loaded) return;
  // From everything held, not from what an earlier filter left; "all" shows
  // the held trades again instead of replacing them with a reload.
  QList<Trade> kept = tradesWithStatus(loaded->allTrades, filter);
  if (loaded->sortCriteria) sortInPlace(kept, *loaded->sortCriteria, loaded->sortAscending);
  emit(loaded->copyWith(std::move(kept), std::nullopt, std::nullopt, filter));
}

}  // namespace tarvolo
