/*
 * Loads what to scan, runs the scan in several coroutine lanes, and turns finished companies into
 * screen states. search() and rescan() each build a ScanRun, store it in currentRun_ and hand it
 * to driveScan(), which starts the lanes. A lane takes the next company, awaits the scanner and
 * fills that company's slot; mergeFinished() then publishes slots in list order, however the lanes
 * finish. Since the holder may close, or a newer scan start, during an await, the code checks the
 * guard, the ticket and the stop after it. loadInitialData() has to fill companies and strategies
 * before a scan can start.
 */
#include "features/options/search_results/blocs/search_results_cubit.h"

#include "platform/preferences_store.h"
#include "services/trading/trading_service.h"
#include "services/user/user_service.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QPointer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>
#include <array>
#include <set>

namespace tarvolo {

namespace {

// The display names the progress texts carry, in lookup order, with their
// strategy types.
struct ProgressName {
  QStringView name;
  QStringView type;
};

// The types have to match the strategies' ids exactly, since progressFor() compares the two. A
// message holding two of the names counts for the one listed first here.
constexpr std::array<ProgressName, 16> kProgressNames{{
    {u"Short Put", u"SHORT_PUT"},
    {u"Short Call", u"SHORT_CALL"},
    {u"Credit Put Spread", u"CREDIT_PUT_SPREAD"},
    {u"Credit Call Spread", u"CREDIT_CALL_SPREAD"},
    {u"Debit Put Spread", u"DEBIT_PUT_SPREAD"},
    {u"Debit Call Spread", u"DEBIT_CALL_SPREAD"},
    {u"Long Butterfly", u"LONG_BUTTERFLY"},
    {u"Short Iron Condor", u"SHORT_IRON_CONDOR"},
    {u"Long Iron Condor", u"LONG_IRON_CONDOR"},
    {u"Long Call", u"LONG_CALL"},
    {u"Long Put", u"LONG_PUT"},
    {u"Short Butterfly", u"SHORT_BUTTERFLY"},
    {u"Short Strangle", u"SHORT_STRANGLE"},
    {u"Long Strangle", u"LONG_STRANGLE"},
    {u"Short Straddle", u"SHORT_STRADDLE"},
    {u"Long Straddle", u"LONG_STRADDLE"},
}};

// Caps only the default taken from the machine; a count passed in the dependencies is used as it
// is.
constexpr int kMostConcurrentCompanies = 4;

Logger &resultsLog() { return Environment::instance().logger(); }

// A company's scan that found nothing because something failed (its chain,
// its company data, every strategy): shown as such, with a retry.
bool scanFailed(const SearchResult &result) { return result.error.has_value() && result.trades.empty(); }

// `tickers` in the order of `companies`.
QStringList inCompanyOrder(const QList<Company> &companies, const QStringList &tickers) {
  // Walking the companies instead of the tickers gives the order, and it also drops repeated
  // tickers and those no longer in the list.
  QStringList out;
  for (const Company &c : companies)
    if (tickers.contains(c.ticker)) out.append(c.ticker);
  return out;
}

}  // namespace

// One scan: its ticket, its stop, what it scans, the companies' slots and
// the merged lists. The stop fires when the user stops the scan and when the
// ticket's does (a newer scan, the holder's close or end).
struct SearchResultsCubit::ScanRun {
  // One company's place in the run, found by its position in `companies`. The result waits here
  // until the companies before it are merged.
  struct Slot {
    bool started = false;
    bool done = false;
    SearchResult result;
    double progress = 0;
    QString line;  // the company's latest progress line
  };

