#include "models/company/cash_flow_statement_model.h"

namespace tarvolo {

namespace {

// The leading fields of a statement: id, time stamps, financialStatementId.
template <class R>
std::vector<records::Field<R>> statementHead() {
  using F = records::Fields<R>;
  auto fields = F::base();
  fields.push_back(F::text({"financialStatementId"}, &R::financialStatementId));
  return fields;
}

}  // namespace

const records::Table<CashFlowStatement> &CashFlowStatement::table() {
  using F = records::Fields<CashFlowStatement>;
  static const records::Table<CashFlowStatement> table(
      "CashFlowStatement", {
                               statementHead<CashFlowStatement>(),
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

}  // namespace tarvolo
