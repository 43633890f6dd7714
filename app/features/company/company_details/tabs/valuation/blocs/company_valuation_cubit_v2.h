#pragma once

#include "features/company/company_details/tabs/valuation/blocs/company_valuation_state.h"
#include "models/company/company_model.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>

namespace tarvolo {

class AnalysisService;
class FinancialService;

// The Valuation tab's holder: loads six parts of the tab at once (key metrics
// and ratios, the DCF analysis, the forward valuation, the DCF sensitivity
// grid, the competitors with their ratios and forward valuations, and the
// market, industry and sector averages). Each part sets its loading flag,
// then its data or its error text; a part's failure touches no other part.
// Nothing is emitted once the holder is closed.
class CompanyValuationCubitV2 : public SafeCubit<CompanyValuationState> {
  Q_OBJECT
 public:
  explicit CompanyValuationCubitV2(QObject *parent = nullptr);
  ~CompanyValuationCubitV2() override;

  // Runs the six parts together; completes when all have finished. Never fails.
  QCoro::Task<> load(Company company);
  // Flips one explainer (absent counts as collapsed).
  void toggleShowMore(const QString &key);

  QCoro::Task<> loadMetricsAndRatios(QString ticker);
  QCoro::Task<> loadDcf(QString ticker);
  QCoro::Task<> loadForwardValuation(QString ticker);
  QCoro::Task<> loadDcfSensitivity(QString ticker);
  QCoro::Task<> loadCompetitors(Company company);
  QCoro::Task<> loadAverages(Company company);

 private:
  template <class F>
  void update(F change) {
    CompanyValuationState next = state();
    change(next);
    emit(std::move(next));
  }
  enum Lane { kMetricsLane = 1, kDcfLane, kForwardLane, kSensitivityLane, kCompetitorsLane, kAveragesLane };

  std::shared_ptr<FinancialService> financial_;
  std::shared_ptr<AnalysisService> analysis_;
};

}  // namespace tarvolo
