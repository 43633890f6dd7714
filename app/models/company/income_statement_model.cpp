/*
 * Maps an income statement to and from JSON with one table joined from two groups: the shared
 * statement head, then the line items expanded from the header's macro list.
 */
#include "models/company/income_statement_model.h"

#include "models/common/record_table_impl.h"
#include "models/company/statement_head.h"

namespace tarvolo {

const records::Table<IncomeStatement> &IncomeStatement::table() {
  using F = records::Fields<IncomeStatement>;
  // An entry such as X(eps, Double) expands to F::lenientDouble({"eps"}, &IncomeStatement::eps),
  // so key and member share one name. The date is added by hand after the list because it alone is
  // read only.
  static const records::Table<IncomeStatement> table(
      "IncomeStatement", {
                             records::statementHead<IncomeStatement>(),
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

template class records::Table<IncomeStatement>;

}  // namespace tarvolo
