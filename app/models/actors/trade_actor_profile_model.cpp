/*
 * Reads the profile of a trade actor, with its activity totals and estimated holdings, from JSON.
 * Each of the three types has a static field table, and the profile's table calls on the other two
 * for its nested object and list. An error raised in a nested record is not caught here, so it
 * ends the read of the whole profile.
 */
#include "models/actors/trade_actor_profile_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<TradeActorSummary> &TradeActorSummary::table() {
  using R = TradeActorSummary;
  using F = records::Fields<R>;
  // The net value is read on its own and is not worked out from the buys and sells, which are
  // counts and not amounts.
  static const records::Table<R> table("TradeActorSummary",
                                       {
                                           F::integer({"totalBuys"}, &R::totalBuys).orDefault(std::int64_t{0}),
                                           F::integer({"totalSells"}, &R::totalSells).orDefault(std::int64_t{0}),
                                           F::lenientNumber({"netValue"}, &R::netValue).orDefault(0.0),
                                           F::integer({"uniqueTickers"}, &R::uniqueTickers).orDefault(std::int64_t{0}),
                                       });
  return table;
}

TradeActorSummary TradeActorSummary::fromJson(const Json &json) { return table().read(json); }
TradeActorSummary TradeActorSummary::fromJson(const JsonView &json) { return table().read(json); }

const records::Table<TradeActorHoldingEstimate> &TradeActorHoldingEstimate::table() {
  using R = TradeActorHoldingEstimate;
  using F = records::Fields<R>;
  // The record has no member for "method": the field checks that a present value is text and then
  // drops it. The profile's "cik" is handled the same way.
  static const records::Table<R> table("TradeActorHoldingEstimate",
                                       {
                                           F::text({"ticker"}, &R::ticker).orDefault(QString()),
                                           F::lenientBigInt({"shares"}, &R::shares),
                                           F::lenientBigInt({"value"}, &R::value),
                                           F::lenientNumber({"netValue"}, &R::netValue),
                                           RuleFields<R>::checkedText("method"),
                                       });
  return table;
}

TradeActorHoldingEstimate TradeActorHoldingEstimate::fromJson(const Json &json) { return table().read(json); }
TradeActorHoldingEstimate TradeActorHoldingEstimate::fromJson(const JsonView &json) { return table().read(json); }

const records::Table<TradeActorProfile> &TradeActorProfile::table() {
  using R = TradeActorProfile;
  using F = records::Fields<R>;
  static const records::Table<R> table(
      "TradeActorProfile",
      {
          F::text({"displayName"}, &R::displayName).orDefault(QStringLiteral("Unknown")),
          F::text({"title"}, &R::title),
          RuleFields<R>::checkedText("cik"),
          actorEnumField("chamber", &R::chamber, congressionalChamberFromText, congressionalChamberName),
          actorEnumField("party", &R::party, politicalPartyFromText, politicalPartyName),
          F::text({"state"}, &R::state),
          F::custom({"summary"},
                    [](R &r, const records::FieldValues &v) {
                      const JsonView summary = jsonread::optionalObject(v[0], "summary");
                      // An absent summary assigns a fresh TradeActorSummary, so the totals are
                      // zero and nothing from an earlier read stays in the record.
                      r.summary = summary.isObject() ? TradeActorSummary::fromJson(summary) : TradeActorSummary{};
                    }),
          F::custom({"holdings"},
                    [](R &r, const records::FieldValues &v) {
                      const JsonView list = jsonread::optionalList(v[0], "holdings");
                      // Clearing first means that an absent list gives no holdings, whatever the
                      // record held before.
                      r.holdings.clear();
                      // The whole list goes to the holding table, which rejects an element that is
                      // not an object. One bad element therefore fails the profile instead of
                      // being left out.
                      if (list.isList()) r.holdings = TradeActorHoldingEstimate::table().readList(list);
                    }),
      });
  return table;
}

TradeActorProfile TradeActorProfile::fromJson(const Json &json) { return table().read(json); }
TradeActorProfile TradeActorProfile::fromJson(const JsonView &json) { return table().read(json); }

// These explicit instantiations generate the table code for the three records here, where the
// implementation header is included. A further record type with a table needs its own line.
template class records::Table<TradeActorSummary>;
template class records::Table<TradeActorHoldingEstimate>;
template class records::Table<TradeActorProfile>;

}  // namespace tarvolo
