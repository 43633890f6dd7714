/*
 * Takes one strategy's details from loading to either a loaded or an error state.
 * loadStrategyDetails looks up the definition first, and only a known id reaches fetchDetails,
 * which starts five requests and gathers their answers. The loaded state is emitted once, with all
 * parts in place, so listeners don't see a partly filled one.
 */
#include "features/options/strategy_details/blocs/strategy_details_cubit.h"

#include "environment/environment.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>

namespace tarvolo {

// A null service is replaced by a default-built one, so service_ is set either way.
StrategyDetailsCubit::StrategyDetailsCubit(std::shared_ptr<StrategyDetailsService> service, QObject *parent)
    : SafeCubit(StrategyDetailsInitialV2{}, parent),
      service_(service ? std::move(service) : std::make_shared<StrategyDetailsService>()) {}

// Closes here while service_ still exists; the base destructor runs only after this class's
// members are gone.
StrategyDetailsCubit::~StrategyDetailsCubit() { closeNow(); }

QCoro::Task<StrategyDetailsLoadedV2> StrategyDetailsCubit::fetchDetails(std::shared_ptr<StrategyDetailsService> service,
                                                                        StrategyDefinition definition) {
  const QString strategyId = definition.id;
  // Started together (all under the load's stop), awaited together.
  auto filterOptions = service->getFilterOptions(strategyId);
  auto recent = service->getRecentTrades(strategyId);
  auto statistics = service->getStrategyStatistics(strategyId);
  auto top = service->getTopPerformers(strategyId);
  auto enabled = service->isStrategyEnabled(strategyId);
  StrategyDetailsLoadedV2 loaded;
  loaded.definition = std::move(definition);
  // Without filter options the pointer stays null and the load still succeeds.
  if (std::optional<StrategyFilterOption> options = co_await std::move(filterOptions))
    loaded.filterOptions = std::make_shared<const StrategyFilterOption>(std::move(*options));
  loaded.recentTrades = co_await std::move(recent);
  loaded.statistics = co_await std::move(statistics);
  loaded.topPerformers = co_await std::move(top);
  loaded.isEnabled = co_await std::move(enabled);
  co_return loaded;
}

QCoro::Task<> StrategyDetailsCubit::loadStrategyDetails(QString strategyId) {
  if (isClosed()) co_return;
  emit(StrategyDetailsLoadingV2{});
  const std::shared_ptr<StrategyDetailsService> service = service_;
  service->trackScreenOpen(strategyId);
  const std::optional<StrategyDefinition> definition = StrategyDefinition::findById(strategyId);
  if (!definition) {
    // Takes the same lane as a real load, so that an earlier load still running there doesn't
    // replace this error with its late answer.
    RequestTicket supersedes = startRequest(kDetailsLane);
    emit(StrategyDetailsErrorV2{QStringLiteral("Strategy not found: ") + strategyId, QStringLiteral("STRATEGY_NOT_FOUND"), {}});
    co_return;
  }
  // Captures copies and not this, so the fetch doesn't depend on the cubit's members.
  const auto start = [service, found = *definition] { return fetchDetails(service, found); };
  const auto apply = [this](StrategyDetailsLoadedV2 loaded) { emit(std::move(loaded)); };
  const auto failed = [this](const LoadError &error) {
    emit(StrategyDetailsErrorV2{QStringLiteral("Failed to load strategy details"), std::nullopt, error.userText});
  };
  const LoadFailure how(QStringLiteral("Failed to load strategy details: "));
  co_await loadOn(kDetailsLane, start, apply, failed, how);
}

}  // namespace tarvolo
