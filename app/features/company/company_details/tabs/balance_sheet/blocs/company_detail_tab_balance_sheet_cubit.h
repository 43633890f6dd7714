#pragma once

#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_state.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "services/company/financial_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// The Balance Sheet tab's holder: takes the annual balance sheets (handed in,
// else fetched), derives the tab's rows, sentences and questions, then loads
// the key metrics, ratios and averages, then the competitors with their
// ratios, and only then publishes the result (every section of the tab
// waits for the whole load). A newer load supersedes an older one.
class CompanyDetailTabBalanceSheetCubit : public SafeCubit<CompanyDetailTabBalanceSheetState> {
  Q_OBJECT
 public:
  explicit CompanyDetailTabBalanceSheetCubit(QObject *parent = nullptr);

  // Completes once the final state has been emitted; never fails.
  QCoro::Task<> loadBalanceSheetData(Company company, std::vector<BalanceSheet> statements);
  // The two supplemental loads of the main load; both complete normally.
  QCoro::Task<> loadFinancialMetrics(QString ticker);
  QCoro::Task<> loadCompetitorData(Company company);

  void toggleShowMore(const QString &key);
  // The question of a statement section's title, or none.
  std::optional<QString> getAIQuestionForHeader(const QString &title) const;
  void clearError();

  // What the metrics load kept (all none until it ran, and after it failed).
  const std::optional<std::vector<FinancialMetrics>> &financialMetrics() const { return financialMetrics_; }
  const std::optional<std::vector<FinancialRatios>> &financialRatios() const { return financialRatios_; }
  const std::optional<FinancialRatios> &marketRatios() const { return marketRatios_; }
  const std::optional<FinancialRatios> &industryRatios() const { return industryRatios_; }
  const std::optional<FinancialRatios> &sectorRatios() const { return sectorRatios_; }
  const std::optional<FinancialMetrics> &marketMetrics() const { return marketMetrics_; }
  const std::optional<FinancialMetrics> &industryMetrics() const { return industryMetrics_; }
  const std::optional<FinancialMetrics> &sectorMetrics() const { return sectorMetrics_; }

  static constexpr const char *kNoData = "No balance sheet data available";

 private:
  enum Lane { kLoadLane = 1, kStatementsLane, kMetricsLane, kCompetitorsLane };
  void clearMetrics();

  FinancialService financialService_;
  std::optional<std::vector<FinancialMetrics>> financialMetrics_;
  std::optional<std::vector<FinancialRatios>> financialRatios_;
  std::optional<FinancialRatios> marketRatios_, industryRatios_, sectorRatios_;
  std::optional<FinancialMetrics> marketMetrics_, industryMetrics_, sectorMetrics_;
  std::vector<Company> competitors_;
  std::map<QString, std::vector<FinancialRatios>> competitorRatios_;
};

}  // namespace tarvolo
