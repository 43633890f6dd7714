/*
 * Reads and writes journal entries through a key table, and gathers the log's summary figures from
 * a plain JSON object. The figures bypass the table: number members are collected under whatever
 * names they have and looked up by name later, so a new summary key needs no change here.
 */
#include "models/trade/trade_log_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<TradeLog> &TradeLog::table() {
  using F = records::Fields<TradeLog>;
  static const records::Table<TradeLog> table(
      "TradeLog", {
                      F::base(),
                      {
                          F::text({"userId"}, &TradeLog::userId),
                          F::text({"ticker"}, &TradeLog::ticker),
                          F::text({"action"}, &TradeLog::action),
                          F::integer({"quantity"}, &TradeLog::quantity),
                          F::lenientNumber({"price"}, &TradeLog::price).orDefault(0.0),
                          F::lenientNumber({"totalValue"}, &TradeLog::totalValue).orDefault(0.0),
                          F::lenientNumber({"commission"}, &TradeLog::commission),
                          F::text({"notes"}, &TradeLog::notes),
                          F::date({"executedAt"}, &TradeLog::executedAt).orNow(),
                      },
                  });
  return table;
}

TradeLog TradeLog::fromJson(const Json &json) { return table().read(json); }
TradeLog TradeLog::fromJson(const JsonView &json) { return table().read(json); }
Json TradeLog::toJson() const { return table().write(*this); }

template class records::Table<TradeLog>;

TradeLogStats TradeLogStats::fromJson(const Json &json) {
  TradeLogStats stats;
  // Null or a list gives empty statistics, which empty() reports, instead of an error.
  if (!json.is_object()) return stats;
  // For {"totalEntries": 12, "note": "3"} one figure is kept, 12.0; the text "3" is not converted.
  for (const auto &[key, value] : json.items())
    if (value.is_number()) stats.figures.emplace_back(QString::fromStdString(key), value.get<double>());
  return stats;
}

std::optional<double> TradeLogStats::figure(const QString &key) const {
  for (const auto &[name, value] : figures)
    if (name == key) return value;
  // An empty result tells an absent figure from one that is 0.
  return std::nullopt;
}

}  // namespace tarvolo
