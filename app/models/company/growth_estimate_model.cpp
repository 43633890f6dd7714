/*
 * Maps a growth estimate to and from JSON through a single field table. fromJson and toJson both
 * go through table(), so a key changed there changes for both directions at once.
 */
#include "models/company/growth_estimate_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<GrowthEstimate> &GrowthEstimate::table() {
  using F = records::Fields<GrowthEstimate>;
  using G = GrowthEstimate;
  // Entries with orDefault or orNow fill plain members, which have no empty state: periodType
  // falls back to "ANNUAL" and periodYear to 0. The growth figures name no fallback, because an
  // empty optional tells an unknown growth from a growth of zero.
  static const records::Table<G> table(
      "GrowthEstimate", {
                            F::textForm({"id"}, &G::id).orDefault(QString()),
                            F::date({"createdAt"}, &G::createdAt).orNow(),
                            F::date({"updatedAt"}, &G::updatedAt).orNow(),
                            F::textForm({"ticker"}, &G::ticker).orDefault(QString()),
                            F::date({"estimateDate"}, &G::estimateDate).orNow(),
                            F::integer({"periodYear"}, &G::periodYear).orDefault(std::int64_t{0}),
                            F::textForm({"periodType"}, &G::periodType).orDefault(QStringLiteral("ANNUAL")),
                            F::number({"epsGrowthYoY"}, &G::epsGrowthYoY),
                            F::number({"revenueGrowthYoY"}, &G::revenueGrowthYoY),
                            F::number({"netIncomeGrowthYoY"}, &G::netIncomeGrowthYoY),
                            F::number({"ebitdaGrowthYoY"}, &G::ebitdaGrowthYoY),
                            F::number({"longTermGrowthRate"}, &G::longTermGrowthRate),
                            F::integer({"longTermGrowthPeriodYears"}, &G::longTermGrowthPeriodYears),
                            F::number({"pegRatio"}, &G::pegRatio),
                            F::integer({"analystCount"}, &G::analystCount),
                        });
  return table;
}

GrowthEstimate GrowthEstimate::fromJson(const Json &json) { return table().read(json); }
Json GrowthEstimate::toJson() const { return table().write(*this); }

// Emits the table's member code in this object file, where the implementation header is included,
// so that other units calling table() can link to it.
template class records::Table<GrowthEstimate>;

}  // namespace tarvolo
