/*
 * Declares the cash-flow record, with its line items kept in one macro list. The list is expanded
 * here into optional members and again in the .cpp into table fields, so an entry added to it
 * gains both a member and a JSON key. Reading and writing go through the shared table.
 */
#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>

namespace tarvolo {

// Line items of a cash-flow statement: name, then the reader.
#define TARVOLO_CASH_FLOW_ITEMS(X)                                                                           \
  X(netIncome, Number) X(depreciationAmortization, Number) X(deferredIncomeTax, Number)                     \
  X(stockBasedCompensation, Number) X(changeInWorkingCapital, Number) X(changeInReceivables, Number)         \
  X(changeInInventory, Number) X(changeInPayables, Number) X(changeInOtherAssets, Number)                    \
  X(changeInOtherLiabilities, Number) X(otherOperatingActivities, Number) X(netCashFromOperating, Number)    \
  X(capitalExpenditures, Number) X(acquisitions, Number) X(purchaseOfInvestments, Number)                   \
  X(saleOfInvestments, Number) X(otherInvestingActivities, Number) X(netCashFromInvesting, Number)           \
  X(debtIssuance, Number) X(debtRepayment, Number) X(shareIssuance, Number) X(shareRepurchases, Number)      \
  X(dividendsPaid, Number) X(otherFinancingActivities, Number) X(netCashFromFinancing, Number)               \
  X(effectOfForexChanges, Number) X(netChangeInCash, Number) X(cashAtBeginning, Number) X(cashAtEnd, Number) \
  X(freeCashFlow, Number) X(freeCashFlowPerShare, Double) X(cashInterestPaid, Number) X(cashTaxesPaid, Number)

// One reporting period of a company's cash-flow statement.
struct CashFlowStatement : BaseModel {
  QString financialStatementId;
  std::optional<DateTime> date;  // read, never written
// The reader argument is ignored here: Number and Double items are both stored as optional
// doubles, and the choice matters just for parsing.
#define TARVOLO_DECLARE_ITEM(name, reader) std::optional<double> name;
  TARVOLO_CASH_FLOW_ITEMS(TARVOLO_DECLARE_ITEM)
#undef TARVOLO_DECLARE_ITEM

  static CashFlowStatement fromJson(const Json &json);
  // 37 keys.
  Json toJson() const;
  static const records::Table<CashFlowStatement> &table();

  // Compares the base and each member, date included. As toJson leaves date out, a record with a
  // date does not equal its own JSON read back.
  bool operator==(const CashFlowStatement &) const = default;
};

}  // namespace tarvolo
