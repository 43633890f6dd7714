#pragma once

#include "features/correlation/correlation_results/blocs/correlation_results_state.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace tarvolo {

// The pattern search of one company: loads its candles and record, then
// searches the comparison tickers one after another and publishes a partial
// result after each.
//
// Runs: each search takes a ticket on the run lane. A newer search (or a
// strategy change) supersedes the running one: its requests stop and none of
// its later states is emitted, so two runs never interleave. Closing the
// holder ends the run the same way.
class CorrelationResultsCubit : public SafeCubit<CorrelationResultsState> {
  Q_OBJECT
 public:
  using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

  // How long a failed search shows its error before the results come back.
  static constexpr std::chrono::milliseconds kErrorPause{3000};

  explicit CorrelationResultsCubit(std::shared_ptr<CorrelationResultsService> service = {}, Sleeper sleeper = {},
                                   QObject *parent = nullptr);

  QCoro::Task<> init(QString ticker);
  QCoro::Task<> runSearch();
  QCoro::Task<> changeStrategy(QString strategy);
  void resetResults();

  // The partial-update state for the correlations found so far (sorted here
  // by absolute beta, largest first). `cache` keeps the candles of the run.
  QCoro::Task<CorrelationResultsPartialUpdateV2> updatePartialResults(QList<Correlation> all,
                                                                       CorrelationResultsLoadedV2 current,
                                                                       QStringList finished, bool loading,
                                                                       std::shared_ptr<RunCandleCache> cache = {});

  CorrelationResultsService &service() { return *service_; }

 private:
  static constexpr int kRunLane = 1;

  std::shared_ptr<CorrelationResultsService> service_;
  Sleeper sleeper_;
};

}  // namespace tarvolo
