/*
 * Converts one officer's yearly pay between JSON and ExecutiveCompensation, with one table serving
 * both directions. Descriptive fields are read strictly, while the amounts are read leniently, so
 * a malformed amount does not cost the whole record.
 */
#include "models/company/executive_compensation_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<ExecutiveCompensation> &ExecutiveCompensation::table() {
  using F = records::Fields<ExecutiveCompensation>;
  using C = ExecutiveCompensation;
  // An unusable salary becomes empty and its key is left out when written. An unusable total
  // becomes 0 and is written, so a total of 0 can also mean that none was given. The total is not
  // computed from the parts, and nothing here checks that they add up.
  static const records::Table<C> table(
      "ExecutiveCompensation",
      {
          F::base(),
          {
              F::text({"ticker"}, &C::ticker),
              F::text({"executiveName"}, &C::executiveName),
              F::text({"executiveTitle"}, &C::executiveTitle),
              F::integer({"fiscalYear"}, &C::fiscalYear),
              F::lenientBigInt({"salary"}, &C::salary).omitWhenEmpty(),
              F::lenientBigInt({"bonus"}, &C::bonus).omitWhenEmpty(),
              F::lenientBigInt({"stockAwards"}, &C::stockAwards).omitWhenEmpty(),
              F::lenientBigInt({"optionAwards"}, &C::optionAwards).omitWhenEmpty(),
              F::lenientBigInt({"nonEquityIncentive"}, &C::nonEquityIncentive).omitWhenEmpty(),
              F::lenientBigInt({"pensionValue"}, &C::pensionValue).omitWhenEmpty(),
              F::lenientBigInt({"otherCompensation"}, &C::otherCompensation).omitWhenEmpty(),
              F::lenientBigInt({"totalCompensation"}, &C::totalCompensation).orDefault(BigInt(0)),
              F::text({"compensationCurrency"}, &C::compensationCurrency),
              F::boolean({"isNamedExecutive"}, &C::isNamedExecutive),
          },
      });
  return table;
}

ExecutiveCompensation ExecutiveCompensation::fromJson(const Json &json) { return table().read(json); }
Json ExecutiveCompensation::toJson() const { return table().write(*this); }

template class records::Table<ExecutiveCompensation>;

}  // namespace tarvolo
