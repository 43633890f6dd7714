/*
 * Reads a history of EPS surprises from JSON, with no writing side. Three file-local tables mirror
 * the nesting of the document: the trend table hands the streak object and each object in the
 * record list to the fromJson of its own type, which reads it through that type's table. Each
 * table is a function-local static, so it is built on the first read and then shared by later
 * ones.
 */
#include "models/company/earnings_surprise_trend_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {

const records::Table<EarningsSurpriseStreak> &streakTable() {
  using F = records::Fields<EarningsSurpriseStreak>;
  static const records::Table<EarningsSurpriseStreak> table(
      "EarningsSurpriseStreak",
      {
          F::textForm({"type"}, &EarningsSurpriseStreak::type),
          F::custom({"length"},
                    [](EarningsSurpriseStreak &s, const records::FieldValues &v) {
                      // A length of 3 is stored; the text "3" is ignored without an error and
                      // leaves the field empty.
                      if (v[0].isInt64()) s.length = v[0].int64();
                    }),
      });
  return table;
}

const records::Table<EarningsSurpriseRecord> &recordTable() {
  using F = records::Fields<EarningsSurpriseRecord>;
  using R = EarningsSurpriseRecord;
  // These dates have no fallback to the current time, so a record without a date stays
  // distinguishable from one dated now.
  static const records::Table<R> table("EarningsSurpriseRecord", {
                                                                   F::date({"date"}, &R::date),
                                                                   F::date({"fiscalDateEnding"}, &R::fiscalDateEnding),
                                                                   F::lenientDouble({"epsActual"}, &R::epsActual),
                                                                   F::lenientDouble({"epsEstimate"}, &R::epsEstimate),
                                                                   F::lenientDouble({"epsSurprisePercent"}, &R::epsSurprisePercent),
                                                               });
  return table;
}

const records::Table<EarningsSurpriseTrend> &trendTable() {
  using F = records::Fields<EarningsSurpriseTrend>;
  static const records::Table<EarningsSurpriseTrend> table(
      "EarningsSurpriseTrend",
      {
          F::custom({"streak"},
                    [](EarningsSurpriseTrend &t, const records::FieldValues &v) {
                      // A streak of another kind is treated like an absent one: the optional stays
                      // empty and the rest of the trend is still read.
                      if (v[0].isObject()) t.streak = EarningsSurpriseStreak::fromJson(v[0]);
                    }),
          F::custom({"records"},
                    [](EarningsSurpriseTrend &t, const records::FieldValues &v) {
                      // Records keep the order of the list. A list of an object, the number 5 and
                      // another object yields two records, so positions here need not match
                      // positions in the document.
                      jsonread::optionalList(v[0], "records").forEachElement([&](const JsonView &e) {
                        if (e.isObject()) t.records.push_back(EarningsSurpriseRecord::fromJson(e));
                      });
                    }),
      });
  return table;
}

}  // namespace

EarningsSurpriseStreak EarningsSurpriseStreak::fromJson(const JsonView &json) { return streakTable().read(json); }
EarningsSurpriseRecord EarningsSurpriseRecord::fromJson(const JsonView &json) { return recordTable().read(json); }
// Both overloads go through the same table, so a trend nested in a larger document reads just like
// one that is a document of its own.
EarningsSurpriseTrend EarningsSurpriseTrend::fromJson(const Json &json) { return trendTable().read(json); }
EarningsSurpriseTrend EarningsSurpriseTrend::fromJson(const JsonView &json) { return trendTable().read(json); }

// Explicit instantiation emits the table code for these types here, where the implementation
// header is included; the model's own header needs just the forward one.
template class records::Table<EarningsSurpriseStreak>;
template class records::Table<EarningsSurpriseRecord>;
template class records::Table<EarningsSurpriseTrend>;

}  // namespace tarvolo
