/*
 * Reads and saves one strategy's filter record through a shared cache object, adding logs, failure
 * reports and a usage event. Both calls are coroutines that hold their own reference to the cache,
 * so they can finish after the service is gone. A failure is stored in the catch block, reported
 * after it and then thrown again, so the caller still has to handle it.
 */
#include "features/options/strategy_filter_options/services/strategy_filter_options_service.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "environment/environment.h"
#include "features/options/options_failures.h"
#include "strategies/search/strategy_service.h"

#include <exception>
#include <utility>

namespace tarvolo {

StrategyFilterOptionsService::StrategyFilterOptionsService()
    : StrategyFilterOptionsService(std::make_shared<StrategyFilterOptionsCache>()) {}

StrategyFilterOptionsService::StrategyFilterOptionsService(std::shared_ptr<StrategyFilterOptionsCache> strategies)
    : strategies_(std::move(strategies)) {}

StrategyFilterOptionsService::~StrategyFilterOptionsService() = default;

QCoro::Task<std::optional<StrategyFilterOption>> StrategyFilterOptionsService::getFilterOptions(QString strategyId) {
  std::shared_ptr<StrategyFilterOptionsCache> strategies = strategies_;  // the task may outlive the service
  std::exception_ptr failure;
  try {
    StrategyFilterOption record = co_await strategies->getFilterOptions(strategyId);
    Environment::instance().logger().debug(QStringLiteral("Strategy filter options loaded for ") + strategyId);
    co_return std::optional<StrategyFilterOption>(std::move(record));
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached only after a failure, since success returns inside the try. So the pointer is never
  // null here, as rethrow_exception requires.
  logAndReportFailure(QStringLiteral("Failed to load strategy filter options: "), failure);
  std::rethrow_exception(failure);
}

// The record is taken by value: the coroutine needs it after the save, when a caller's object
// might be gone.
QCoro::Task<> StrategyFilterOptionsService::saveFilterOptions(StrategyFilterOption record) {
  std::shared_ptr<StrategyFilterOptionsCache> strategies = strategies_;
  std::exception_ptr failure;
  try {
    // Built inside the try, so that a failure to convert the record is reported like a failed
    // save.
    const Json body = record.toStrategyFilterJson();
    co_await strategies->updateFilterOptions(record.strategyId, body);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logAndReportFailure(QStringLiteral("Failed to save strategy filter options: "), failure);
    std::rethrow_exception(failure);
  }
  Json properties = Json::object();
  properties["strategyId"] = record.strategyId.toStdString();
  // The event carries flags, not the amounts. An unset threshold counts as 0: minThresholdMa unset
  // or 0 gives false, 0.2 gives true.
  properties["hasMaxThreshold"] = record.maxThresholdMa > 0;
  properties["hasMinThreshold"] = record.minThresholdMa.value_or(0.0) > 0;
  properties["hasProfitTarget"] = record.profitTargetPercent.value_or(0.0) > 0;
  properties["hasExpiration"] = record.hasExpirationOption.value_or(false);
  Environment::instance().trackEvent(QStringLiteral("Strategy Filter Options Saved"), properties);
  Environment::instance().logger().debug(QStringLiteral("Strategy filter options saved for ") + record.strategyId);
}

}  // namespace tarvolo
