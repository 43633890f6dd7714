/*
 * Loads two paged feeds of trades, insider and senate, into one shared state, and then the price
 * candles for their tickers. Each feed describes its state fields and its request in a Feed, so
 * that loadFeed() can serve both. A load sets its flags, fetches a page, merges it into the newest
 * state and passes the tickers to loadCandles(). Candles are stored once per normalized ticker for
 * both feeds, and loadingTickers_ keeps a ticker from being requested twice at the same time.
 */
#include "features/trades/recent_trades/blocs/recent_trades_cubit.h"

#include "widgets/trading/trade_rows/trade_row_format.h"

#include <QPointer>

#include <utility>

namespace tarvolo {

// nullptr means that no answer is stored for the ticker; an empty vector means that the request
// was answered without candles for it. The pointer leads into this state object and is valid no
// longer than its entry.
const std::vector<Candle> *RecentTradesState::candlesFor(const QString &ticker) const {
  auto it = candles.find(normalizedTradeTicker(ticker));
  return it == candles.end() ? nullptr : &it->second;
}

// The members one feed reads and writes.
template <class Record>
struct RecentTradesCubit::Feed {
  int lane;
  QList<Record> RecentTradesState::*list;
  bool RecentTradesState::*loading;
  bool RecentTradesState::*loadingMore;
  bool RecentTradesState::*hasMore;
  // The id of the last record received, from which the next page continues.
  std::optional<QString> RecentTradesState::*cursor;
  std::optional<QString> RecentTradesState::*error;
  // The service method for a page: it takes the cursor, empty for the first page, and the end
  // date.
  QCoro::Task<std::vector<Record>> (AnalysisService::*fetch)(std::optional<QString>, DateTime);
  const char *logLine;
};

namespace {

using FeedsState = RecentTradesState;

// Every change of a feed clears both feeds' error texts unless it sets one.
void clearErrors(FeedsState &s) {
  s.insiderError.reset();
  s.senateError.reset();
}

}  // namespace

RecentTradesCubit::RecentTradesCubit(QObject *parent)
    : RecentTradesCubit(std::make_shared<AnalysisService>(), std::make_shared<MarketDataService>(), parent) {}

RecentTradesCubit::RecentTradesCubit(std::shared_ptr<AnalysisService> analysis, std::shared_ptr<MarketDataService> market,
                                     QObject *parent)
    : SafeCubit<RecentTradesState>(RecentTradesState{}, parent),
      analysis_(std::move(analysis)),
      market_(std::move(market)),
      clock_([] { return DateTime::nowUtc(); }) {}

RecentTradesCubit::~RecentTradesCubit() { closeNow(); }

QCoro::Task<> RecentTradesCubit::loadInitial() {
  // Both tasks are created before the first wait and run side by side; awaiting each call directly
  // would load the feeds one after the other.
  QCoro::Task<> insider = loadInsiderTrades(true);
  QCoro::Task<> senate = loadSenateTrades(true);
  co_await std::move(insider);
  co_await std::move(senate);
}

QCoro::Task<> RecentTradesCubit::loadInsiderTrades(bool refresh) {
  // Static because loadFeed() and its callbacks hold the feed by reference across waits.
  static const Feed<InsiderTrading> feed{kInsiderLane,
                                         &FeedsState::insiderTrades,
                                         &FeedsState::isLoadingInsider,
                                         &FeedsState::isLoadingMoreInsider,
                                         &FeedsState::hasMoreInsider,
                                         &FeedsState::cursorInsider,
                                         &FeedsState::insiderError,
                                         &AnalysisService::getRecentInsiderTrades,
                                         "Error loading recent insider trades: "};
  co_await loadFeed(feed, refresh);
}

QCoro::Task<> RecentTradesCubit::loadSenateTrades(bool refresh) {
  static const Feed<CongressionalTrading> feed{kSenateLane,
                                               &FeedsState::senateTrades,
                                               &FeedsState::isLoadingSenate,
                                               &FeedsState::isLoadingMoreSenate,
                                               &FeedsState::hasMoreSenate,
                                               &FeedsState::cursorSenate,
                                               &FeedsState::senateError,
                                               &AnalysisService::getRecentSenateTrades,
                                               "Error loading recent senate trades: "};
  co_await loadFeed(feed, refresh);
}

QCoro::Task<> RecentTradesCubit::loadMoreInsiderTrades() {
  const FeedsState &s = state();
  // Scrolling can ask many times; a request is dropped while this feed is loading in either way or
  // has reached its end.
  if (isClosed() || s.isLoadingMoreInsider || s.isLoadingInsider || !s.hasMoreInsider) co_return;
  co_await loadInsiderTrades(false);
}

QCoro::Task<> RecentTradesCubit::loadMoreSenateTrades() {
  const FeedsState &s = state();
  // The same guard for the senate feed; a running insider load does not block it.
  if (isClosed() || s.isLoadingMoreSenate || s.isLoadingSenate || !s.hasMoreSenate) co_return;
  co_await loadSenateTrades(false);
}

template <class Record>
QCoro::Task<> RecentTradesCubit::loadFeed(const Feed<Record> &feed, bool refresh) {
  if (isClosed()) co_return;
  FeedsState next = state();
  // Exactly one of the two flags is set, so a refresh also clears the flag of an unfinished load
  // of more.
  next.*feed.loading = refresh;
  next.*feed.loadingMore = !refresh;
  clearErrors(next);
  emit(std::move(next));

  // One moment serves as the request's end date and as the limit for the filter below, so the two
  // can't disagree.
  const DateTime now = clock_().toUtc();
  // A refresh starts again from the first page; otherwise the load goes on after the last record
  // received.
  const std::optional<QString> cursor = refresh ? std::nullopt : state().*feed.cursor;
  const std::shared_ptr<AnalysisService> service = analysis_;
  const auto fetch = feed.fetch;
  const auto start = [service, fetch, cursor, now] { return ((*service).*fetch)(cursor, now); };
  // Lives in this coroutine so that apply can fill it and the candle load can use it afterwards.
  QStringList tickers;
  const auto apply = [this, &feed, refresh, now, &tickers](std::vector<Record> page) {
    // Reads the state again, because the other feed or the candles may have changed during the
    // wait; writing back the earlier copy would undo that.
    FeedsState s = state();
    QList<Record> list = refresh ? QList<Record>{} : s.*feed.list;
    // Trades dated after the end date are not shown; they still count for
    // the page's size and its cursor.
    for (const Record &r : page)
      if (!r.transactionDate.toUtc().isAfter(now)) list.push_back(r);
    // A full page suggests that more follow, and a shorter one ends the feed. The count is taken
    // before the filter, so hidden trades don't end it early.
    s.*feed.hasMore = page.size() == std::size_t(kPageSize);
    // An empty page keeps the old cursor. The last record counts even if it was filtered out,
    // otherwise the next page would bring it again.
    if (!page.empty()) s.*feed.cursor = page.back().id;
    // Takes the tickers of the whole list and not just of the new page, which gives tickers whose
    // candles failed earlier another chance.
    for (const Record &r : list) tickers.append(r.ticker);
    s.*feed.list = std::move(list);
    s.*feed.loading = false;
    s.*feed.loadingMore = false;
    clearErrors(s);
    emit(std::move(s));
  };
  const auto fail = [this, &feed](const LoadError &e) {
    FeedsState s = state();
    s.*feed.loading = false;
    s.*feed.loadingMore = false;
    clearErrors(s);
    // Must follow clearErrors(), which would wipe it. The list and the cursor are untouched, so
    // the same page can be asked for again.
    s.*feed.error = e.userText;
    emit(std::move(s));
  };
  const LoadFailure how{QString::fromLatin1(feed.logLine)};
  const bool applied = co_await loadOn(feed.lane, start, apply, fail, how);
  // Candles are requested only when the page went into the state.
  if (applied) co_await loadCandles(std::move(tickers));
}

QCoro::Task<> RecentTradesCubit::loadCandles(QStringList tickers) {
  if (isClosed()) co_return;
  QStringList wanted;
  for (const QString &raw : tickers) {
    const QString t = normalizedTradeTicker(raw);
    // Skips blank tickers, those with a stored answer (even an empty one), those under way and
    // repeats within this list.
    if (t.isEmpty() || state().candles.count(t) || loadingTickers_.count(t) || wanted.contains(t)) continue;
    wanted.append(t);
  }
  if (wanted.isEmpty()) co_return;
  // Marked before any request starts, so that the other feed's load finds them here and doesn't
  // ask for them too.
  for (const QString &t : wanted) loadingTickers_.insert(t);
  // The batch endpoint takes at most 30 tickers: a longer list goes in
  // several batches, started together.
  std::vector<QCoro::Task<>> batches;
  // With batches of 30, 70 tickers go out as 30, 30 and 10; mid() stops at the end of the list.
  for (qsizetype i = 0; i < wanted.size(); i += kCandleBatch) batches.push_back(loadCandleBatch(wanted.mid(i, kCandleBatch)));
  for (QCoro::Task<> &batch : batches) co_await std::move(batch);
}

QCoro::Task<> RecentTradesCubit::loadCandleBatch(QStringList wanted) {
  // The cubit may be deleted while the batch is under way, so the code after the wait checks this
  // pointer before touching a member.
  const QPointer<RecentTradesCubit> self(this);
  const std::shared_ptr<MarketDataService> market = market_;
  const auto start = [market, wanted] { return market->getCandlesBatch(wanted); };
  const auto apply = [this, wanted](std::map<QString, std::vector<Candle>> answer) {
    std::map<QString, std::vector<Candle>> byTicker;
    // The answer's keys are normalized like the wanted tickers, otherwise a different spelling
    // would look like a missing answer.
    for (auto &[ticker, candles] : answer) byTicker[normalizedTradeTicker(ticker)] = std::move(candles);
    FeedsState s = state();
    for (const QString &t : wanted) {
      auto it = byTicker.find(t);
      // A ticker missing from the answer gets an empty entry, which marks it as answered and keeps
      // loadCandles() from asking again.
      s.candles[t] = it == byTicker.end() ? std::vector<Candle>{} : std::move(it->second);
    }
    emit(std::move(s));  // the feeds' error texts stay: candles are no feed change
  };
  // A failure stores nothing, so the tickers still count as unanswered.
  const auto fail = [](const LoadError &) {};
  LoadFailure how{QStringLiteral("Error loading recent trade candles: ")};
  how.log = false;  // the crash reporter only; the tickers are asked again with the next page
  co_await callDetached(start, apply, fail, how);
  // The marks go after success and failure alike: stored candles now prevent a repeat, and failed
  // tickers become free for the next try.
  if (self)
    for (const QString &t : wanted) self->loadingTickers_.erase(t);
}

}  // namespace tarvolo
