/*
 * Describes the whole Balance Sheet tab as one value: the statements, the chart rows made from
 * them, question texts, expand marks and the competitors with their ratios. copyWith gives the
 * next value to fill in, and the tab compares two values field by field to choose the sections to
 * redraw. The has... methods decide which of the upper sections are shown once the load is over.
 */
#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/company_model.h"
#include "models/company/financial_ratios_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// Everything the Balance Sheet tab shows of its own load. Rows are those of
// CompanyDetailTabBalanceSheetService.
struct CompanyDetailTabBalanceSheetState {
  std::optional<Company> company;
  std::vector<BalanceSheet> historicalBalanceSheet;  // the statements in use; the first is the latest
  bool isProcessing = false;
  std::optional<QString> errorMessage;
  std::map<QString, std::vector<BarRow>> financialPositionData;
  std::map<QString, QString> financialPositionSummary;
  LinePoints debtToEquityData;
  std::vector<PieSlice> balanceSheetAssetsData;
  std::vector<PieSlice> balanceSheetLiabilitiesData;
  std::optional<QString> financialPositionAIQuestion;
  std::optional<QString> debtToEquityAIQuestion;
  std::optional<QString> balanceSheetAssetsAIQuestion;
  std::optional<QString> balanceSheetLiabilitiesAIQuestion;
  std::map<QString, bool> showMore;  // "de", "assets", "liab"
  std::vector<Company> competitors;  // largest market capitalisation first
  std::map<QString, std::vector<FinancialRatios>> competitorRatios;
  bool isLoadingCompetitors = false;
  std::optional<QString> competitorsError;

  // Compares field by field, so a new field takes part by itself but needs a type that has ==.
  bool operator==(const CompanyDetailTabBalanceSheetState &) const = default;

  // A copy to change: every field kept but the two error texts, which a copy
  // clears unless it sets them.
  CompanyDetailTabBalanceSheetState copyWith() const {
    CompanyDetailTabBalanceSheetState next = *this;
    next.errorMessage.reset();
    next.competitorsError.reset();
    return next;
  }

  // Returns a copy, or nullopt when there are no statements; the tab takes nullopt with no load
  // running as its empty look.
  std::optional<BalanceSheet> latestStatement() const {
    if (historicalBalanceSheet.empty()) return std::nullopt;
    return historicalBalanceSheet.front();
  }
  // Both sides must have rows, since the section draws them as a pair: short-term rows alone give
  // false.
  bool hasFinancialPositionData() const {
    const auto shortTerm = financialPositionData.find(QStringLiteral("shortTerm"));
    const auto longTerm = financialPositionData.find(QStringLiteral("longTerm"));
    return shortTerm != financialPositionData.end() && !shortTerm->second.empty() &&
           longTerm != financialPositionData.end() && !longTerm->second.empty();
  }
  bool hasDebtToEquityData() const { return !debtToEquityData.empty(); }
  bool hasAssetsData() const { return !balanceSheetAssetsData.empty(); }
  bool hasLiabilitiesData() const { return !balanceSheetLiabilitiesData.empty(); }
  // A key that was never toggled counts as collapsed. find is used because operator[] would insert
  // and cannot be called on a const map.
  bool isExpanded(const QString &key) const {
    const auto it = showMore.find(key);
    return it != showMore.end() && it->second;
  }
  bool isDebtToEquityExpanded() const { return isExpanded(QStringLiteral("de")); }
  bool isAssetsExpanded() const { return isExpanded(QStringLiteral("assets")); }
  bool isLiabilitiesExpanded() const { return isExpanded(QStringLiteral("liab")); }
};

}  // namespace tarvolo
