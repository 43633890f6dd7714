/*
 * Reads trading activity from JSON: ratio points, summary totals, and the buy and sell trends of
 * congress members and insiders. The ratio and summary types have field tables of their own. The
 * two trend families share a pair of function templates, one for a single entry and one for the
 * trend that holds the series. Each type's table() picks the instantiation, and its fromJson
 * overloads read through the result.
 */
#include "models/actors/trading_activity_model.h"

#include "models/common/record_table_impl.h"
#include "models/trade/record_rules.h"

namespace tarvolo {

const records::Table<TradingRatioPoint> &TradingRatioPoint::table() {
  using R = TradingRatioPoint;
  using F = records::Fields<R>;
  // "ratio" is preferred and "buyRatio" is the second choice; with neither, the ratio is 0.0,
  // which then looks the same as a reported zero.
  static const records::Table<R> table("TradingRatioPoint",
                                       {
                                           F::date({"date"}, &R::date).orNow(),
                                           F::lenientDouble({"ratio", "buyRatio"}, &R::ratio).firstPresent().orDefault(0.0),
                                       });
  return table;
}
TradingRatioPoint TradingRatioPoint::fromJson(const Json &json) { return table().read(json); }
TradingRatioPoint TradingRatioPoint::fromJson(const JsonView &json) { return table().read(json); }

const records::Table<TradingSummaryData> &TradingSummaryData::table() {
  using R = TradingSummaryData;
  using F = records::Fields<R>;
  // The net value is not derived from the other two: with 500 bought, 200 sold and no "netValue"
  // it is 0.0, not 300.
  static const records::Table<R> table("TradingSummaryData",
                                       {
                                           F::lenientDouble({"totalBuying"}, &R::totalBuying).orDefault(0.0),
                                           F::lenientDouble({"totalSelling"}, &R::totalSelling).orDefault(0.0),
                                           F::lenientDouble({"netValue"}, &R::netValue).orDefault(0.0),
                                       });
  return table;
}
TradingSummaryData TradingSummaryData::fromJson(const Json &json) { return table().read(json); }
TradingSummaryData TradingSummaryData::fromJson(const JsonView &json) { return table().read(json); }

namespace {

// The two trend families share their shape.
template <class Entry>
const records::Table<Entry> &trendEntryTable(std::string_view name) {
  using F = records::Fields<Entry>;
  using RF = RuleFields<Entry>;
  // A static local in a function template exists once per instantiation, so each entry type gets
  // its own table. The name counts only on the first call for that type, which is why each type
  // should pass one fixed name.
  static const records::Table<Entry> table(name, {
                                                     F::date({"date"}, &Entry::date),
                                                     RF::integerOrZero("buys", &Entry::buys),
                                                     RF::integerOrZero("sells", &Entry::sells),
                                                 });
  return table;
}

template <class Trend, class Entry>
const records::Table<Trend> &trendTable(std::string_view name) {
  using F = records::Fields<Trend>;
  // The member names buySellRatio and series are used for every Trend type, so renaming one in a
  // single family breaks that family's instantiation.
  static const records::Table<Trend> table(
      name, {
                F::lenientDouble({"buySellRatio"}, &Trend::buySellRatio),
                F::custom({"series"},
                          [](Trend &t, const records::FieldValues &v) {
                            const JsonView list = jsonread::optionalList(v[0], "series");
                            // The series is emptied before the check below, so an absent list
                            // leaves no entries from an earlier read.
                            t.series.clear();
                            if (!list.isList()) return;
                            list.forEachElement([&](const JsonView &e) {
                              // Elements that are not objects are passed over: an object, a number
                              // and another object give two entries in their original order. Each
                              // entry has its own date, so a gap does not shift the meaning of the
                              // others. An error inside an object still ends the read.
                              if (e.isObject()) t.series.push_back(Entry::fromJson(e));
                            });
                          }),
            });
  return table;
}

}  // namespace

const records::Table<CongressionalTrendEntry> &CongressionalTrendEntry::table() {
  return trendEntryTable<CongressionalTrendEntry>("CongressionalTrendEntry");
}
CongressionalTrendEntry CongressionalTrendEntry::fromJson(const Json &json) { return table().read(json); }
CongressionalTrendEntry CongressionalTrendEntry::fromJson(const JsonView &json) { return table().read(json); }

const records::Table<CongressionalTrend> &CongressionalTrend::table() {
  // Both types are spelled out because neither can be deduced from the name argument. The entry
  // type must be the element type of the trend's series.
  return trendTable<CongressionalTrend, CongressionalTrendEntry>("CongressionalTrend");
}
CongressionalTrend CongressionalTrend::fromJson(const Json &json) { return table().read(json); }
CongressionalTrend CongressionalTrend::fromJson(const JsonView &json) { return table().read(json); }

const records::Table<InsiderTrendEntry> &InsiderTrendEntry::table() {
  return trendEntryTable<InsiderTrendEntry>("InsiderTrendEntry");
}
InsiderTrendEntry InsiderTrendEntry::fromJson(const Json &json) { return table().read(json); }
InsiderTrendEntry InsiderTrendEntry::fromJson(const JsonView &json) { return table().read(json); }

const records::Table<InsiderTrend> &InsiderTrend::table() { return trendTable<InsiderTrend, InsiderTrendEntry>("InsiderTrend"); }
InsiderTrend InsiderTrend::fromJson(const Json &json) { return table().read(json); }
InsiderTrend InsiderTrend::fromJson(const JsonView &json) { return table().read(json); }

// Generates the table code for all six records, including the four whose tables come from the
// templates above.
template class records::Table<TradingRatioPoint>;
template class records::Table<TradingSummaryData>;
template class records::Table<CongressionalTrendEntry>;
template class records::Table<CongressionalTrend>;
template class records::Table<InsiderTrendEntry>;
template class records::Table<InsiderTrend>;

}  // namespace tarvolo
