#pragma once

#include "features/company/company_details/tabs/growth/blocs/company_growth_state.h"
#include "models/company/company_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolo {

class AnalysisService;
class FinancialService;
class MarketDataService;

// The Growth tab's holder: twelve loads started together, each with its own
// fields, loading flag and error text, and the quarterly/annual switch,
// which reloads the three period-dependent parts (earnings estimates, income
// statements, averages).
//
// Every load takes a request ticket of its own lane, so an answer to an
// older request of the same part (a toggle pressed again before the reload
// answered) is dropped: it never shows under the newer period. The switch
// clears the old period's data at once, and a failed reload leaves the part
// empty with its error, never the other period's figures.
class CompanyGrowthCubitV2 : public SafeCubit<CompanyGrowthState> {
  Q_OBJECT
 public:
  explicit CompanyGrowthCubitV2(QObject *parent = nullptr);
  ~CompanyGrowthCubitV2() override;

  QCoro::Task<> loadData(Company company);
  QCoro::Task<> togglePeriodType(Company company);
  void toggleShowAllPriceTargets();

  QCoro::Task<> loadAnalystEstimates(QString ticker);
  QCoro::Task<> loadAnalystCoverage(QString ticker);
  QCoro::Task<> loadEarningsEstimates(QString ticker);
  QCoro::Task<> loadGrowthEstimates(QString ticker);
  QCoro::Task<> loadIncomeStatements(QString ticker);
  QCoro::Task<> loadAnnualIncomeStatements(QString ticker);
  QCoro::Task<> loadBalanceSheets(QString ticker);
  QCoro::Task<> loadGrowthMetrics(QString ticker);
  QCoro::Task<> loadEarningsSurpriseTrend(QString ticker);
  QCoro::Task<> loadAnalystRatingTrend(QString ticker);
  QCoro::Task<> loadCompetitors(Company company);
  QCoro::Task<> loadAverages(Company company);

  // The request lanes, one per load.
  enum Lane {
    kEstimatesLane = 1,
    kCoverageLane,
    kEarningsEstimatesLane,
    kGrowthEstimatesLane,
    kIncomeStatementsLane,
    kAnnualIncomeStatementsLane,
    kBalanceSheetsLane,
    kGrowthMetricsLane,
    kSurpriseLane,
    kRatingTrendLane,
    kCompetitorsLane,
    kAveragesLane,
  };

 private:
  template <class F>
  void update(F change) {
    CompanyGrowthState next = state();
    change(next);
    emit(std::move(next));
  }


  std::shared_ptr<AnalysisService> analysis_;
  std::shared_ptr<FinancialService> financial_;
  std::shared_ptr<MarketDataService> marketData_;
};

}  // namespace tarvolo
