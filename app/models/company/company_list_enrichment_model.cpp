/*
 * Reads two small per-company records, valuation figures and congressional trading counts, from
 * JSON whose values may have the wrong type. Custom fields turn a bad figure into an absent one.
 * Each fromJson reads through a table built on first use, and both listFromJson functions go
 * through withTickers, which drops rows that have no ticker.
 */
#include "models/company/company_list_enrichment_model.h"

#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"

#include <cmath>

namespace tarvolo {

namespace {

// Numeric text is not parsed: "12.5" gives none, as do NaN and infinity.
std::optional<double> finiteNumber(const JsonView &v) {
  if (!v.isNumber() || !std::isfinite(v.number())) return std::nullopt;
  return v.number();
}

// Missing: 0; a number as it is; anything else none.
std::optional<double> count(const JsonView &v) {
  if (v.isMissing()) return 0.0;
  if (!v.isNumber()) return std::nullopt;
  return v.number();
}

// Binds a key to a member; the member pointer is captured by value, so the field can outlive this
// call.
template <class R>
records::Field<R> finite(std::string_view key, std::optional<double> R::*member) {
  return records::Fields<R>::custom({key}, [member](R &r, const records::FieldValues &v) { r.*member = finiteNumber(v[0]); });
}

template <class R>
records::Field<R> tickerText() {
  return records::Fields<R>::custom({"ticker"}, [](R &r, const records::FieldValues &v) {
    // Anything but text leaves the ticker empty, which makes withTickers drop the row.
    if (v[0].isText()) r.ticker = v[0].qtext();
  });
}

const records::Table<CompanyValuation> &valuationTable() {
  using R = CompanyValuation;
  static const records::Table<R> table("CompanyValuation", {
                                                               tickerText<R>(),
                                                               finite({"dcf"}, &R::dcf),
                                                               finite({"dcfDiff"}, &R::dcfDiff),
                                                               finite({"price"}, &R::price),
                                                           });
  return table;
}

const records::Table<CongressTradingSummary> &congressTable() {
  using R = CongressTradingSummary;
  using F = records::Fields<R>;
  static const records::Table<R> table(
      "CongressTradingSummary",
      {
          tickerText<R>(),
          F::custom({"buys", "sells", "net"},
                    [](R &r, const records::FieldValues &v) {
                      r.buys = count(v[0]);
                      r.sells = count(v[1]);
                      // A given net wins, even when it is no number, which yields none without
                      // falling back to the counts. When it is missing, buys 12 and sells 5 give
                      // 7; with sells missing it is 12 - 0 = 12; with either count none, net is
                      // none too.
                      if (!v[2].isMissing()) r.net = count(v[2]);
                      else if (r.buys && r.sells) r.net = *r.buys - *r.sells;
                      else r.net.reset();
                    }),
      });
  return table;
}

// Works for any record with a ticker; the reader is passed in as a function pointer. A list that
// is no array gives an empty result, and rows that are no objects are skipped, so one bad row does
// not cost the others.
template <class R>
std::vector<R> withTickers(const Json &list, R (*read)(const Json &)) {
  std::vector<R> out;
  if (!list.is_array()) return out;
  for (const Json &row : list) {
    if (!row.is_object()) continue;
    R r = read(row);
    if (!r.ticker.isEmpty()) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

CompanyValuation CompanyValuation::fromJson(const Json &json) {
  return json.is_object() ? valuationTable().read(json) : CompanyValuation();
}
std::vector<CompanyValuation> CompanyValuation::listFromJson(const Json &list) { return withTickers(list, &fromJson); }

CongressTradingSummary CongressTradingSummary::fromJson(const Json &json) {
  return json.is_object() ? congressTable().read(json) : CongressTradingSummary();
}
std::vector<CongressTradingSummary> CongressTradingSummary::listFromJson(const Json &list) {
  return withTickers(list, &fromJson);
}

template class records::Table<CompanyValuation>;
template class records::Table<CongressTradingSummary>;

}  // namespace tarvolo
