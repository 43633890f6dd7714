/*
 * Maps balance sheet JSON to BalanceSheet and back through one table, which joins the shared
 * statement head to the fields declared here. The item macro expands each line item into a lenient
 * number field whose JSON key is the member's name, so renaming a member also renames its key.
 */
#include "models/company/balance_sheet_model.h"

#include "models/common/record_table_impl.h"
#include "models/company/statement_head.h"

namespace tarvolo {

const records::Table<BalanceSheet> &BalanceSheet::table() {
  using F = records::Fields<BalanceSheet>;
  // Built on the first call and shared afterwards; C++ makes this initialization thread-safe.
  static const records::Table<BalanceSheet> table(
      "BalanceSheet",
      {
          records::statementHead<BalanceSheet>(),
          {
#define TARVOLO_ITEM(name) F::lenientNumber({#name}, &BalanceSheet::name),
              TARVOLO_BALANCE_SHEET_ITEMS(TARVOLO_ITEM)
#undef TARVOLO_ITEM
                  F::date({"date"}, &BalanceSheet::date)
                      .readOnly(),
              F::date({"fillingDate"}, &BalanceSheet::fillingDate).readOnly(),
              F::date({"acceptedDate"}, &BalanceSheet::acceptedDate).readOnly(),
              // The period label must be text when given; it is checked, not kept.
              F::custom({"period", "fiscalPeriod"},
                        [](BalanceSheet &, const records::FieldValues &v) {
                          // "fiscalPeriod" is checked just when "period" is missing; values arrive
                          // in the order of the declared keys.
                          if (!v[0].isMissing()) jsonread::text(v[0], "period");
                          else if (!v[1].isMissing()) jsonread::text(v[1], "fiscalPeriod");
                        }),
          },
      });
  return table;
}

BalanceSheet BalanceSheet::fromJson(const Json &json) { return table().read(json); }
Json BalanceSheet::toJson() const { return table().write(*this); }

template class records::Table<BalanceSheet>;

}  // namespace tarvolo
