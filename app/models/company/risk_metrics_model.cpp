/*
 * Reads a rolling risk series and its summary from JSON. RiskMetrics::fromJson passes the series
 * elements and the summary on to the fromJson of their own types, and each type keeps its own
 * static field table. None of the three is written back.
 */
#include "models/company/risk_metrics_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

RiskMetricsPoint RiskMetricsPoint::fromJson(const JsonView &json) {
  using F = records::Fields<RiskMetricsPoint>;
  using P = RiskMetricsPoint;
  static const records::Table<P> table("RiskMetricsPoint", {
                                                               F::date({"date"}, &P::date),
                                                               F::lenientDouble({"rollingVolatility"}, &P::rollingVolatility),
                                                               F::lenientDouble({"drawdown"}, &P::drawdown),
                                                           });
  return table.read(json);
}

RiskMetricsSummary RiskMetricsSummary::fromJson(const JsonView &json) {
  using F = records::Fields<RiskMetricsSummary>;
  using S = RiskMetricsSummary;
  static const records::Table<S> table("RiskMetricsSummary", {
                                                                 F::lenientDouble({"maxDrawdown"}, &S::maxDrawdown),
                                                                 F::lenientDouble({"currentDrawdown"}, &S::currentDrawdown),
                                                                 F::lenientDouble({"currentVolatility"}, &S::currentVolatility),
                                                             });
  return table.read(json);
}

RiskMetrics RiskMetrics::fromJson(const Json &json) {
  using F = records::Fields<RiskMetrics>;
  // The two nested members need custom readers because they are built from whole objects, not
  // single values. The table outlives the call that builds it, so these readers capture nothing
  // and work only on the record and values passed in.
  static const records::Table<RiskMetrics> table(
      "RiskMetrics",
      {
          F::custom({"series"},
                    [](RiskMetrics &r, const records::FieldValues &v) {
                      // v[0] is the value of the single key this field lists.
                      jsonread::optionalList(v[0], "series").forEachElement([&](const JsonView &e) {
                        // A series of object, 5, object gives two points: the number is dropped
                        // and the rest of the list is still read.
                        if (e.isObject()) r.series.push_back(RiskMetricsPoint::fromJson(e));
                      });
                    }),
          F::custom({"summary"},
                    [](RiskMetrics &r, const records::FieldValues &v) {
                      // A summary that is not an object, null included, leaves the optional empty;
                      // unlike a series of the wrong type, it does not fail the whole record.
                      if (v[0].isObject()) r.summary = RiskMetricsSummary::fromJson(v[0]);
                    }),
      });
  return table.read(json);
}

template class records::Table<RiskMetricsPoint>;
template class records::Table<RiskMetricsSummary>;
template class records::Table<RiskMetrics>;

}  // namespace tarvolo
