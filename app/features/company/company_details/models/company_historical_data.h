#pragma once

#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/financial_metrics_model.h"

#include <vector>

namespace tarvolo {

// The statements of a company that the details screen keeps for the footer
// under its statement tabs: key metrics, balance sheets, cash-flow statements.
struct CompanyHistoricalData {
  std::vector<FinancialMetrics> keyMetrics;
  std::vector<BalanceSheet> balanceSheets;
  std::vector<CashFlowStatement> cashFlowStatements;

  bool operator==(const CompanyHistoricalData &) const = default;
};

// A holder without fields; the details state keeps one for its whole life.
struct CompanyAverageData {
  bool operator==(const CompanyAverageData &) const = default;
};

}  // namespace tarvolo
