#pragma once

#include "services/trading/strategy_filter_options_cache.h"
#include "models/options/strategy_filter_option_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tarvolo {

class StrategyFilterOptionsCache;

// The data side of the filter-options screen: one strategy's saved filter
// thresholds, read and saved through the strategy service's cache.
class StrategyFilterOptionsService {
 public:
  // Over the shared client and the environment's preferences; fails with the
  // environment's error before it is initialised.
  StrategyFilterOptionsService();
  explicit StrategyFilterOptionsService(std::shared_ptr<StrategyFilterOptionsCache> strategies);
  ~StrategyFilterOptionsService();

  // The strategy's saved record. A failure is logged, reported and raised.
  QCoro::Task<std::optional<StrategyFilterOption>> getFilterOptions(QString strategyId);
  // Sends the record's save body, then tracks "Strategy Filter Options Saved".
  // A failure is logged, reported and raised (no event).
  QCoro::Task<> saveFilterOptions(StrategyFilterOption record);

 private:
  std::shared_ptr<StrategyFilterOptionsCache> strategies_;
};

}  // namespace tarvolo
