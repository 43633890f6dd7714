#pragma once

#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_state.h"
#include "services/company/financial_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// The Cash Flow tab's holder: takes the annual cash-flow statements (handed
// in, else fetched), derives the tab's rows, sentences and questions, and
// meanwhile loads key metrics with ratios and owner earnings; the four
// statement sections wait for all of it. A newer load supersedes an older one.
class CompanyDetailTabCashFlowCubit : public SafeCubit<CompanyDetailTabCashFlowState> {
  Q_OBJECT
 public:
  explicit CompanyDetailTabCashFlowCubit(QObject *parent = nullptr);

  // Completes once the final state has been emitted; never fails.
  QCoro::Task<> loadCashFlowData(Company company, std::vector<CashFlowStatement> statements);
  // The two supplemental loads; both complete normally.
  QCoro::Task<> loadSupplementalMetrics(QString ticker);
  QCoro::Task<> loadOwnerEarnings(QString ticker);

  void toggleShowMore(const QString &key);
  std::optional<QString> getAIQuestionForHeader(const QString &title) const;
  void clearError();

  static constexpr const char *kNoData = "No cash flow data available";

 private:
  enum Lane { kLoadLane = 1, kStatementsLane, kMetricsLane, kOwnerEarningsLane };
  FinancialService financialService_;
};

}  // namespace tarvolo
