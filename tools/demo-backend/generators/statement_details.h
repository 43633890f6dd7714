#pragma once

#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"

#include <random>

namespace tarvolo::demo {

// The line items the statement tabs break a statement into, drawn from an
// engine of their own and kept consistent with the totals already set (the
// parts add up to them), so the existing draws stay as they were.
void fillBalanceSheetDetail(BalanceSheet &sheet, std::mt19937 &rng);
void fillCashFlowDetail(CashFlowStatement &statement, std::mt19937 &rng);
void fillRatioDetail(FinancialRatios &ratios, std::mt19937 &rng);
void fillMetricDetail(FinancialMetrics &metrics, std::mt19937 &rng);

}  // namespace tarvolo::demo
