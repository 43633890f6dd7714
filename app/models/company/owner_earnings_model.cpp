/*
 * Reads one period's owner earnings from JSON through a field table that is private to fromJson;
 * the record has no write path.
 */
#include "models/company/owner_earnings_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

OwnerEarnings OwnerEarnings::fromJson(const Json &json) {
  using F = records::Fields<OwnerEarnings>;
  // Built once, on the first call. No entry names a fallback, so callers must check each optional
  // before they use it.
  static const records::Table<OwnerEarnings> table("OwnerEarnings", {
                                                                        F::date({"date"}, &OwnerEarnings::date),
                                                                        F::textForm({"periodType"}, &OwnerEarnings::periodType),
                                                                        F::lenientNumber({"ownerEarnings"}, &OwnerEarnings::ownerEarnings),
                                                                    });
  return table.read(json);
}

template class records::Table<OwnerEarnings>;

}  // namespace tarvolo
