#pragma once

#include "features/company/company_details/tabs/earnings/blocs/company_earnings_state.h"
#include "services/company/financial_service.h"
#include "state/safe_cubit.h"

#include <QString>

#include <memory>

namespace tarvolo {

// The Earnings tab's holder: four independent loads for one ticker and the
// expanded flags of the explanations. Loaded once; a failed load goes again
// on retryFailed.
class CompanyEarningsCubitV2 : public SafeCubit<CompanyEarningsState> {
  Q_OBJECT
 public:
  explicit CompanyEarningsCubitV2(QObject *parent = nullptr);
  explicit CompanyEarningsCubitV2(std::shared_ptr<FinancialService> financial, QObject *parent = nullptr);
  ~CompanyEarningsCubitV2() override;

  QCoro::Task<> loadData(QString ticker);
  // Loads again what failed for the ticker of loadData (a section's Retry).
  QCoro::Task<> retryFailed();
  void toggleShowMore(const QString &key);

  QCoro::Task<> loadMetrics(QString ticker);
  QCoro::Task<> loadAverages(QString ticker);
  QCoro::Task<> loadEfficiencyMetrics(QString ticker);
  QCoro::Task<> loadComprehensiveMetrics(QString ticker);

 private:
  enum Lane { kMetrics = 1, kAverages, kEfficiency, kComprehensive };

  std::shared_ptr<FinancialService> financial_;
  QString ticker_;
};

}  // namespace tarvolo
