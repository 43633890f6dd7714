/*
 * Turns a JSON object into one exposure slice by applying a shared table of field rules. Both
 * overloads use that table, so they cannot drift apart in defaults or strictness.
 */
#include "models/market/exposure_item_model.h"

#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {
const records::Table<ExposureItem> &exposureItemTable() {
  using F = records::Fields<ExposureItem>;
  using E = ExposureItem;
  // The two figures use the strict number rule, so a text such as "12.5" is an error here, while
  // an absent figure becomes 0. The four optional texts have no default and stay empty when
  // absent.
  static const records::Table<E> table(
      "ExposureItem", {
                          F::text({"key"}, &E::key).orDefault(QString()),
                          F::text({"label"}, &E::label).orDefault(QString()),
                          F::number({"value"}, &E::value).orDefault(0.0),
                          F::number({"percentage"}, &E::percentage).orDefault(0.0),
                          F::text({"ticker"}, &E::ticker),
                          F::text({"country"}, &E::country),
                          F::text({"sector"}, &E::sector),
                          F::text({"industry"}, &E::industry),
                          F::custom({"valuation"},
                                    [](E &e, const records::FieldValues &v) {
                                      // The object check comes first because ValuationSummary is
                                      // optional: any other kind means no valuation, not an error.
                                      if (v[0].isObject()) e.valuation = ValuationSummary::fromJson(v[0]);
                                    }),
                      });
  return table;
}
}  // namespace

ExposureItem ExposureItem::fromJson(const Json &json) { return exposureItemTable().read(json); }
ExposureItem ExposureItem::fromJson(const JsonView &json) { return exposureItemTable().read(json); }

template class records::Table<ExposureItem>;

}  // namespace tarvolo
