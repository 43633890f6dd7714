#include "models/company/income_statement_model.h"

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

const records::Table<IncomeStatement> &IncomeStatement::table() {
  using F = records::Fields<IncomeStatement>;
  static const records::Table<IncomeStatement> table(
      "IncomeStatement", {
                             statementHead<IncomeStatement>(),
                             {
#define TARVOLO_ITEM(name, reader) F::lenient##reader({#name}, &IncomeStatement::name),
                                 TARVOLO_INCOME_STATEMENT_ITEMS(TARVOLO_ITEM)
#undef TARVOLO_ITEM
                                     F::date({"date"}, &IncomeStatement::date)
                                         .readOnly(),
                             },
                         });
  return table;
}

IncomeStatement IncomeStatement::fromJson(const Json &json) { return table().read(json); }
Json IncomeStatement::toJson() const { return table().write(*this); }

}  // namespace tarvolo
