/*
 * Maps an analysts' estimate to and from JSON through one field table, which fromJson and toJson
 * share. A field added there is therefore both read and written, with no second list to maintain.
 * The table also decides how strictly a value is read and what replaces a missing one.
 */
#include "models/company/earnings_estimate_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

// EPS figures use the strict number reader, while revenue, EBITDA and net income use the lenient
// one: the text "1.5" is accepted for revenueEstimateAvg but throws for epsEstimateAvg.
const records::Table<EarningsEstimate> &EarningsEstimate::table() {
  using F = records::Fields<EarningsEstimate>;
  using E = EarningsEstimate;
  // The record's non-optional members have a fallback here, and its optional ones stay empty. An
  // empty object thus reads as fiscal year 0, "ANNUAL", "USD" and an average EPS of 0. Its
  // estimate and period end dates become the time of reading, so two such reads can compare
  // unequal.
  static const records::Table<E> table(
      "EarningsEstimate",
      {
          F::textForm({"id"}, &E::id).orDefault(QString()),
          F::date({"createdAt"}, &E::createdAt).orNow(),
          F::date({"updatedAt"}, &E::updatedAt).orNow(),
          F::textForm({"ticker"}, &E::ticker).orDefault(QString()),
          F::date({"estimateDate"}, &E::estimateDate).orNow(),
          F::textForm({"periodType"}, &E::periodType).orDefault(QStringLiteral("ANNUAL")),
          F::integer({"fiscalYear"}, &E::fiscalYear).orDefault(std::int64_t{0}),
          F::textForm({"fiscalPeriod"}, &E::fiscalPeriod),
          F::date({"periodEndDate"}, &E::periodEndDate).orNow(),
          F::textForm({"currency"}, &E::currency).orDefault(QStringLiteral("USD")),
          F::number({"epsEstimateAvg"}, &E::epsEstimateAvg).orDefault(0.0),
          F::number({"epsEstimateHigh"}, &E::epsEstimateHigh),
          F::number({"epsEstimateLow"}, &E::epsEstimateLow),
          F::integer({"epsRevisionsCount"}, &E::epsRevisionsCount),
          F::integer({"epsRevisionsUp"}, &E::epsRevisionsUp),
          F::integer({"epsRevisionsDown"}, &E::epsRevisionsDown),
          // The text form of the value parsed as a real reads exactly as the
          // lenient real reader: numbers, numeric text; booleans give nothing.
          F::lenientDouble({"revenueEstimateAvg"}, &E::revenueEstimateAvg),
          F::lenientDouble({"revenueEstimateHigh"}, &E::revenueEstimateHigh),
          F::lenientDouble({"revenueEstimateLow"}, &E::revenueEstimateLow),
          F::integer({"revenueRevisionsCount"}, &E::revenueRevisionsCount),
          F::lenientDouble({"ebitdaEstimateAvg"}, &E::ebitdaEstimateAvg),
          F::lenientDouble({"ebitdaEstimateHigh"}, &E::ebitdaEstimateHigh),
          F::lenientDouble({"ebitdaEstimateLow"}, &E::ebitdaEstimateLow),
          F::integer({"ebitdaRevisionsCount"}, &E::ebitdaRevisionsCount),
          F::lenientDouble({"netIncomeEstimateAvg"}, &E::netIncomeEstimateAvg),
          F::lenientDouble({"netIncomeEstimateHigh"}, &E::netIncomeEstimateHigh),
          F::lenientDouble({"netIncomeEstimateLow"}, &E::netIncomeEstimateLow),
          F::integer({"netIncomeRevisionsCount"}, &E::netIncomeRevisionsCount),
      });
  // The reference stays valid for callers to keep, as the static table lives until the program
  // ends.
  return table;
}

EarningsEstimate EarningsEstimate::fromJson(const Json &json) { return table().read(json); }
Json EarningsEstimate::toJson() const { return table().write(*this); }

// Emits the table's members for this record in this translation unit, where the implementation
// header is included.
template class records::Table<EarningsEstimate>;

}  // namespace tarvolo
