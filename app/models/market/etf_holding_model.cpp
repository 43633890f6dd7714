/*
 * Reads one ETF position from JSON by running it through a table of field rules, built once and
 * shared by both fromJson overloads, so either JSON form follows the same rules. The nested
 * valuation is handed on to ValuationSummary, whose own type checks then apply.
 */
#include "models/market/etf_holding_model.h"

#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {
const records::Table<EtfHolding> &etfHoldingTable() {
  using F = records::Fields<EtfHolding>;
  using H = EtfHolding;
  // Built on the first call and kept for the program's life; C++ makes that first construction
  // thread-safe.
  static const records::Table<H> table(
      "EtfHolding", {
                        F::text({"ticker"}, &H::ticker),
                        F::text({"matchedTicker"}, &H::matchedTicker),
                        F::custom({"matchedIsEtf"},
                                  [](H &h, const records::FieldValues &v) { h.matchedIsEtf = v[0].isBool() && v[0].boolean(); }),
                        F::text({"name"}, &H::name).orDefault(QString()),
                        F::lenientDouble({"weightPercentage"}, &H::weightPercentage).orDefault(0.0),
                        F::lenientDouble({"marketValue"}, &H::marketValue),
                        F::text({"country"}, &H::country),
                        F::text({"sector"}, &H::sector),
                        F::text({"industry"}, &H::industry),
                        F::custom({"valuation"},
                                  [](H &h, const records::FieldValues &v) {
                                    // Null or text leaves the valuation empty, but an object whose
                                    // "status" is a number still makes ValuationSummary::fromJson
                                    // throw.
                                    if (v[0].isObject()) h.valuation = ValuationSummary::fromJson(v[0]);
                                  }),
                    });
  return table;
}
}  // namespace

EtfHolding EtfHolding::fromJson(const Json &json) { return etfHoldingTable().read(json); }
EtfHolding EtfHolding::fromJson(const JsonView &json) { return etfHoldingTable().read(json); }

template class records::Table<EtfHolding>;

}  // namespace tarvolo
