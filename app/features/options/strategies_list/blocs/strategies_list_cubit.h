#pragma once

#include "features/options/strategies_list/services/strategies_list_service.h"
#include "features/options/strategies_list/widgets/strategy_sorter.h"
#include "models/company/company_model.h"
#include "models/options/strategy_definition_model.h"
#include "models/options/strategy_filter_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

class MyUserCubit;

struct StrategiesListInitialV2 {
  bool operator==(const StrategiesListInitialV2 &) const = default;
};
struct StrategiesListLoadingV2 {
  bool operator==(const StrategiesListLoadingV2 &) const = default;
};
// The loaded list; with `statsLoaded` it is the statistics-loaded form.
struct StrategiesListLoadedV2 {
  std::vector<StrategyDefinition> strategyDefinitions;
  std::vector<StrategyDefinition> filteredStrategies;
  QList<StrategyPtr> strategies;
  QList<StrategyPtr> filteredStrategiesV1;
  QStringList userStrategyIds;
  QStringList currentSelectedStrategies;
  std::vector<StrategyFilter> userStrategyFilters;
  QList<Trade> trades;
  std::optional<Company> company;
  bool isSearchSettingsMode = false;
  bool isFilterOptions = false;
  bool allowShowAll = false;
  bool isSaving = false;
  std::optional<QString> searchQuery;
  std::map<QString, StrategyStats> strategyStats;
  bool statsLoaded = false;

  bool operator==(const StrategiesListLoadedV2 &) const = default;
};
struct StrategiesListErrorV2 {
  QString message;
  QString error;
  bool operator==(const StrategiesListErrorV2 &) const = default;
};
using StrategiesListState =
    std::variant<StrategiesListInitialV2, StrategiesListLoadingV2, StrategiesListLoadedV2, StrategiesListErrorV2>;

// The strategies list's holder: the catalogue, the user's selection, the
// trades per strategy and their statistics; saves the selection (the
// playbook) at every toggle.
//
// Saving: one save runs at a time; toggles made meanwhile are saved once more,
// with the latest selection, when it ends. A failed save shows its error for
// `errorDisplay`, then the list again with the selection last saved.
class StrategiesListCubit : public SafeCubit<StrategiesListState> {
  Q_OBJECT
 public:
  struct InitializeArguments {
    bool allowShowAll = false;
    std::optional<Company> company;
    bool isFilterOptions = false;
    bool isSearchSettingsMode = false;
    std::optional<QList<StrategyPtr>> providedStrategies;
    std::optional<QStringList> providedStrategyIds;
    std::optional<QList<Trade>> trades;
    std::optional<QStringList> userStrategies;
  };

  explicit StrategiesListCubit(std::shared_ptr<StrategiesListService> service = nullptr, UserService *users = nullptr,
                               QObject *parent = nullptr);
  ~StrategiesListCubit() override;

  QCoro::Task<> initialize(InitializeArguments arguments);
  static constexpr int kListLane = 0;
  QCoro::Task<> loadStatistics();
  void search(const QString &query);
  QCoro::Task<> toggleStrategy(StrategyPtr strategy, MyUserCubit *myUserCubit);
  QCoro::Task<> saveStrategies(MyUserCubit *myUserCubit);
  // The error page's retry: over a loaded state, initialize again with its
  // flags and ids; from a failed load, the load as first asked.
  QCoro::Task<> retry();

  void setErrorDisplay(std::chrono::milliseconds duration) { errorDisplay_ = duration; }

 private:
  static QCoro::Task<StrategiesListLoadedV2> fetchList(InitializeArguments arguments,
                                                       std::shared_ptr<StrategiesListService> service, std::stop_token stop);
  const StrategiesListLoadedV2 *loaded() const { return std::get_if<StrategiesListLoadedV2>(&state()); }

  std::shared_ptr<StrategiesListService> service_;
  UserService *users_;
  std::chrono::milliseconds errorDisplay_{2000};
  bool saving_ = false;
  bool saveAgain_ = false;
  QStringList savedSelection_;
  InitializeArguments lastArguments_;
};

}  // namespace tarvolo