  RequestTicket ticket;
  std::stop_source stop;
  // Optional because it can only be built once the ticket exists, and a stop_callback cannot be
  // moved or assigned. Being declared after `ticket` and `stop`, it is destroyed, and so
  // unregistered, before them.
  std::optional<std::stop_callback<std::function<void()>>> stopWithTicket;
  QList<Company> companies;
  std::vector<int> listIndex;  // each company's position in the state's `companies`
  bool isRescan = false;       // scans failed companies again into the lists shown
  int strategyCount = 0;
  QList<StrategyRef> userStrategies;
  QStringList strategyIds;
  std::optional<StrategyFilterOptionsMap> filterOptions;
  // Sized once before the lanes start and not resized after that, so references to a slot stay
  // valid while lanes are running.
  std::vector<Slot> slots;
  int next = 0;    // next company to start
  int merged = 0;  // companies merged so far; the company in hand
  QList<Trade> found;
  QStringList finished;
  QStringList failed;
  QList<Company> withTrades;

  int count() const { return static_cast<int>(companies.size()); }
};

SearchResultsCubit::SearchResultsCubit() : SearchResultsCubit(Dependencies{}) {}

// Each dependency left empty falls back to the shared or a new service. Without a given lane
// count, 16 cores give 4 lanes and 2 cores give 2; a given 8 stays 8.
SearchResultsCubit::SearchResultsCubit(Dependencies d)
    : SafeCubit<SearchResultsState>(SearchResultsState{}),
      scanner_(d.scanner ? d.scanner : &SearchResultsService::instance()),
      userService_(d.userService ? d.userService : &UserService::instance()),
      trading_(d.trading ? std::move(d.trading) : std::make_shared<TradingService>()),
      maxConcurrent_(d.maxConcurrentCompanies > 0 ? d.maxConcurrentCompanies
                                                  : std::clamp(QThread::idealThreadCount(), 1, kMostConcurrentCompanies)) {
  Environment::instance().prefs();  // fails with the environment's error before it is set up
}

// The lanes share ownership of the run and can outlive this object, so they are told to stop
// instead of being waited for.
SearchResultsCubit::~SearchResultsCubit() {
  if (currentRun_) currentRun_->stop.request_stop();
}

// The stop goes out before the base class is awaited, so that the scanner can wind down while
// closing is under way.
QCoro::Task<> SearchResultsCubit::close() {
  if (currentRun_) currentRun_->stop.request_stop();
  co_await SafeCubit<SearchResultsState>::close();
}

// ---- start and load ----

QCoro::Task<> SearchResultsCubit::initialize() {
  // Loads the selection and then starts the scan without waiting for it: the task ends when
  // loading is done. The guard tells after the await whether the holder is still there to be used.
  CubitGuard guard(this);
  Environment &env = Environment::instance();
  // The saved choice, written by toggleBestTrades(), goes into the state before loading begins;
  // without a saved value the filter is off.
  const bool bestOnly = env.prefs().getBool(QString::fromLatin1(kBestTradesKey)).value_or(false);
  emit(state().copyWith({.shouldShowOnlyBestTrades = bestOnly}));
  env.trackScreenOpen(QStringLiteral("Search Results List"));
  co_await loadInitialData();
  if (!guard.alive()) co_return;
  // Also covers a failed load, which returns normally and leaves its message in the state.
  if (!state().companies.isEmpty() && !state().userStrategies.isEmpty()) {
    fireAndForget(search());
  } else {
    resultsLog().warning(QStringLiteral("SearchResultsCubit: nothing to search"));
  }
}

QCoro::Task<> SearchResultsCubit::loadInitialData() {
  // Fetches profile, strategy filters and filter options in turn, and publishes them together in
  // one state at the end. If the profile or the filters fail, the lists already in the state are
  // kept.
  CubitGuard guard(this);
  emit(state().copyWith({.isLoadingStrategies = true, .isLoadingCompanies = true}));
  std::exception_ptr failure;
  try {
    const User user = co_await userService_->getProfile();
    if (!guard.alive()) co_return;
    const DateTime now = DateTime::now();
    QList<Company> companies;
    // The watchlist gives nothing but tickers, so the ticker stands in for the other texts too.
    for (const QString &ticker : user.watchlist) companies.append(Company::create(ticker, ticker, ticker, now, now));
    // This order becomes the company order of the state, which numbering and merging follow later.
    std::stable_sort(companies.begin(), companies.end(), [](const Company &a, const Company &b) { return a.ticker < b.ticker; });

    // A copy of the shared pointer keeps the service alive during the await, even if the holder is
    // destroyed meanwhile.
    const std::shared_ptr<TradingService> trading = trading_;
    const std::vector<StrategyFilter> filters = co_await trading->getStrategyFilters();
    if (!guard.alive()) co_return;
    std::set<QString> enabled;
    for (const StrategyFilter &f : filters) {
      if (f.enabled) enabled.insert(f.strategyType);
    }
    QList<StrategyRef> strategies;
    // The list keeps the order of all(), not that of the filters. progressFor() works out the
    // progress from a strategy's place in it.
    for (std::unique_ptr<Strategy> &s : Strategy::all()) {
      if (s->id && enabled.count(*s->id)) strategies.append(StrategyRef(std::move(s)));
    }

    // Filter options are not essential: a failure here is reported and the load goes on without
    // them, hence the inner try.
    std::optional<StrategyFilterOptionsMap> filterOptions;
    try {
      CompanyScanner *scanner = scanner_;
      filterOptions = co_await scanner->getUserFilterOptions();
    } catch (...) {
      Environment::instance().captureException(std::current_exception(), currentStackTrace());
    }
    if (!guard.alive()) co_return;
    // An empty map is treated like no options at all, so the scan sees a single form of "none".
    if (filterOptions && filterOptions->empty()) filterOptions.reset();

    // A scan needs both lists. When one is empty they are still published, together with the
    // message that tells the user what to do.
    const bool ready = !companies.isEmpty() && !strategies.isEmpty();
    std::optional<QString> message;
    if (!ready) message = QString::fromLatin1(kEmptySelectionMessage);
    emit(state().copyWith({.userStrategies = strategies,
                           .companies = companies,
                           .userTickers = user.watchlist,
                           .strategyFilterOptions = filterOptions,
                           .isLoadingStrategies = false,
                           .isLoadingCompanies = false,
                           .errorMessage = message}));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached only after a failure. The loading flags have to be cleared here as well, or the screen
  // would go on showing a load in progress.
  if (!guard.alive()) co_return;
  const QString text = exceptionMessage(failure);
  resultsLog().error(QStringLiteral("SearchResultsCubit: Failed to load the search selection: ") + text);
  // The failure's own text stays in the log: the screen gets words for people.
  emit(state().copyWith({.isLoadingStrategies = false,
                         .isLoadingCompanies = false,
                         .errorMessage = QString::fromLatin1(kLoadErrorMessage)}));
}

// ---- the scan ----

bool SearchResultsCubit::runIsCurrent(const ScanRun &run) const { return run.ticket.isCurrent(); }

QCoro::Task<> SearchResultsCubit::search() {
  // retry() comes here without checking what was loaded, so the empty case needs its own message.
  if (state().companies.isEmpty() || state().userStrategies.isEmpty()) {
    resultsLog().warning(QStringLiteral("SearchResultsCubit: no companies or strategies to search"));
    emit(state().copyWith({.errorMessage = QStringLiteral("No companies or strategies selected for search")}));
    co_return;
  }
  stopRequested_ = false;
  // The run takes its own copies of companies, strategies and options, so later changes of the
  // state do not alter a scan under way.
  auto run = std::make_shared<ScanRun>();
  run->ticket = startRequest(kScanLane);  // a superseded scan ends its work early
  // The callback holds a copy of the stop source, which shares its stop state, and not the run
  // itself. Capturing the run would make it own itself and never be freed.
  run->stopWithTicket.emplace(run->ticket.stopToken(), std::function<void()>([source = run->stop] { source.request_stop(); }));
  run->companies = state().companies;
  run->userStrategies = state().userStrategies;
  run->strategyCount = static_cast<int>(state().userStrategies.size());
  // A strategy without an id adds an empty string, which keeps this list in step with
  // `userStrategies`.
  for (const StrategyRef &s : state().userStrategies) run->strategyIds.append(s->id.value_or(QString()));
  run->filterOptions = state().strategyFilterOptions;
  run->slots.resize(static_cast<std::size_t>(run->count()));
  // A full scan covers the whole list, so run position and list position are the same; rescan()
  // fills in a real mapping.
  for (int i = 0; i < run->count(); ++i) run->listIndex.push_back(i);
  // Set before the state says a search is active, so that stopSearch() finds this run from then
  // on.
  currentRun_ = run;
  // The lists of the previous scan are emptied here, whereas rescan() keeps them and adds to them.
  emit(state().copyWith({.currentTickerIndex = 0,
                         .isSearchActive = true,
                         .searchFinishedForTickers = QStringList(),
                         .failedTickers = QStringList(),
                         .searchProgressMessage = QStringLiteral("Starting search..."),
                         .companiesWithTrades = QList<Company>(),
                         .proposedTrades = QList<Trade>(),
                         .isSearching = true}));
  co_await driveScan(run);
}

void SearchResultsCubit::retryCompany(const QString &ticker) { retryFailedCompanies(QStringList{ticker}); }

void SearchResultsCubit::retryFailedCompanies(QStringList tickers) {
  // The task may find the holder already destroyed, so it goes through a pointer that turns null
  // by itself.
  const QPointer<SearchResultsCubit> self(this);
  fireAndForget([self, tickers]() -> QCoro::Task<> {
    if (self) co_await self->rescan(tickers);
  });
}

QCoro::Task<> SearchResultsCubit::rescan(QStringList tickers) {
  const SearchResultsState &s = state();
  // Not while a scan runs: its merges would overwrite what the rescan adds.
  if (isClosed() || currentRun_ || s.isSearchActive || s.userStrategies.isEmpty()) co_return;
  // Built like the run in search(), but only from companies that were both asked for and are
  // listed as failed. Other tickers are passed over silently.
  auto run = std::make_shared<ScanRun>();
  run->isRescan = true;
  for (int i = 0; i < s.companies.size(); ++i) {
    const QString &ticker = s.companies[i].ticker;
    if (!tickers.contains(ticker) || !s.failedTickers.contains(ticker)) continue;
    run->companies.append(s.companies[i]);
    // With companies A to E and B and D scanned again, this becomes {1, 3}: run position 1 stands
    // for place 3 in the state's list.
    run->listIndex.push_back(i);
  }
  // Leaves before a ticket is drawn, so a request that matches nothing changes neither the state
  // nor the current run. It also guarantees that front() below has an element.
  if (run->companies.isEmpty()) co_return;
  stopRequested_ = false;
  run->ticket = startRequest(kScanLane);
  run->stopWithTicket.emplace(run->ticket.stopToken(), std::function<void()>([source = run->stop] { source.request_stop(); }));
  run->userStrategies = s.userStrategies;
  run->strategyCount = static_cast<int>(s.userStrategies.size());
  for (const StrategyRef &strategy : s.userStrategies) run->strategyIds.append(strategy->id.value_or(QString()));
  run->filterOptions = s.strategyFilterOptions;
  run->slots.resize(static_cast<std::size_t>(run->count()));
  currentRun_ = run;
  // The companies lose their finished and failed marks while they are scanned again. Merging sets
  // them anew, and driveScan() restores them for those a stop leaves out.
  QStringList finished = s.searchFinishedForTickers;
  QStringList failed = s.failedTickers;
  for (const Company &c : std::as_const(run->companies)) {
    finished.removeAll(c.ticker);
    failed.removeAll(c.ticker);
  }
  emit(s.copyWith({.currentTickerIndex = run->listIndex.front(),
                   .isSearchActive = true,
                   .searchFinishedForTickers = finished,
                   .failedTickers = failed,
                   .searchProgressMessage = QStringLiteral("Starting search..."),
                   .isSearching = true}));
  co_await driveScan(run);
}

QCoro::Task<> SearchResultsCubit::driveScan(std::shared_ptr<ScanRun> run) {
  // Runs the lanes to their end and publishes the closing state. It holds the run by shared
  // pointer, so the run outlasts its replacement in currentRun_.
  CubitGuard guard(this);
  // No more lanes than companies: 2 companies with a limit of 4 get 2 lanes.
  const int lanes = std::min(maxConcurrent_, run->count());
  std::vector<QCoro::Task<>> running;
  running.reserve(static_cast<std::size_t>(lanes));
  // A QCoro task starts when it is called, so the lanes are already running side by side before
  // the first one is awaited below.
  for (int k = 0; k < lanes; ++k) running.push_back(scanLane(run));
  for (QCoro::Task<> &lane : running) co_await lane;

  // A superseded run must leave without touching anything, since currentRun_ and the search flags
  // now belong to the newer scan.
  if (!guard.alive() || !runIsCurrent(*run)) co_return;
  const bool stopped = run->stop.stop_requested();
  if (stopped) {
    resultsLog().info(QStringLiteral("SearchResultsCubit: search stopped by the user at company ") + QString::number(run->merged));
  }
  // Frees the place for rescan(), which refuses to start while a run is set.
  currentRun_.reset();
  SearchResultsChanges changes{.isSearchActive = false,
                               .searchProgressMessage = stopped ? QStringLiteral("Search stopped") : QStringLiteral("Search complete"),
                               .isSearching = false};
  if (run->isRescan && run->merged < run->count()) {
    // A stopped rescan: the companies it did not reach are still failed.
    QStringList finished = state().searchFinishedForTickers;
    QStringList failed = state().failedTickers;
    // Everything from `merged` on goes back, including a company that finished behind an
    // unfinished one. If 3 companies were scanned again and 1 was merged, the other 2 are marked
    // finished and failed once more.
    for (int i = run->merged; i < run->count(); ++i) {
      finished.append(run->companies[i].ticker);
      failed.append(run->companies[i].ticker);
    }
    changes.searchFinishedForTickers = finished;
    changes.failedTickers = inCompanyOrder(state().companies, failed);
  }
  emit(state().copyWith(std::move(changes)));
}

QCoro::Task<> SearchResultsCubit::scanLane(std::shared_ptr<ScanRun> run) {
  // Takes companies from the run until none is left or the scan ends. The lanes share the run's
  // counters without a lock and rely on changing them only between awaits.
  CubitGuard guard(this);
  CompanyScanner *scanner = scanner_;
  while (true) {
    if (!guard.alive() || !runIsCurrent(*run) || run->stop.stop_requested()) co_return;
    // Nothing suspends between reading `next` and raising it, so lanes on the same thread cannot
    // take the same company.
    const int position = run->next;
    if (position >= run->count()) co_return;
    ++run->next;
    run->slots[static_cast<std::size_t>(position)].started = true;
    // A company started ahead of its turn is not shown yet; mergeFinished() shows it once those
    // before it are merged.
    if (position == run->merged) showCompanyInHand(*run);

    const Company company = run->companies[position];
    // The scanner may report progress after the holder is gone, so the callback checks this
    // pointer before using it.
    const QPointer<SearchResultsCubit> self(this);
    ScanProgress progress = [self, run, position](const QString &message) {
      if (self) self->onSearchProgress(run, position, message);
    };
    SearchResult result;
    // Named first: GCC 12 destroys temporaries of an awaited call's arguments twice.
    const std::stop_token stop = run->stop.get_token();
    const QStringList strategyIds = run->strategyIds;
    const std::optional<StrategyFilterOptionsMap> filterOptions = run->filterOptions;
    // An exception becomes a result with an error and no trades, which counts as a failed company.
    // Without a result the slot would never be done, and no later company could be merged.
    try {
      result = co_await scanner->searchTicker(company, progress, strategyIds, filterOptions, stop);
    } catch (...) {
      const QString text = exceptionMessage(std::current_exception());
      // The logger comes from the environment and not from a member, since the holder may be gone
      // at this point.
      Environment::instance().logger().error(QStringLiteral("SearchResultsCubit: Failed to search ") + company.ticker +
                                             QStringLiteral(": ") + text);
      result = SearchResult{{}, text};
    }
    // A scan stopped, superseded or closed meanwhile drops the result.
    if (!guard.alive() || !runIsCurrent(*run) || run->stop.stop_requested()) co_return;
    ScanRun::Slot &slot = run->slots[static_cast<std::size_t>(position)];
    slot.result = std::move(result);
    slot.done = true;
    mergeFinished(*run);
  }
}

// Merges as far as finished slots follow each other without a gap. If the second company finishes
// first, nothing happens; when the first is done, both are merged in one call.
void SearchResultsCubit::mergeFinished(ScanRun &run) {
  bool advanced = false;
  while (run.merged < run.count() && run.slots[static_cast<std::size_t>(run.merged)].done) {
    ScanRun::Slot &slot = run.slots[static_cast<std::size_t>(run.merged)];
    const Company &company = run.companies[run.merged];
    // Decided before the trades are moved out below, because it depends on whether there are any.
    const bool failed = scanFailed(slot.result);
    if (run.isRescan) {
      mergeRescanned(company, std::move(slot.result.trades), failed);
    } else {
      for (Trade &t : slot.result.trades) run.found.append(std::move(t));
      run.finished.append(company.ticker);
      // The loop moved the trades one by one, which leaves the vector's size unchanged, so this
      // still tells whether any were found.
      if (!slot.result.trades.empty()) run.withTrades.append(company);
      if (failed) run.failed.append(company.ticker);
      emit(state().copyWith({.searchFinishedForTickers = run.finished,
                             .failedTickers = run.failed,
                             .companiesWithTrades = run.withTrades,
                             .proposedTrades = run.found,
                             .errorMessage = state().errorMessage}));
    }
    // Releases what is left of the result, as the slot itself lives as long as the run.
    slot.result = SearchResult{};
    ++run.merged;
    advanced = true;
  }
  // If no lane has taken the next company yet, it is not shown here; the lane that takes it does
  // so.
  if (advanced && run.merged < run.count() && run.slots[static_cast<std::size_t>(run.merged)].started) showCompanyInHand(run);
}

void SearchResultsCubit::mergeRescanned(const Company &company, std::vector<Trade> trades, bool failed) {
  const SearchResultsState &s = state();
  // The trades go where a scan of one company after another puts them:
  // after those of the companies listed before this one.
  QSet<QString> before;
  for (const Company &c : s.companies) {
    if (c.ticker == company.ticker) break;
    before.insert(c.ticker);
  }
  QList<Trade> found = s.proposedTrades;
  // Becomes the place just after the last trade of an earlier company. With companies A, B, C and
  // trades A, A, C, the trades of B go in at index 2, before the one of C.
  qsizetype at = 0;
  for (qsizetype i = 0; i < found.size(); ++i)
    if (before.contains(found[i].ticker)) at = i + 1;
  // Raising the index with each insert keeps the new trades in the order the scan gave them.
  for (Trade &t : trades) found.insert(at++, std::move(t));
  QList<Company> withTrades;
  for (const Company &c : s.companies) {
    const bool had = std::any_of(s.companiesWithTrades.begin(), s.companiesWithTrades.end(),
                                 [&](const Company &w) { return w.ticker == c.ticker; });
    // `trades` still has its full size here, since only its elements were moved. Rebuilding from
    // the state's companies keeps this list in company order.
    if (had || (c.ticker == company.ticker && !trades.empty())) withTrades.append(c);
  }
  QStringList finished = s.searchFinishedForTickers;
  finished.append(company.ticker);
  QStringList failedTickers = s.failedTickers;
  if (failed) failedTickers = inCompanyOrder(s.companies, failedTickers << company.ticker);
  emit(s.copyWith({.searchFinishedForTickers = finished,
                   .failedTickers = failedTickers,
                   .companiesWithTrades = withTrades,
                   .proposedTrades = found,
                   .errorMessage = s.errorMessage}));
}

void SearchResultsCubit::showCompanyInHand(ScanRun &run) {
  // The numbers in the text count within the run, while the ticker index points into the state's
  // full list. In a rescan of two companies the second reads "(2/2)" wherever it stands in that
  // list.
  const int position = run.merged;
  const Company &company = run.companies[position];
  emit(state().copyWith({.currentTickerIndex = run.listIndex[static_cast<std::size_t>(position)],
                         .searchProgressMessage = QStringLiteral("Searching ") + company.ticker + QStringLiteral(" (") +
                                                  QString::number(position + 1) + QLatin1Char('/') +
                                                  QString::number(run.count()) + QStringLiteral(") with ") +
                                                  QString::number(run.strategyCount) + QStringLiteral(" strategies"),
                         .searchProgress = 0.0}));
  // A company that ran ahead while an earlier one was in hand shows where it is.
  const ScanRun::Slot &slot = run.slots[static_cast<std::size_t>(position)];
  if (!slot.line.isEmpty()) emit(state().copyWith({.searchProgressMessage = slot.line, .searchProgress = slot.progress}));
}

double SearchResultsCubit::progressFor(const QString &message, double current, const QList<StrategyRef> &userStrategies) {
  // The checks run from the start of a company's scan to its end, and the first that matches
  // decides. These fixed values can lie below `current`; onSearchProgress() sees to it that the
  // progress does not fall.
  if (message.contains(u"Loading option chain")) return 0.1;
  if (message.contains(u"Analyzing strategies")) return 0.2;
  if (message.contains(u"🔍")) {
    for (const ProgressName &row : kProgressNames) {
      if (!message.contains(row.name)) continue;
      for (qsizetype j = 0; j < userStrategies.size(); ++j) {
        if (userStrategies[j]->id == row.type.toString()) {
          // Strategies share the range from 0.2 to 0.9 by their place in the list. The second of
          // four gives 2 * 0.7 / 4 + 0.2 = 0.55. Taking the maximum keeps a message that comes out
          // of order from lowering it.
          return std::max(current, static_cast<double>(j + 1) * 0.7 / static_cast<double>(userStrategies.size()) + 0.2);
        }
      }
      // The named strategy is not among the selected ones, so the message says nothing about the
      // progress.
      return current;
    }
    return current;
  }
  if (message.contains(u"Found")) return 0.95;
  return current;
}

void SearchResultsCubit::onSearchProgress(const std::shared_ptr<ScanRun> &run, int position, const QString &message) {
  // Messages can still arrive after a stop or from a superseded scan, and would overwrite the
  // closing text or the newer scan's line.
  if (isClosed() || !runIsCurrent(*run) || run->stop.stop_requested()) return;
  ScanRun::Slot &slot = run->slots[static_cast<std::size_t>(position)];
  const double p = progressFor(message, slot.progress, run->userStrategies);
  const QString line = run->companies[position].ticker + QStringLiteral(" (") + QString::number(position + 1) +
                       QLatin1Char('/') + QString::number(run->count()) + QStringLiteral("): ") + message;
  // The latest line is kept for companies not in hand too, because showCompanyInHand() shows it
  // when their turn comes.
  slot.line = line;
  if (p >= slot.progress) slot.progress = p;
  if (position != run->merged) return;  // shown when it comes in hand
  // The state's progress starts again at 0 for each company in hand. A lower value, such as 0.1
  // after 0.2, changes only the text.
  if (p >= state().searchProgress) {
    emit(state().copyWith({.searchProgressMessage = line, .searchProgress = p}));
  } else {
    emit(state().copyWith({.searchProgressMessage = line}));
  }
}

void SearchResultsCubit::stopSearch() {
  stopRequested_ = true;
  // The ticket stays current, so driveScan() still gets to publish "Search stopped" once the lanes
  // have ended. Until then currentRun_ remains set and rescan() does nothing; companies already
  // merged stay in the lists.
  if (currentRun_) currentRun_->stop.request_stop();
  emit(state().copyWith({.isSearchActive = false, .isSearching = false}));
}

void SearchResultsCubit::retry() {
  // Loads the selection afresh before a full scan, so a changed watchlist or strategy choice takes
  // effect. The holder is checked again after the load, as it may have been closed or destroyed
  // during the await.
  const QPointer<SearchResultsCubit> self(this);
  fireAndForget([self]() -> QCoro::Task<> {
    if (!self) co_return;
    co_await self->loadInitialData();
    if (!self || self->isClosed()) co_return;
    co_await self->search();
  });
}

// ---- selection and view ----

QList<StrategyRef> SearchResultsCubit::getStrategiesForCompany(const Company &company, const QList<Trade> &trades,
                                                              const QList<StrategyRef> &strategies) const {
  // The types found among this company's trades; a trade without a type adds an empty string.
  std::set<QString> types;
  for (const Trade &t : trades) {
    if (t.ticker == company.ticker) types.insert(t.strategyType.value_or(QString()));
  }
  // Following `strategies` keeps their order and lists each one once, however many trades it has.
  QList<StrategyRef> out;
  for (const StrategyRef &s : strategies) {
    if (s->id && types.count(*s->id)) out.append(s);
  }
  return out;
}

void SearchResultsCubit::selectCompany(const Company &company) {
  // A strategy chosen for the previous company may have no trades here, so the choice and its list
  // are cleared along with the switch.
  const SearchResultsState &s = state();
  emit(s.copyWith({.selectedCompany = std::optional<Company>(company),
                   .selectedStrategy = StrategyRef(),
                   .strategiesForSelectedCompany = getStrategiesForCompany(company, s.proposedTrades, s.userStrategies),
                   .tradesForSelectedCompany = s.tradesForCompany(company),
                   .tradesForSelectedCompanyAndStrategy = std::optional<QList<Trade>>()}));
}

void SearchResultsCubit::selectStrategy(const StrategyRef &strategy) {
  const SearchResultsState &s = state();
  if (!s.selectedCompany) return;
  // An empty strategy takes the choice back, and the company's own list stays as it is.
  if (!strategy) {
    emit(s.copyWith({.selectedStrategy = StrategyRef(), .tradesForSelectedCompanyAndStrategy = std::optional<QList<Trade>>()}));
    return;
  }
  emit(s.copyWith({.selectedStrategy = strategy,
                   .tradesForSelectedCompanyAndStrategy = s.tradesForCompanyAndStrategy(*s.selectedCompany, *strategy)}));
}

void SearchResultsCubit::toggleBestTrades() {
  const bool next = !state().shouldShowOnlyBestTrades;
  Environment::instance().prefs().setBool(QString::fromLatin1(kBestTradesKey), next);
  // The selected company's and strategy's lists follow the filter at once.
  SearchResultsState s = state().copyWith({.shouldShowOnlyBestTrades = next});
  // The lists are worked out from the copy, which already carries the new flag; the current state
  // would still give them by the old one. Flag and lists then go out in one emit, so they agree.
  if (s.selectedCompany) {
    s.tradesForSelectedCompany = s.tradesForCompany(*s.selectedCompany);
    if (s.selectedStrategy) s.tradesForSelectedCompanyAndStrategy = s.tradesForCompanyAndStrategy(*s.selectedCompany, *s.selectedStrategy);
  }
  emit(std::move(s));
}

// These three live in the state alone and, unlike the best-trades choice, are not saved to the
// preferences.
void SearchResultsCubit::setGridView(bool value) { emit(state().copyWith({.isGridView = value})); }
void SearchResultsCubit::setSmallScreen(bool value) { emit(state().copyWith({.isSmallScreen = value})); }
void SearchResultsCubit::setCurrentTab(int tab) { emit(state().copyWith({.currentTab = tab})); }

}  // namespace tarvolo
