/*
 * Drives the companies list as a sequence of states: an operation copies the loaded state it
 * starts from, emits a changed copy, waits for the service and emits the outcome. Loads, refreshes
 * and watchlist reloads run in separate lanes and drop a result whose ticket is no longer current;
 * adding and saving hold a guard that tells whether the cubit outlived the wait. Searching is
 * local: typing restarts a timer, and the filter then runs over the companies already held. A
 * loaded list goes out as a state first and to the shared cache second.
 */
#include "features/company/companies_list/blocs/companies_list_cubit.h"

#include "environment/environment.h"
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "features/company/companies_list/services/companies_list_service.h"
#include "services/company/response_readers.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"

#include <QTimer>

#include <exception>
#include <utility>

namespace tarvolo {

// std::get_if matches the exact alternative and not a base class, so the two derived states need a
// test of their own. The pointer leads into the given state: once the cubit emits another one it
// must not be used, which is why callers copy the loaded part before they emit.
const CompaniesListLoadedV2 *loadedStateOf(const CompaniesListState &state) {
  if (const auto *s = std::get_if<CompaniesListLoadedV2>(&state)) return s;
  if (const auto *s = std::get_if<CompaniesListAddingCompanyV2>(&state)) return s;
  if (const auto *s = std::get_if<CompaniesListSavingWatchlistV2>(&state)) return s;
  return nullptr;
}

// Copying *this as the base type drops what a derived state adds, so the result is a plain loaded
// state. A replacement counts when it is set, even if its value is empty: a set but empty
// searchQuery clears the query, while an unset one keeps it.
CompaniesListLoadedV2 CompaniesListLoadedV2::copyWith(const CompaniesListChanges &c) const {
  CompaniesListLoadedV2 next = *this;
  if (c.allCompanies) next.allCompanies = *c.allCompanies;
  if (c.filteredCompanies) next.filteredCompanies = *c.filteredCompanies;
  if (c.popularCompanies) next.popularCompanies = *c.popularCompanies;
  if (c.recentlyAddedCompanies) next.recentlyAddedCompanies = *c.recentlyAddedCompanies;
  if (c.userWatchlistTickers) next.userWatchlistTickers = *c.userWatchlistTickers;
  if (c.searchQuery) next.searchQuery = *c.searchQuery;
  if (c.isAddingCompany) next.isAddingCompany = *c.isAddingCompany;
  if (c.isSavingWatchlist) next.isSavingWatchlist = *c.isSavingWatchlist;
  if (c.isRefreshing) next.isRefreshing = *c.isRefreshing;
  if (c.lastRefreshTime) next.lastRefreshTime = *c.lastRefreshTime;
  return next;
}

namespace {

// The state with its loaded part changed, of the same kind.
template <class F>
CompaniesListState withLoadedPart(CompaniesListState state, F change) {
  // The state came in by value, so the change is made on a copy and the caller's state stays as it
  // was.
  std::visit(
      [&](auto &s) {
        // std::is_base_of_v also holds for the class itself, so the plain loaded state is changed
        // too. The initial, loading and error states pass through untouched.
        if constexpr (std::is_base_of_v<CompaniesListLoadedV2, std::decay_t<decltype(s)>>) change(static_cast<CompaniesListLoadedV2 &>(s));
      },
      state);
  return state;
}

void reportCaught(const std::exception_ptr &error) { responses::report(error); }

}  // namespace

CompaniesListCubit::CompaniesListCubit(CompaniesCacheCubit *cache, std::unique_ptr<CompaniesListService> service,
                                       QObject *parent)
    : SafeCubit<CompaniesListState>(CompaniesListInitialV2{}, parent),
      service_(service ? std::move(service) : std::make_unique<CompaniesListService>()),
      cache_(cache) {
  // Starting a running single-shot timer restarts it, so the search runs 300 ms after the last
  // keystroke: keys at 0, 200 and 400 ms give one search at 700 ms.
  debounce_ = new QTimer(this);
  debounce_->setSingleShot(true);
  debounce_->setInterval(kSearchDebounce);
  connect(debounce_, &QTimer::timeout, this, &CompaniesListCubit::runSearch);
}

CompaniesListCubit::~CompaniesListCubit() { closeNow(); }

// The pending search is dropped before the base class closes, so no timer fires into a closed
// cubit.
QCoro::Task<> CompaniesListCubit::close() {
  debounce_->stop();
  searchFrom_.reset();
  co_await SafeCubit<CompaniesListState>::close();
}

// The pointer is a QPointer: it turns null when the cache is destroyed first, and the hand-over is
// then skipped.
void CompaniesListCubit::handToCache(const CompanyList &companies) {
  if (cache_) cache_->setCompanies(companies);
}

// Builds a fresh loaded state with no search applied, so the filtered list starts as the whole
// list.
CompaniesListLoadedV2 CompaniesListCubit::loadedFrom(CompanyList companies, QStringList watchlist,
                                                      CompaniesListModes modes) const {
  CompaniesListLoadedV2 loaded;
  loaded.popularCompanies = CompaniesListService::getPopularCompanies(companies);
  loaded.recentlyAddedCompanies = CompaniesListService::getRecentlyAddedCompanies(companies);
  loaded.allCompanies = companies;
  // The last use of companies, because it is moved from here; the popular and recent lists above
  // had to be derived first.
  loaded.filteredCompanies = std::move(companies);
  loaded.userWatchlistTickers = std::move(watchlist);
  loaded.isSearchSettingsMode = modes.isSearchSettingsMode;
  loaded.isCorrelationMode = modes.isCorrelationMode;
  loaded.isSeasonalityMode = modes.isSeasonalityMode;
  loaded.lastRefreshTime = DateTime::now();
  return loaded;
}

// Works in two ways. Without companies it shows the loading state and fetches list and watchlist
// together; with companies it shows them at once, with an empty watchlist that is filled in when
// the service answers.
QCoro::Task<> CompaniesListCubit::load(std::optional<CompanyList> initialCompanies, CompaniesListModes modes) {
  if (isClosed()) co_return;
  // Kept before anything can fail, so that a refresh from the error state loads again in the same
  // modes.
  modes_ = modes;
  RequestTicket ticket = startRequest(loadLane);
  CompaniesListService::trackScreenOpen(modes.isCorrelationMode, modes.isSearchSettingsMode);
  Logger &log = Environment::instance().logger();
  std::exception_ptr failure;
  if (!initialCompanies) {
    emit(CompaniesListLoadingV2{});
    try {
      // Both tasks are started before either is awaited, so the two requests overlap instead of
      // running one after the other.
      auto companiesTask = service_->getCompanies();
      auto watchlistTask = service_->getWatchlistTickers();
      CompanyList companies = co_await std::move(companiesTask);
      QStringList watchlist = co_await std::move(watchlistTask);
      if (!ticket.isCurrent()) co_return;
      log.info(QStringLiteral("Loaded %1 companies").arg(companies.size()));
      log.info(QStringLiteral("User watchlist: ") + watchlist.join(QStringLiteral(", ")));
      CompaniesListLoadedV2 loaded = loadedFrom(companies, std::move(watchlist), modes);
      log.info(QStringLiteral("Popular companies: %1").arg(loaded.popularCompanies.size()));
      log.info(QStringLiteral("Recently added: %1").arg(loaded.recentlyAddedCompanies.size()));
      // The list first, then the cache: whoever listens to the cache finds the list loaded.
      emit(std::move(loaded));
      handToCache(companies);
      co_return;
    } catch (...) {
      // Only stored here, so that the ticket is checked first: a load that has been overtaken
      // neither reports its failure nor replaces the newer state with an error.
      failure = std::current_exception();
    }
    if (!ticket.isCurrent()) co_return;
    log.error(QStringLiteral("Error loading companies: ") + exceptionMessage(failure) + QStringLiteral("\nStack trace: ") +
              currentStackTrace(1));
    reportCaught(failure);
    emit(CompaniesListErrorV2{});
    co_return;
  }

  CompaniesListLoadedV2 loaded = loadedFrom(*initialCompanies, {}, modes);
  emit(std::move(loaded));
  handToCache(*initialCompanies);
  QStringList watchlist;
  try {
    watchlist = co_await service_->getWatchlistTickers();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket.isCurrent()) co_return;
  if (failure) {
    reportCaught(failure);
    co_return;
  }
  // The state is read again after the wait because a search may have changed it meanwhile; only
  // the watchlist is replaced, and the kind of state is kept.
  if (!loadedStateOf(state())) co_return;
  emit(withLoadedPart(state(), [&](CompaniesListLoadedV2 &s) { s.userWatchlistTickers = watchlist; }));
}

QCoro::Task<> CompaniesListCubit::refresh() {
  // One reload at a time: asking again while one runs starts nothing.
  if (isClosed() || isReloading()) co_return;
  const CompaniesListLoadedV2 *current = loadedStateOf(state());
  if (!current) {
    // From the initial or the failed state: load again in the screen's modes.
    std::optional<CompanyList> none;  // a named value: no converted temporary in the await
    co_await load(std::move(none), modes_);
    co_return;
  }
  // A copy, because the emit below replaces the state that current points into.
  const CompaniesListLoadedV2 from = *current;
  RequestTicket ticket = startRequest(refreshLane);
  emit(from.copyWith({.isRefreshing = true}));
  std::exception_ptr failure;
  CompanyList companies;
  try {
    companies = co_await service_->getCompanies(true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket.isCurrent()) co_return;
  if (failure) {
    reportCaught(failure);
    emit(from.copyWith({.isRefreshing = false}));
    // The rows stay; the screen says the reload failed and offers it again.
    Q_EMIT refreshFailed(CompaniesListErrorV2{}.message);
    co_return;
  }
  // The search survives a refresh: its query is applied to the new rows. A query of blanks counts
  // as none and shows the whole list.
  const QString query = from.searchQuery.trimmed();
  CompanyList filtered = query.isEmpty() ? companies : CompaniesListService::filterCompanies(companies, query);
  emit(from.copyWith({.allCompanies = companies,
                      .filteredCompanies = std::move(filtered),
                      .popularCompanies = CompaniesListService::getPopularCompanies(companies),
                      .recentlyAddedCompanies = CompaniesListService::getRecentlyAddedCompanies(companies),
                      .isRefreshing = false,
                      .lastRefreshTime = DateTime::now()}));
  handToCache(companies);
}

// A load that was given its companies does not count, since its rows are already shown while it
// waits for the watchlist.
bool CompaniesListCubit::isReloading() const {
  return isRequestRunning(refreshLane) || std::holds_alternative<CompaniesListLoadingV2>(state());
}

// Remembers the state along with the query; runSearch compares the two states to see whether the
// list changed in between. A further keystroke replaces both.
void CompaniesListCubit::search(const QString &query) {
  if (isClosed() || !loadedStateOf(state())) return;
  searchFrom_ = state();
  pendingQuery_ = query;
  debounce_->start();
}

void CompaniesListCubit::runSearch() {
  if (isClosed() || !searchFrom_) return;
  const CompaniesListState from = std::move(*searchFrom_);
  // Moving the value out leaves the optional engaged, so it has to be reset for the next run to
  // see that nothing is pending.
  searchFrom_.reset();
  if (!(state() == from)) return;  // the list changed while the timer ran
  const CompaniesListLoadedV2 *remembered = loadedStateOf(from);
  if (!remembered) return;
  const QString t = pendingQuery_.trimmed();
  if (t.isEmpty()) {
    // Forgetting the last query lets the same word be tracked again after the field was cleared.
    lastTrackedQuery_.reset();
    emit(remembered->copyWith({.filteredCompanies = remembered->allCompanies, .searchQuery = pendingQuery_}));
    return;
  }
  const QString lowered = t.toLower();
  // Tracks a query once in a row, whatever its case or outer blanks: "Apple" followed by "apple "
  // is tracked the first time only.
  if (lastTrackedQuery_ != lowered) CompaniesListService::trackSearch(t);
  lastTrackedQuery_ = lowered;
  emit(remembered->copyWith(
      {.filteredCompanies = CompaniesListService::filterCompanies(remembered->allCompanies, t), .searchQuery = pendingQuery_}));
}

// Returns true once the service accepted the ticker, without waiting for the reloads that follow.
// A failure and a refusal both put back the state from before and return false.
QCoro::Task<bool> CompaniesListCubit::addCompany(QString ticker) {
  const CompaniesListLoadedV2 *current = loadedStateOf(state());
  if (isClosed() || !current) co_return false;
  const CompaniesListLoadedV2 from = *current;
  CompaniesListAddingCompanyV2 adding;
  // Assigns just the loaded part of the new state; addingTicker is not in it and is set
  // separately.
  static_cast<CompaniesListLoadedV2 &>(adding) = from.copyWith({.isAddingCompany = true, .isSavingWatchlist = false, .isRefreshing = false});
  adding.addingTicker = ticker.toUpper();
  emit(std::move(adding));
  CubitGuard<CompaniesListCubit> guard(this);
  bool added = false;
  std::exception_ptr failure;
  try {
    added = co_await service_->addCompany(ticker);
  } catch (...) {
    failure = std::current_exception();
  }
  // The cubit may have gone during the wait, so no member is touched before this check.
  if (!guard.alive()) co_return false;
  if (failure) {
    Environment::instance().logger().error(QStringLiteral("Failed to add company ") + ticker, exceptionMessage(failure));
    reportCaught(failure);
    added = false;
  }
  if (!added) {
    emit(from);
    co_return false;
  }
  // Back to a plain loaded state before the refresh starts, because refresh takes its copy from
  // the current state. The search is cleared with it.
  emit(from.copyWith({.filteredCompanies = from.allCompanies, .searchQuery = QString(), .isAddingCompany = false}));
  fireAndForget(refresh());
  fireAndForget(reloadWatchlist());
  co_return true;
}

// Shows the wanted list at once, while the save is still running. A call made while the state says
// a save is running is ignored, not queued.
QCoro::Task<> CompaniesListCubit::saveWatchlist(QStringList tickers) {
  const CompaniesListLoadedV2 *current = loadedStateOf(state());
  if (isClosed() || !current || current->isSavingWatchlist) co_return;
  const CompaniesListLoadedV2 from = *current;
  const QStringList wanted = tickers;
  CompaniesListSavingWatchlistV2 saving;
  static_cast<CompaniesListLoadedV2 &>(saving) =
      from.copyWith({.userWatchlistTickers = wanted, .isAddingCompany = false, .isSavingWatchlist = true, .isRefreshing = false});
  saving.savingTickers = wanted;
  emit(std::move(saving));
  CubitGuard<CompaniesListCubit> guard(this);
  std::exception_ptr failure;
  try {
    co_await service_->saveWatchlist(wanted);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!guard.alive()) co_return;
  if (!failure) {
    emit(from.copyWith({.userWatchlistTickers = wanted, .isSavingWatchlist = false}));
    co_return;
  }
  reportCaught(failure);
  // Part of the save may have reached the backend: show what it holds now,
  // never the asked-for list as if it were saved.
  QStringList stored = from.userWatchlistTickers;
  try {
    stored = co_await service_->getWatchlistTickers();
  } catch (...) {
    // Reported by the service; the list from before the save stays.
  }
  if (!guard.alive()) co_return;
  emit(from.copyWith({.userWatchlistTickers = stored, .isSavingWatchlist = false}));
  // Sent after the state, so a listener already finds the stored watchlist in place.
  Q_EMIT watchlistSaveFailed(kWatchlistSaveError);
}

// Fetches the watchlist without a loading state. A failure is reported and emits nothing, so the
// tickers on show stay.
QCoro::Task<> CompaniesListCubit::reloadWatchlist() {
  if (isClosed() || !loadedStateOf(state())) co_return;
  const CompaniesListState from = state();
  RequestTicket ticket = startRequest(watchlistLane);
  QStringList watchlist;
  std::exception_ptr failure;
  try {
    watchlist = co_await service_->getWatchlistTickers();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket.isCurrent()) co_return;
  if (failure) {
    reportCaught(failure);
    co_return;
  }
  emit(withLoadedPart(from, [&](CompaniesListLoadedV2 &s) { s.userWatchlistTickers = watchlist; }));
}

}  // namespace tarvolo
