#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// Line items of an income statement: name, then the reader (Number: parseNumber,
// Double: parseDouble). The list is the one place the keys are named.
#define TARVOLO_INCOME_STATEMENT_ITEMS(X) \
  X(totalRevenue, Number)                 \
  X(costOfRevenue, Number)                \
  X(grossProfit, Number)                  \
  X(grossMargin, Double)                  \
  X(researchAndDevelopment, Number)       \
  X(generalAndAdmin, Number)              \
  X(sellingAndMarketing, Number)          \
  X(sellingGeneralAdmin, Number)          \
  X(totalOperatingExpenses, Number)       \
  X(operatingIncome, Number)              \
  X(operatingMargin, Double)              \
  X(interestIncome, Number)               \
  X(interestExpense, Number)              \
  X(totalInterestExpense, Number)         \
  X(otherIncomeExpense, Number)           \
  X(incomeBeforeTax, Number)              \
  X(pretaxMargin, Double)                 \
  X(incomeTaxExpense, Number)             \
  X(taxRate, Double)                      \
  X(netIncome, Number)                    \
  X(netIncomeCommon, Number)              \
  X(netMargin, Double)                    \
  X(ebitda, Number)                       \
  X(ebitdaMargin, Double)                 \
  X(ebit, Number)                         \
  X(depreciationAndAmortization, Number)  \
  X(eps, Double)                          \
  X(epsDiluted, Double)                   \
  X(dividendPerShare, Double)             \
  X(weightedAverageShares, Number)        \
  X(weightedAverageSharesDiluted, Number) \
  X(otherComprehensiveIncome, Number)     \
  X(totalComprehensiveIncome, Number)     \
  X(extraordinaryItems, Number)           \
  X(discontinuedOperations, Number)       \
  X(accountingChange, Number)             \
  X(shareBasedCompensation, Number)       \
  X(revenueGrowthYoY, Double)

// One reporting period of a company's income statement.
struct IncomeStatement : BaseModel {
  QString financialStatementId;
  std::optional<DateTime> date;  // read, never written
#define TARVOLO_DECLARE_ITEM(name, reader) std::optional<double> name;
  TARVOLO_INCOME_STATEMENT_ITEMS(TARVOLO_DECLARE_ITEM)
#undef TARVOLO_DECLARE_ITEM

  // Throws JsonTypeError when "id" or "financialStatementId" is not text; line
  // items and the date never fail.
  static IncomeStatement fromJson(const Json &json);
  // 42 keys: id, time stamps, financialStatementId, the line items.
  Json toJson() const;
  static const records::Table<IncomeStatement> &table();

  bool operator==(const IncomeStatement &) const = default;
};

}  // namespace tarvolo
