/*
 * Reads and writes one leg of a trade through a key table shared by both fromJson overloads and
 * toJson. The id, action and quantity have no omit rule, while the remaining fields drop their key
 * when empty. The quoted option is a nested record, passed on to Option's own reader and writer.
 */
#include "models/trade/trade_leg_v2_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<TradeLegV2> &TradeLegV2::table() {
  using F = records::Fields<TradeLegV2>;
  using RF = RuleFields<TradeLegV2>;
  static const records::Table<TradeLegV2> table(
      "TradeLegV2",
      {
          F::text({"id"}, &TradeLegV2::id),
          tradeEnumField("action", &TradeLegV2::action),
          F::integer({"quantity"}, &TradeLegV2::quantity),
          F::text({"optionType"}, &TradeLegV2::optionType).omitWhenEmpty(),
          F::number({"strike"}, &TradeLegV2::strike).omitWhenEmpty(),
          RF::strictDate("expiration", &TradeLegV2::expiration, true),
          F::number({"premium"}, &TradeLegV2::premium).omitWhenEmpty(),
          F::number({"fillPrice"}, &TradeLegV2::fillPrice).omitWhenEmpty(),
          RF::strictDate("fillTime", &TradeLegV2::fillTime, true),
          F::text({"optionId"}, &TradeLegV2::optionId).omitWhenEmpty(),
          F::custom(
              {"option"},
              [](TradeLegV2 &leg, const records::FieldValues &v) {
                // A leg without a quoted contract is valid. The member is left as it was, which is
                // empty for a newly made leg.
                if (v[0].isMissing()) return;
                // Checked before Option's reader runs, so the error names the key "option" of the
                // leg.
                if (!v[0].isObject()) throw JsonTypeError("option", "an object");
                leg.option = Option::fromJson(v[0]);
              },
              "option",
              [](const TradeLegV2 &leg) -> Json { return leg.option ? leg.option->toJson() : Json(Json::value_t::discarded); }),
          F::text({"orderId"}, &TradeLegV2::orderId).omitWhenEmpty(),
          F::text({"executionId"}, &TradeLegV2::executionId).omitWhenEmpty(),
      });
  return table;
}

TradeLegV2 TradeLegV2::fromJson(const Json &json) { return table().read(json); }
TradeLegV2 TradeLegV2::fromJson(const JsonView &json) { return table().read(json); }
Json TradeLegV2::toJson() const { return table().write(*this); }

template class records::Table<TradeLegV2>;

}  // namespace tarvolo
