/*
 * Fills the dividend records from JSON by way of field tables that pair each key with a member.
 * Every fromJson owns a static table, built on its first call and reused by later ones.
 * DividendInsights sits on top: its custom readers pass nested objects on to the other two
 * records' fromJson. Nothing here writes JSON.
 */
#include "models/company/dividend_insights_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

DividendNext DividendNext::fromJson(const JsonView &json) {
  using F = records::Fields<DividendNext>;
  using D = DividendNext;
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static const records::Table<D> table("DividendNext", {
                                                           F::date({"exDividendDate"}, &D::exDividendDate),
                                                           F::date({"paymentDate"}, &D::paymentDate),
                                                           F::lenientDouble({"amount"}, &D::amount),
                                                           F::date({"recordDate"}, &D::recordDate),
                                                           F::date({"declarationDate"}, &D::declarationDate),
                                                       });
  return table.read(json);
}

DividendSafetyMetrics DividendSafetyMetrics::fromJson(const JsonView &json) {
  using F = records::Fields<DividendSafetyMetrics>;
  using D = DividendSafetyMetrics;
  // The three ratios are independent of each other; none is computed from the others here.
  static const records::Table<D> table("DividendSafetyMetrics", {
                                                                    F::lenientDouble({"dividendCoverage"}, &D::dividendCoverage),
                                                                    F::lenientDouble({"fcfYield"}, &D::fcfYield),
                                                                    F::lenientDouble({"dividendPayoutRatio"}, &D::dividendPayoutRatio),
                                                                });
  return table.read(json);
}

DividendInsights DividendInsights::fromJson(const Json &json) {
  using F = records::Fields<DividendInsights>;
  using D = DividendInsights;
  static const records::Table<D> table(
      "DividendInsights",
      {
          F::custom({"nextDividend"},
                    [](D &d, const records::FieldValues &v) {
                      // Null, text or a list leaves the field empty instead of throwing. An
                      // object, even one without members, sets it, so a present nextDividend does
                      // not promise a date or an amount.
                      if (v[0].isObject()) d.nextDividend = DividendNext::fromJson(v[0]);
                    }),
          F::custom({"growthStreakYears"},
                    [](D &d, const records::FieldValues &v) {
                      // A value of another kind leaves the streak unknown, which stays distinct
                      // from a streak of 0.
                      if (v[0].isInt64()) d.growthStreakYears = v[0].int64();
                    }),
          F::lenientDouble({"dividendCagr5y"}, &D::dividendCagr5y),
          F::custom({"safetyMetrics"},
                    [](D &d, const records::FieldValues &v) {
                      // Same rule as for nextDividend: only an object creates the nested record.
                      if (v[0].isObject()) d.safetyMetrics = DividendSafetyMetrics::fromJson(v[0]);
                    }),
          // The yearly totals are checked for their shape; the record keeps none of them.
          F::custom({"annualTotals"}, [](D &, const records::FieldValues &v) { jsonread::optionalList(v[0], "annualTotals"); }),
      });
  return table.read(json);
}

// These explicit instantiations emit the members of each table type in this translation unit; a
// further record with a table needs its own line.
template class records::Table<DividendNext>;
template class records::Table<DividendSafetyMetrics>;
template class records::Table<DividendInsights>;

}  // namespace tarvolo
