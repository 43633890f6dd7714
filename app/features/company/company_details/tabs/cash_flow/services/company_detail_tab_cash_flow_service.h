#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/company_model.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// What the Cash Flow tab draws from a company's annual cash-flow statements
// (outflows negative): the activity bars and their sentences, the free cash
// flow and quality lines, the sources and uses slices and the four questions
// handed to the AI chat. Pure computation; missing values never fail a call.
// The first statement is the latest year. A statement is placed in the year
// of its own date; one without a date in the current year minus its position.
class CompanyDetailTabCashFlowService {
 public:
  using BarRows = std::vector<BarRow>;
  using Slices = std::vector<PieSlice>;
  static constexpr int kChartYears = 5;
  static constexpr int kQuestionYears = 3;

  static CompanyDetailTabCashFlowService &instance();

  // "$1.23B", "($2.50M)", "$950.00"; a missing amount as "-".
  static QString formatCashAmount(std::optional<double> amount);
  // The calendar year the statement at `position` reports on.
  static int statementYear(const CashFlowStatement &statement, int position);

  // "operating", "investing", "financing", four rows {"name", "value"} each.
  std::map<QString, BarRows> buildCashFlowActivitiesData(const CashFlowStatement &latest) const;
  std::map<QString, QString> buildCashFlowAnalysisSummary(const CashFlowStatement &latest) const;
  LinePoints buildFreeCashFlowTrendsData(const std::vector<CashFlowStatement> &statements) const;
  Slices buildCashSourcesData(const CashFlowStatement &latest) const;
  Slices buildCashUsesData(const CashFlowStatement &latest) const;
  // "CF/NI Ratio" (left out for a year without net income) and "FCF Conversion", in percent.
  LinePoints buildCashFlowQualityData(const std::vector<CashFlowStatement> &statements) const;

  QString buildCashFlowActivitiesAIQuestion(const Company &company, const CashFlowStatement &latest) const;
  QString buildFreeCashFlowTrendsAIQuestion(const std::vector<CashFlowStatement> &statements) const;
  QString buildCashSourcesUsesAIQuestion(const Company &company, const CashFlowStatement &latest) const;
  QString buildCashFlowQualityAIQuestion(const Company &company, const std::vector<CashFlowStatement> &statements) const;

 private:
  CompanyDetailTabCashFlowService() = default;
};

}  // namespace tarvolo
