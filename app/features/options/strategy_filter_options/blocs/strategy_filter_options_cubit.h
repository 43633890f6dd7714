#pragma once

#include "features/options/strategy_filter_options/blocs/strategy_filter_options_state.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tarvolo {

class StrategyFilterOptionsService;

// The state holder of the filter-options screen: loads one strategy's filter
// record, applies edits, resets to the strategy's defaults and saves.
class StrategyFilterOptionsCubit : public SafeCubit<StrategyFilterOptionsState> {
  Q_OBJECT
 public:
  // The pauses after a save's outcome (tests pass one that does not sleep).
  using Delay = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

  static constexpr const char kValidationMessage[] = "Please fix validation errors before saving";

  StrategyFilterOptionsCubit();
  explicit StrategyFilterOptionsCubit(std::unique_ptr<StrategyFilterOptionsService> service, Delay delay = {});
  ~StrategyFilterOptionsCubit() override;

  QCoro::Task<> init(QString strategyId);
  QCoro::Task<> loadFilterOptions();
  void updateField(std::string_view key, FilterFieldValue value);
  void resetToDefaults();
  QCoro::Task<> saveFilterOptions();

  // Whether `record` differs from the last loaded or saved one in a filter value.
  bool hasChanges(const StrategyFilterOption &record) const;
  // Error key -> message; empty when the record may be saved.
  static std::map<QString, QString> validate(const StrategyFilterOption &record);

  const std::optional<StrategyDefinition> &strategy() const { return strategy_; }

 private:
  static constexpr int kLoadLane = 0;
  QCoro::Task<> pause(std::chrono::milliseconds wait);
  void fail(const QString &logLine, const QString &message, const std::exception_ptr &failure);

  std::shared_ptr<StrategyFilterOptionsService> service_;
  Delay delay_;
  std::optional<StrategyDefinition> strategy_;
  std::optional<StrategyFilterOption> lastLoaded_;
};

}  // namespace tarvolo
