/*
 * Loads the strategies list, filters it by search text and saves the user's selection, publishing
 * each step as a new state. initialize() runs fetchList() and, once the list is shown,
 * loadStatistics() adds the figures to it. search() and toggleStrategy() copy the loaded state,
 * change the copy and emit it; without a loaded state they do nothing. saveStrategies() is guarded
 * by saving_ and saveAgain_, and savedSelection_ holds the selection to return to when a save
 * fails. Code that resumes after an await checks that the cubit is still alive before touching
 * members.
 */
#include "features/options/strategies_list/blocs/strategies_list_cubit.h"

#include "environment/environment.h"
#include "app_services/user/my_user_cubit.h"
#include "services/options/user_strategy_filters.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <exception>

namespace tarvolo {

namespace {

// The timer lives in the coroutine's frame, so it lasts until it fires, and the event loop keeps
// running meanwhile.
QCoro::Task<> sleepFor(std::chrono::milliseconds duration) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(duration);
  co_await timer;
}

}  // namespace

StrategiesListCubit::StrategiesListCubit(std::shared_ptr<StrategiesListService> service, UserService *users, QObject *parent)
    : SafeCubit(StrategiesListInitialV2{}, parent),
      service_(service ? std::move(service) : std::make_shared<StrategiesListService>()),
      users_(users ? users : &UserService::instance()) {}

StrategiesListCubit::~StrategiesListCubit() { closeNow(); }

// Static, with its arguments by value and a shared service, so it touches no member of the cubit
// while it is suspended. The user's ids come from userStrategies, else providedStrategyIds, else
// the service. A list that is set but empty counts as given and leads to no request.
QCoro::Task<StrategiesListLoadedV2> StrategiesListCubit::fetchList(InitializeArguments a, std::shared_ptr<StrategiesListService> service,
                                                                    std::stop_token stop) {
  StrategiesListLoadedV2 s;
  for (std::unique_ptr<Strategy> &strategy : Strategy::all()) s.strategies.push_back(StrategyPtr(std::move(strategy)));
  s.strategyDefinitions = StrategyDefinition::all();
  s.userStrategyFilters = co_await fetchUserStrategyFilters();
  if (a.userStrategies) {
    s.userStrategyIds = *a.userStrategies;
  } else if (a.providedStrategyIds) {
    s.userStrategyIds = *a.providedStrategyIds;
  } else {
    // The lambda is a named local because it and the `service` it refers to must stay alive in
    // this frame while the answer is awaited.
    const auto strategies = [&] { return service->getUserStrategies(); };
    QCoro::Task<QStringList> asked = startUnder(stop, strategies);
    s.userStrategyIds = co_await std::move(asked);
  }
  s.currentSelectedStrategies = s.userStrategyIds;
  // An empty provided list counts as none and gives the whole catalogue.
  s.filteredStrategiesV1 = a.providedStrategies && !a.providedStrategies->isEmpty() ? *a.providedStrategies : s.strategies;
  s.filteredStrategies = s.strategyDefinitions;
  // Only outside the two special modes do the provided ids narrow the definitions: from a, b, c
  // with ids c and a, the list keeps a and c, in catalogue order.
  if (!a.isSearchSettingsMode && !a.isFilterOptions && a.providedStrategyIds && !a.providedStrategyIds->isEmpty()) {
    std::vector<StrategyDefinition> kept;
    for (const StrategyDefinition &d : s.strategyDefinitions)
      if (a.providedStrategyIds->contains(d.id)) kept.push_back(d);
    s.filteredStrategies = std::move(kept);
  }
  if (a.trades) {
    s.trades = *a.trades;
  } else {
    const QStringList ids = s.userStrategyIds;
    const auto trades = [&] { return service->getTradesForStrategies(ids); };
    auto asked = startUnder(stop, trades);
    s.trades = co_await std::move(asked);
  }
  s.company = a.company;
  s.isSearchSettingsMode = a.isSearchSettingsMode;
  s.isFilterOptions = a.isFilterOptions;
  s.allowShowAll = a.allowShowAll;
  co_return s;
}

