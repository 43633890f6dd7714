#pragma once

#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_state.h"
#include "services/company/financial_service.h"
#include "state/safe_cubit.h"

#include <QString>

#include <memory>

namespace tarvolo {

class CompanyService;

// The Dividends tab's holder: statements and ratios, a fresh company record,
// the peer averages and the dividend insights, loaded at once and each on its
// own; and which explanations are expanded.
class CompanyDividendsAlternativeCubitV2 : public SafeCubit<CompanyDividendsAlternativeState> {
  Q_OBJECT
 public:
  explicit CompanyDividendsAlternativeCubitV2(QObject *parent = nullptr);
  CompanyDividendsAlternativeCubitV2(std::shared_ptr<FinancialService> financial, CompanyService &companies,
                                     QObject *parent = nullptr);
  ~CompanyDividendsAlternativeCubitV2() override;

  QCoro::Task<> loadData(QString ticker);
  // Loads again what failed (statements, insights) for the ticker of
  // loadData: a section's Retry.
  QCoro::Task<> retryFailed();
  void toggleShowMore(const QString &key);
  void toggleDescriptionPayoutRatio();
  void toggleDescriptionDivPaidAndCapexCoverageRatio();

 private:
  enum Lane { kStatements = 1, kCompany, kAverages, kInsights };

  QCoro::Task<> loadFinancialStatements(QString ticker);
  QCoro::Task<> loadCompanyDetails(QString ticker);
  QCoro::Task<> loadAverages(QString ticker);
  QCoro::Task<> loadDividendInsights(QString ticker);

  std::shared_ptr<FinancialService> financial_;
  CompanyService &companies_;
  QString ticker_;
};

}  // namespace tarvolo
