/*
 * Reads four forward earnings figures from a JSON object through one declarative field table. The
 * record is read only, so the table has no write counterpart here.
 */
#include "models/company/forward_valuation_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

ForwardValuation ForwardValuation::fromJson(const Json &json) {
  using F = records::Fields<ForwardValuation>;
  // A function-local static: built on the first call, under the language's thread-safe
  // initialisation, and reused by later reads instead of being rebuilt per record.
  static const records::Table<ForwardValuation> table("ForwardValuation",
                                                      {
                                                          F::lenientDouble({"forwardEps"}, &ForwardValuation::forwardEps),
                                                          F::lenientDouble({"forwardPe"}, &ForwardValuation::forwardPe),
                                                          F::lenientDouble({"forwardPeg"}, &ForwardValuation::forwardPeg),
                                                          F::lenientDouble({"growthRatePercent"}, &ForwardValuation::growthRatePercent),
                                                      });
  return table.read(json);
}

template class records::Table<ForwardValuation>;

}  // namespace tarvolo