QCoro::Task<> StrategiesListCubit::initialize(InitializeArguments a) {
  // Kept for retry(), which has no loaded state to take the arguments from after a failed load.
  lastArguments_ = a;
  emit(StrategiesListLoadingV2{});
  Environment::instance().trackScreenOpen(QStringLiteral("Strategies List"));
  const std::shared_ptr<StrategiesListService> service = service_;
  const auto start = [a, service](std::stop_token stop) { return fetchList(a, service, std::move(stop)); };
  const auto apply = [this](StrategiesListLoadedV2 s) {
    // The ids just loaded are the first selection a failed save can fall back to.
    savedSelection_ = s.userStrategyIds;
    emit(std::move(s));
  };
  const auto failed = [this](const LoadError &failure) {
    emit(StrategiesListErrorV2{QStringLiteral("Failed to load strategies"), failure.userText});
  };
  const LoadFailure how(QStringLiteral("Failed to initialize strategies list: "));
  const bool loadedList = co_await loadOn(kListLane, start, apply, failed, how);
  if (loadedList) co_await loadStatistics();
}

QCoro::Task<> StrategiesListCubit::loadStatistics() {
  const StrategiesListLoadedV2 *current = loaded();
  if (!current) co_return;
  CubitGuard<StrategiesListCubit> guard(this);
  const std::shared_ptr<StrategiesListService> service = service_;
  // Copied, because `current` points into the state, which may be replaced while the requests are
  // awaited.
  const std::vector<StrategyDefinition> definitions = current->strategyDefinitions;
  try {
    // The figures are collected first and emitted once. If one request throws, none are shown,
    // statsLoaded stays false and the list remains as it was.
    std::map<QString, StrategyStats> stats;
    for (const StrategyDefinition &d : definitions) {
      stats[d.id] = co_await service->getStrategyStats(d.id);
      if (!guard.alive()) co_return;
    }
    // Onto the list as it is now: a search or toggle made meanwhile stays.
    if (const StrategiesListLoadedV2 *now = loaded()) {
      StrategiesListLoadedV2 next = *now;
      next.strategyStats = std::move(stats);
      next.statsLoaded = true;
      emit(std::move(next));
    }
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Failed to load strategy statistics: ") +
                                           exceptionMessage(std::current_exception()));
  }
}

// Filters from the full lists, not the last result, so shortening the query brings entries back.
// Definitions are matched by id against the catalogue's own search; strategies match when the
// display name contains the text in any case, so "IRON" finds "Iron Condor".
void StrategiesListCubit::search(const QString &query) {
  const StrategiesListLoadedV2 *current = loaded();
  if (!current) return;
  StrategiesListLoadedV2 next = *current;
  if (query.isEmpty()) {
    next.filteredStrategies = current->strategyDefinitions;
    next.filteredStrategiesV1 = current->strategies;
  } else {
    const QString lower = query.toLower();
    next.filteredStrategies.clear();
    const std::vector<StrategyDefinition> matching = StrategyDefinition::search(lower);
    for (const StrategyDefinition &d : current->strategyDefinitions)
      if (std::any_of(matching.begin(), matching.end(), [&](const StrategyDefinition &m) { return m.id == d.id; }))
        next.filteredStrategies.push_back(d);
    next.filteredStrategiesV1.clear();
    for (const StrategyPtr &s : current->strategies)
      if (s->displayName().toLower().contains(lower)) next.filteredStrategiesV1.push_back(s);
  }
  next.searchQuery = query;
  emit(std::move(next));
}

QCoro::Task<> StrategiesListCubit::toggleStrategy(StrategyPtr strategy, MyUserCubit *myUserCubit) {
  const StrategiesListLoadedV2 *current = loaded();
  if (!current || !strategy || !strategy->id) co_return;
  StrategiesListLoadedV2 next = *current;
  if (next.currentSelectedStrategies.contains(*strategy->id)) {
    next.currentSelectedStrategies.removeAll(*strategy->id);
  } else {
    next.currentSelectedStrategies.append(*strategy->id);
  }
  next.userStrategyIds = next.currentSelectedStrategies;
  // Emitted before saving, so the new tick shows without waiting for the backend.
  emit(std::move(next));
  co_await saveStrategies(myUserCubit);
}

