#pragma once

#include "models/common/json.h"
#include "models/options/strategy_filter_option_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>

namespace tarvolo {

class ApiClient;
namespace platform {
class PreferencesStore;
}

// The user's per-strategy filter options, loaded from the main backend and
// kept in the preferences for 24 hours (a stale copy is the fallback when the
// backend fails).
class StrategyFilterOptionsCache {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds since the epoch

  static constexpr std::int64_t kFreshMilliseconds = 86'400'000;
  static constexpr const char kAllKey[] = "strategy_filter_options_v2_all";
  static constexpr const char kAllTimeKey[] = "strategy_filter_options_v2_all_time";
  static constexpr const char kOneKeyPrefix[] = "strategy_filter_options_v2_";

  // Over the shared client and the environment's preferences (fails with the
  // environment's error before it is initialised).
  StrategyFilterOptionsCache();
  StrategyFilterOptionsCache(ApiClient &client, platform::PreferencesStore &prefs, Clock clock = {});

  QCoro::Task<StrategyFilterOptionsMap> getAllFilterOptions();
  QCoro::Task<StrategyFilterOption> getFilterOptions(QString strategyId);
  QCoro::Task<StrategyFilterOption> updateFilterOptions(QString strategyId, Json body);
  QCoro::Task<> clearAllFilterOptionsCache();

 private:
  bool isFresh(const QString &timeKey) const;
  std::int64_t now() const;

  ApiClient *client_;
  platform::PreferencesStore *prefs_;
  Clock clock_;
};

}  // namespace tarvolo
