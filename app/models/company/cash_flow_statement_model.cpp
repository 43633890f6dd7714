/*
 * Maps cash-flow JSON to CashFlowStatement and back through one table, built on first use from the
 * shared statement head, the macro's line items and a date that is read but not written.
 */
#include "models/company/cash_flow_statement_model.h"

#include "models/common/record_table_impl.h"
#include "models/company/statement_head.h"

namespace tarvolo {

const records::Table<CashFlowStatement> &CashFlowStatement::table() {
  using F = records::Fields<CashFlowStatement>;
  // The macro's second argument picks the reader by token pasting: Number gives F::lenientNumber,
  // Double gives F::lenientDouble. The member name doubles as the JSON key.
  static const records::Table<CashFlowStatement> table(
      "CashFlowStatement", {
                               records::statementHead<CashFlowStatement>(),
                               {
#define TARVOLO_ITEM(name, reader) F::lenient##reader({#name}, &CashFlowStatement::name),
                                   TARVOLO_CASH_FLOW_ITEMS(TARVOLO_ITEM)
#undef TARVOLO_ITEM
                                       F::date({"date"}, &CashFlowStatement::date)
                                           .readOnly(),
                               },
                           });
  return table;
}

CashFlowStatement CashFlowStatement::fromJson(const Json &json) { return table().read(json); }
Json CashFlowStatement::toJson() const { return table().write(*this); }

template class records::Table<CashFlowStatement>;

}  // namespace tarvolo
