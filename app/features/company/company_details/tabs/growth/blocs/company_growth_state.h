/*
 * Holds the Growth tab's whole picture as one plain value: the loaded lists and averages, loading
 * flags, error texts and the two view choices, period and show-all. The cubit changes a copy of
 * the current value and emits it, and the tab builds its sections from what it then reads. The
 * helper methods work their answers out from the fields on each call and store nothing.
 */
#pragma once

#include "models/actors/analyst_coverage_model.h"
#include "models/actors/analyst_estimate_model.h"
#include "models/actors/analyst_rating_trend_model.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/company_model.h"
#include "models/company/earnings_estimate_model.h"
#include "models/company/earnings_surprise_trend_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/growth_estimate_model.h"
#include "models/company/income_statement_model.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// Competitors' statements by ticker, in the order the competitors came.
using CompetitorStatements = std::vector<std::pair<QString, std::vector<IncomeStatement>>>;

// Everything the Growth tab shows. Each load writes only its own fields on a
// copy of the state current at that moment. Lists are newest first.
struct CompanyGrowthState {
  // periodType is compared with these exact texts, so another spelling reads as quarterly in
  // isAnnual().
  static constexpr const char *kQuarterly = "QUARTERLY";
  static constexpr const char *kAnnual = "ANNUAL";

  std::vector<AnalystEstimate> analystEstimates;
  std::vector<AnalystCoverage> analystCoverage;
  std::vector<EarningsEstimate> earningsEstimates;  // of periodType
  std::vector<GrowthEstimate> growthEstimates;
  std::vector<IncomeStatement> incomeStatements;        // of periodType, at most 20
  std::vector<IncomeStatement> annualIncomeStatements;  // at most 12
  std::vector<BalanceSheet> balanceSheets;
  // A key can be present without a value, which is not the same as a missing key.
  std::map<QString, std::optional<double>> growthMetrics;
  std::vector<FinancialMetrics> financialMetrics;
  std::optional<EarningsSurpriseTrend> earningsSurpriseTrend;
  std::optional<AnalystRatingTrend> analystRatingTrend;
  std::vector<Company> competitors;
  CompetitorStatements competitorIncomeStatements;  // only competitors that have some
  // Unset and an empty list are different values here, also for the comparison at the end.
  std::optional<std::vector<AnalystEstimate>> marketAvgAnalystEstimates;
  std::optional<std::vector<AnalystEstimate>> industryAvgAnalystEstimates;
  std::optional<std::vector<AnalystEstimate>> sectorAvgAnalystEstimates;
  std::optional<BalanceSheet> marketBalanceSheet;
  std::optional<BalanceSheet> industryBalanceSheet;
  std::optional<BalanceSheet> sectorBalanceSheet;
  bool isLoadingEstimates = false;
  bool isLoadingCoverage = false;
  bool isLoadingIncomeStatements = false;
  bool isLoadingAnnualIncomeStatements = false;
  bool isLoadingBalanceSheets = false;
  bool isLoadingGrowthMetrics = false;
  bool isLoadingEarningsSurpriseTrend = false;
  bool isLoadingAnalystTrend = false;
  bool isLoadingAverages = false;
  bool isLoadingCompetitors = false;
  // The sections test whether an error is set, not its text, so an empty string would still count
  // as a failure.
  std::optional<QString> estimatesError;
  std::optional<QString> coverageError;
  std::optional<QString> incomeStatementsError;
  std::optional<QString> balanceSheetsError;
  std::optional<QString> growthMetricsError;
  std::optional<QString> earningsSurpriseError;
  std::optional<QString> analystTrendError;
  bool hasLoadedData = false;
  bool showAllPriceTargets = false;
  QString periodType = QString::fromLatin1(kQuarterly);

  bool isAnnual() const { return periodType == QLatin1String(kAnnual); }
  // Looks at five lists only: a state that holds nothing but growth metrics or competitors answers
  // false.
  bool hasAnyData() const {
    return !analystEstimates.empty() || !analystCoverage.empty() || !incomeStatements.empty() ||
           !annualIncomeStatements.empty() || !balanceSheets.empty();
  }
  // Earnings estimates and growth estimates have no flag of their own, so this cannot speak for
  // them separately.
  bool isLoadingAnything() const {
    return isLoadingEstimates || isLoadingCoverage || isLoadingIncomeStatements || isLoadingAnnualIncomeStatements ||
           isLoadingBalanceSheets || isLoadingGrowthMetrics || isLoadingEarningsSurpriseTrend || isLoadingAnalystTrend ||
           isLoadingAverages || isLoadingCompetitors;
  }
  // Points into this state's own list, so the pointer must not outlive the state or a change to
  // balanceSheets. Null when there are no sheets.
  const BalanceSheet *latestBalanceSheet() const { return balanceSheets.empty() ? nullptr : &balanceSheets.front(); }

  // Compares field by field, so a new field joins by itself but its type must support ==.
  bool operator==(const CompanyGrowthState &) const = default;
};

}  // namespace tarvolo