// Sends the current selection, repeating while it changed during the request. If A is being saved
// and B is ticked, the second call only sets saveAgain_, and the loop then sends A and B. If B is
// ticked and unticked again meanwhile, the selection equals what was sent and no second request
// follows.
QCoro::Task<> StrategiesListCubit::saveStrategies(MyUserCubit *myUserCubit) {
  if (!loaded()) co_return;
  if (saving_) {
    // Saved with the latest selection once the running save ends.
    saveAgain_ = true;
    co_return;
  }
  CubitGuard<StrategiesListCubit> guard(this);
  // The user cubit may be destroyed during the request; the QPointer is then null and its update
  // is skipped.
  QPointer<MyUserCubit> users(myUserCubit);
  saving_ = true;
  {
    StrategiesListLoadedV2 next = *loaded();
    next.isSaving = true;
    emit(std::move(next));
  }
  std::optional<QString> failure;
  try {
    while (true) {
      saveAgain_ = false;
      const QStringList ids = loaded() ? loaded()->currentSelectedStrategies : savedSelection_;
      co_await users_->updateStrategies(ids);
      if (!guard.alive()) co_return;
      // Reached only when the update did not throw, so a later failure returns to this selection.
      savedSelection_ = ids;
      if (users && users->state()) {
        Json filters = Json::object();
        // The user's filters are rebuilt from the selection alone: ids a and b give {"a":
        // {"enabled": true}, "b": {"enabled": true}}, and unselected ids are absent.
        for (const QString &id : ids) filters[id.toStdString()] = Json{{"enabled", true}};
        users->setUser(users->state()->copyWith(std::nullopt, std::nullopt, filters));
      }
      const StrategiesListLoadedV2 *now = loaded();
      if (!saveAgain_ || !now || now->currentSelectedStrategies == ids) break;
    }
  } catch (...) {
    failure = exceptionMessage(std::current_exception());
  }
  if (!guard.alive()) co_return;
  // Both flags are cleared before the emits below, so a save started in response to them is not
  // turned away.
  saving_ = false;
  saveAgain_ = false;
  if (!failure) {
    if (const StrategiesListLoadedV2 *now = loaded()) {
      StrategiesListLoadedV2 next = *now;
      next.isSaving = false;
      emit(std::move(next));
    }
    co_return;
  }
  Environment::instance().logger().error(QStringLiteral("Failed to save strategies: ") + *failure);
  // The list comes back with the selection the backend holds.
  StrategiesListLoadedV2 restored = loaded() ? *loaded() : StrategiesListLoadedV2{};
  restored.isSaving = false;
  restored.currentSelectedStrategies = savedSelection_;
  restored.userStrategyIds = savedSelection_;
  emit(restored);
  // The details went to the log; the screen says what failed.
  emit(StrategiesListErrorV2{QStringLiteral("Failed to save strategies"), QString::fromUtf8(kSomethingWentWrongText)});
  co_await sleepFor(errorDisplay_);
  if (!guard.alive()) co_return;
  // A retry during the wait may have moved the state on; the old list must not overwrite it.
  if (std::holds_alternative<StrategiesListErrorV2>(state())) emit(restored);
}

QCoro::Task<> StrategiesListCubit::retry() {
  const StrategiesListLoadedV2 *current = loaded();
  if (!current) {
    if (std::holds_alternative<StrategiesListErrorV2>(state()) && !saving_) co_await initialize(lastArguments_);
    co_return;
  }
  // The ids are handed back, so they are not requested again, while the trades are left unset and
  // fetched anew.
  InitializeArguments a;
  a.allowShowAll = current->allowShowAll;
  a.company = current->company;
  a.isFilterOptions = current->isFilterOptions;
  a.isSearchSettingsMode = current->isSearchSettingsMode;
  a.providedStrategyIds = current->userStrategyIds;
  co_await initialize(std::move(a));
}

}  // namespace tarvolo
