#pragma once

#include "features/options/strategy_details/services/strategy_details_service.h"
#include "models/options/strategy_definition_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <variant>

namespace tarvolo {

struct StrategyDetailsInitialV2 {
  bool operator==(const StrategyDetailsInitialV2 &) const = default;
};
struct StrategyDetailsLoadingV2 {
  QString message = QStringLiteral("Loading strategy details...");
  bool operator==(const StrategyDetailsLoadingV2 &) const = default;
};
// The filter options are held shared (the record is large; states are copied
// at every emit) and compared by value.
struct StrategyDetailsLoadedV2 {
  StrategyDefinition definition;
  std::shared_ptr<const StrategyFilterOption> filterOptions;  // null: none
  QList<Trade> recentTrades;
  StrategyDetailsStatistics statistics;
  QList<Company> topPerformers;
  bool isEnabled = false;
  bool operator==(const StrategyDetailsLoadedV2 &o) const {
    const bool sameOptions = filterOptions == o.filterOptions || (filterOptions && o.filterOptions && *filterOptions == *o.filterOptions);
    return sameOptions && definition == o.definition && recentTrades == o.recentTrades && statistics == o.statistics &&
           topPerformers == o.topPerformers && isEnabled == o.isEnabled;
  }
};
struct StrategyDetailsErrorV2 {
  QString message;
  std::optional<QString> code;
  QString error;
  bool operator==(const StrategyDetailsErrorV2 &) const = default;
};
using StrategyDetailsState =
    std::variant<StrategyDetailsInitialV2, StrategyDetailsLoadingV2, StrategyDetailsLoadedV2, StrategyDetailsErrorV2>;

// Loads what the backend knows of the user's use of one strategy: its filter
// options, recent trades, statistics of closed trades, best tickers and
// whether it is enabled (the five loads run at once).
class StrategyDetailsCubit : public SafeCubit<StrategyDetailsState> {
  Q_OBJECT
 public:
  explicit StrategyDetailsCubit(std::shared_ptr<StrategyDetailsService> service = nullptr, QObject *parent = nullptr);
  ~StrategyDetailsCubit() override;
  QCoro::Task<> loadStrategyDetails(QString strategyId);

 private:
  static constexpr int kDetailsLane = 0;
  static QCoro::Task<StrategyDetailsLoadedV2> fetchDetails(std::shared_ptr<StrategyDetailsService> service,
                                                           StrategyDefinition definition);
  std::shared_ptr<StrategyDetailsService> service_;
};

}  // namespace tarvolo
