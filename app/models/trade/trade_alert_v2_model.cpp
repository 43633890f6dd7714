/*
 * Reads and writes one trade alert through a key table that both fromJson overloads and toJson
 * share. The optional figures and the "data" object are marked to leave no key when empty, while
 * the other fields carry no such mark. The alert lists its own "id" because it does not build on
 * the common base record.
 */
#include "models/trade/trade_alert_v2_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<TradeAlertV2> &TradeAlertV2::table() {
  using F = records::Fields<TradeAlertV2>;
  using RF = RuleFields<TradeAlertV2>;
  // Kept inside the function so that it is built on the first call, even when that call comes from
  // a static initialiser in another file.
  static const records::Table<TradeAlertV2> table(
      "TradeAlertV2", {
                          F::text({"id"}, &TradeAlertV2::id),
                          tradeEnumField("type", &TradeAlertV2::type),
                          F::text({"message"}, &TradeAlertV2::message),
                          RF::strictDate("triggeredAt", &TradeAlertV2::triggeredAt),
                          F::boolean({"isActive"}, &TradeAlertV2::isActive),
                          F::boolean({"isAcknowledged"}, &TradeAlertV2::isAcknowledged),
                          F::number({"priceTarget"}, &TradeAlertV2::priceTarget).omitWhenEmpty(),
                          F::number({"stopLoss"}, &TradeAlertV2::stopLoss).omitWhenEmpty(),
                          F::number({"profitTarget"}, &TradeAlertV2::profitTarget).omitWhenEmpty(),
                          F::integer({"daysToExpirationAlert"}, &TradeAlertV2::daysToExpirationAlert).omitWhenEmpty(),
                          RF::object("data", &TradeAlertV2::data, true),
                      });
  return table;
}

TradeAlertV2 TradeAlertV2::fromJson(const Json &json) { return table().read(json); }
TradeAlertV2 TradeAlertV2::fromJson(const JsonView &json) { return table().read(json); }
Json TradeAlertV2::toJson() const { return table().write(*this); }

template class records::Table<TradeAlertV2>;

}  // namespace tarvolo
