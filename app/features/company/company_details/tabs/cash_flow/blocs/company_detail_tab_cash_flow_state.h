/*
 * Holds what the Cash Flow tab draws as one value that is replaced, not edited in place. The cubit
 * takes copyWith(), changes fields and emits the result. isProcessing spans the whole load, while
 * metrics, ratios and owner earnings have their own flags and errors, so a supplemental failure
 * leaves the statement rows usable. The query methods only read the stored fields.
 */
#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/company_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/owner_earnings_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// Everything the Cash Flow tab shows. Rows are those of
// CompanyDetailTabCashFlowService.
struct CompanyDetailTabCashFlowState {
  std::optional<Company> company;
  std::vector<CashFlowStatement> historicalCashFlowStatements;  // the first is the latest
  // Stays true through the supplemental loads too, not just while statements are fetched.
  bool isProcessing = false;
  std::optional<QString> errorMessage;
  std::map<QString, std::vector<BarRow>> cashFlowActivitiesData;
  std::map<QString, QString> cashFlowAnalysisSummary;
  LinePoints freeCashFlowTrendsData;
  std::vector<PieSlice> cashSourcesData;
  std::vector<PieSlice> cashUsesData;
  LinePoints cashFlowQualityData;
  std::vector<FinancialMetrics> financialMetrics;
  std::vector<FinancialRatios> financialRatios;
  std::vector<OwnerEarnings> ownerEarnings;
  // The four questions are filled together in the load's last step and are empty before the first
  // one completes.
  std::optional<QString> cashFlowActivitiesAIQuestion;
  std::optional<QString> freeCashFlowTrendsAIQuestion;
  std::optional<QString> cashSourcesUsesAIQuestion;
  std::optional<QString> cashFlowQualityAIQuestion;
  bool isLoadingMetrics = false;
  bool isLoadingRatios = false;
  bool isLoadingOwnerEarnings = false;
  // These three errors survive copyWith(), unlike errorMessage.
  std::optional<QString> metricsError;
  std::optional<QString> ratiosError;
  std::optional<QString> ownerEarningsError;
  std::map<QString, bool> showMore;  // "activities", "fcf", "sources", "quality"

  // Compares all fields, including ones added later, so each field's type needs its own equality.
  bool operator==(const CompanyDetailTabCashFlowState &) const = default;

  // A copy to change: every field kept but the error message, which a copy
  // clears unless it sets it.
  CompanyDetailTabCashFlowState copyWith() const {
    CompanyDetailTabCashFlowState next = *this;
    next.errorMessage.reset();
    return next;
  }

  std::optional<CashFlowStatement> latestStatement() const {
    if (historicalCashFlowStatements.empty()) return std::nullopt;
    return historicalCashFlowStatements.front();
  }
  bool hasActivitiesData() const {
    // A missing key and an empty list both mean no data. The other keys are not consulted, so rows
    // under them alone do not count.
    const auto operating = cashFlowActivitiesData.find(QStringLiteral("operating"));
    return operating != cashFlowActivitiesData.end() && !operating->second.empty();
  }
  bool hasQualityData() const { return !cashFlowQualityData.empty(); }
  bool hasFreeCashFlowTrendsData() const { return !freeCashFlowTrendsData.empty(); }
  bool hasCashSourcesData() const { return !cashSourcesData.empty(); }
  bool hasCashUsesData() const { return !cashUsesData.empty(); }
  bool isExpanded(const QString &key) const {
    // Uses find() because operator[] would insert the key and cannot be called in a const method.
    const auto it = showMore.find(key);
    return it != showMore.end() && it->second;
  }
  bool isActivitiesExpanded() const { return isExpanded(QStringLiteral("activities")); }
  bool isFcfExpanded() const { return isExpanded(QStringLiteral("fcf")); }
  bool isSourcesExpanded() const { return isExpanded(QStringLiteral("sources")); }
  bool isQualityExpanded() const { return isExpanded(QStringLiteral("quality")); }
};

}  // namespace tarvolo
