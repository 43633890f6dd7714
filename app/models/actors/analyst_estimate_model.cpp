/*
 * Maps the estimates and actuals of one fiscal period between JSON and a struct. A single key
 * table, built on first use, drives both fromJson() overloads and toJson(), so a field added there
 * is read and written alike. Nothing is computed: the surprise percentages are taken from the JSON
 * as delivered and are not derived from the estimated and actual amounts.
 */
#include "models/actors/analyst_estimate_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<AnalystEstimate> &AnalystEstimate::table() {
  using R = AnalystEstimate;
  using F = records::Fields<R>;
  // The fields come in two groups, the shared base fields first and then this record's own.
  // Amounts use the lenient reader, so a malformed one does not cost the whole record, while a
  // count of the wrong kind makes the read throw. The optional members keep "not reported" apart
  // from a real 0, which matters for a period whose actuals are still to come.
  static const records::Table<R> table(
      "AnalystEstimate",
      {
          F::base(),
          {
              F::text({"ticker"}, &R::ticker),
              F::date({"reportDate"}, &R::reportDate).orNow(),
              F::text({"fiscalPeriod"}, &R::fiscalPeriod),
              F::integer({"fiscalYear"}, &R::fiscalYear),
              F::lenientDouble({"revenueEstimated"}, &R::revenueEstimated),
              F::lenientDouble({"revenueActual"}, &R::revenueActual),
              F::integer({"revenueAnalystCount"}, &R::revenueAnalystCount),
              F::lenientDouble({"revenueHigh"}, &R::revenueHigh),
              F::lenientDouble({"revenueLow"}, &R::revenueLow),
              F::lenientDouble({"epsEstimated"}, &R::epsEstimated),
              F::lenientDouble({"epsActual"}, &R::epsActual),
              F::integer({"epsAnalystCount"}, &R::epsAnalystCount),
              F::lenientDouble({"epsHigh"}, &R::epsHigh),
              F::lenientDouble({"epsLow"}, &R::epsLow),
              F::lenientDouble({"ebitdaEstimated"}, &R::ebitdaEstimated),
              F::lenientDouble({"ebitdaActual"}, &R::ebitdaActual),
              F::integer({"ebitdaAnalystCount"}, &R::ebitdaAnalystCount),
              F::lenientDouble({"ebitdaHigh"}, &R::ebitdaHigh),
              F::lenientDouble({"ebitdaLow"}, &R::ebitdaLow),
              F::lenientDouble({"netIncomeEstimated"}, &R::netIncomeEstimated),
              F::lenientDouble({"netIncomeActual"}, &R::netIncomeActual),
              F::integer({"netIncomeAnalystCount"}, &R::netIncomeAnalystCount),
              F::lenientDouble({"netIncomeHigh"}, &R::netIncomeHigh),
              F::lenientDouble({"netIncomeLow"}, &R::netIncomeLow),
              F::lenientDouble({"revenueSurprisePercent"}, &R::revenueSurprisePercent),
              F::lenientDouble({"epsSurprisePercent"}, &R::epsSurprisePercent),
          },
      });
  return table;
}

AnalystEstimate AnalystEstimate::fromJson(const Json &json) { return table().read(json); }
AnalystEstimate AnalystEstimate::fromJson(const JsonView &json) { return table().read(json); }
Json AnalystEstimate::toJson() const { return table().write(*this); }

// The table's members are instantiated in this source file because the model header includes only
// the forward declarations.
template class records::Table<AnalystEstimate>;

}  // namespace tarvolo
