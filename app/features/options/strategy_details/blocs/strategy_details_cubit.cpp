#include "features/options/strategy_details/blocs/strategy_details_cubit.h"

#include "environment/environment.h"
#include "utils/diagnostics/stack_trace.h"

#include <exception>

namespace tarvolo {

StrategyDetailsCubit::StrategyDetailsCubit(std::shared_ptr<StrategyDetailsService> service, QObject *parent)
    : SafeCubit(StrategyDetailsInitialV2{}, parent),
      service_(service ? std::move(service) : std::make_shared<StrategyDetailsService>()) {}

StrategyDetailsCubit::~StrategyDetailsCubit() { closeNow(); }

QCoro::Task<> StrategyDetailsCubit::loadStrategyDetails(QString strategyId) {
  if (isClosed()) co_return;
  CubitGuard<StrategyDetailsCubit> guard(this);
  RequestTicket ticket = startRequest();
  emit(StrategyDetailsLoadingV2{});
  const std::shared_ptr<StrategyDetailsService> service = service_;
  try {
    service->trackScreenOpen(strategyId);
    const std::optional<StrategyDefinition> definition = StrategyDefinition::findById(strategyId);
    if (!definition) {
      emit(StrategyDetailsErrorV2{QStringLiteral("Strategy not found: ") + strategyId, QStringLiteral("STRATEGY_NOT_FOUND"), {}});
      co_return;
    }
    // Started together, awaited together.
    auto filterOptions = service->getFilterOptions(strategyId);
    auto recent = service->getRecentTrades(strategyId);
    auto statistics = service->getStrategyStatistics(strategyId);
    auto top = service->getTopPerformers(strategyId);
    auto enabled = service->isStrategyEnabled(strategyId);
    StrategyDetailsLoadedV2 loaded;
    loaded.definition = *definition;
    if (std::optional<StrategyFilterOption> options = co_await std::move(filterOptions))
      loaded.filterOptions = std::make_shared<const StrategyFilterOption>(std::move(*options));
    loaded.recentTrades = co_await std::move(recent);
    loaded.statistics = co_await std::move(statistics);
    loaded.topPerformers = co_await std::move(top);
    loaded.isEnabled = co_await std::move(enabled);
    if (!guard.alive() || !ticket.isCurrent()) co_return;
    emit(std::move(loaded));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Environment &env = Environment::instance();
    env.logger().error(QStringLiteral("Failed to load strategy details: ") + exceptionMessage(error));
    env.captureException(error, currentStackTrace());
    if (guard.alive() && ticket.isCurrent())
      emit(StrategyDetailsErrorV2{QStringLiteral("Failed to load strategy details"), std::nullopt, exceptionMessage(error)});
  }
}

}  // namespace tarvolo
