// The trade and market-actor record readers, registered for the randomized
// test and seeded with what the demo backend's generators write.
#include "reader_registry.h"

#include "../../tools/demo-backend/generators/activity_generators.h"
#include "../../tools/demo-backend/generators/trade_generators.h"
#include "models/actors/analyst_rating_trend_model.h"
#include "models/actors/dcf_sensitivity_model.h"
#include "models/actors/trade_actor_profile_model.h"
#include "models/actors/trading_activity_model.h"

namespace tarvolo::fuzz {
namespace {

// A fixed moment in place of the system clock, so the dates handed to the generators do not change
// from one day to the next.
const DateTime &tradeFuzzNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 15, 30);
  return now;
}

// The shared source of the trade, leg and alert seeds, built once on first use. The completed copy
// goes to the end, which keeps the generated trade in front, where tradeSeeds picks it up.
const std::vector<Trade> &fuzzTrades() {
  static const std::vector<Trade> trades = [] {
    std::vector<Trade> t = demo::generateTrades(11, "u1", {"AAPL", "MSFT"}, 24, tradeFuzzNow());
    // One trade with every nested part the generator leaves out, and one whose
    // rating inputs sit under "customFields" only.
    Trade full = t.front();
    full.company = Company::create("AAPL", "AAPL", "Apple");
    // The nested braces make an object, because each inner list is a pair that starts with a
    // string. The inner {30, 45} does not, so it becomes an array: {"width":5,"dte":[30,45]}.
    full.strategyParams = Json{{"width", 5}, {"dte", {30, 45}}};
    full.tags = QStringList{"earnings"};
    full.breakEvenPrices = std::vector<double>{95.5, 104.5};
    t.push_back(full);
    return t;
  }();
  return trades;
}

// Returns each trade as written, plus a variant of the first with its rating inputs moved under
// "customFields". The variant starts from a copy, so the original layout stays among the seeds.
std::vector<Json> tradeSeeds() {
  std::vector<Json> seeds = writtenSeeds(fuzzTrades());
  Json custom = seeds.front();
  Json fields = Json::object();
  for (const char *key : {"tradeRating", "isOK", "expectedMoveUp", "marginToPremiumRatio"}) {
    // The check keeps absent inputs absent: operator[] on a non-const object would insert the key
    // with null, and that null would then be copied into the custom fields.
    if (custom.contains(key)) {
      fields[key] = custom[key];
      custom.erase(key);
    }
  }
  // Assignment replaces any "customFields" the trade already wrote, and it leaves an empty object
  // when none of the four keys was present.
  custom["customFields"] = fields;
  seeds.push_back(custom);
  return seeds;
}

// Legs are read inside trades as well; as seeds of their own they reach the leg reader directly.
// At least one trade must have a leg, because the test refuses an empty seed list.
std::vector<Json> legSeeds() {
  std::vector<Json> seeds;
  for (const Trade &t : fuzzTrades()) {
    for (const TradeLegV2 &leg : t.legs) seeds.push_back(leg.toJson());
  }
  return seeds;
}

std::vector<Json> alertSeeds() {
  std::vector<Json> seeds;
  for (const Trade &t : fuzzTrades()) {
    // Alerts are optional on a trade, so they must be tested before the dereference below.
    if (!t.alerts) continue;
    for (const TradeAlertV2 &a : *t.alerts) seeds.push_back(a.toJson());
  }
  return seeds;
}

// One list feeds the insider record, profile, trend and summary seeds, so a change to these
// arguments alters all four.
const std::vector<InsiderTrading> &fuzzInsiderTrades() {
  static const auto trades = demo::generateInsiderTrades(11, "AAPL", 16, tradeFuzzNow());
  return trades;
}
const std::vector<CongressionalTrading> &fuzzCongressTrades() {
  static const auto trades = demo::generateCongressionalTrades(11, "", 16, tradeFuzzNow());
  return trades;
}

std::vector<Json> profileSeeds() {
  std::vector<Json> seeds = {demo::insiderActorProfile(fuzzInsiderTrades())};
  std::vector<CongressionalTrading> one;
  for (const CongressionalTrading &t : fuzzCongressTrades()) {
    // The profile is meant for a single actor, so only trades sharing the first trade's last name
    // go in. The first trade matches itself, so the selection has at least one entry; the source
    // list must not be empty, since front() is called on it.
    if (t.lastName == fuzzCongressTrades().front().lastName) one.push_back(t);
  }
  seeds.push_back(demo::congressionalActorProfile(one));
  return seeds;
}

// Pulls nested records out of whole documents, so a part can be tested without its parent. An
// object under the key gives one seed and an array gives one per element: two profiles that each
// hold a "summary" object yield two seeds. Documents without the key, and members of other kinds,
// are passed over silently, so a misspelled key ends in an empty seed list, which the test
// rejects.
std::vector<Json> seedMembers(const std::vector<Json> &documents, const char *key) {
  std::vector<Json> out;
  for (const Json &d : documents) {
    // The contains test must come before the lookup: on a const object operator[] cannot insert a
    // missing key, and using it for one is undefined.
    if (!d.is_object() || !d.contains(key)) continue;
    const Json &v = d[key];
    if (v.is_object()) out.push_back(v);
    if (v.is_array()) {
      for (const Json &e : v) out.push_back(e);
    }
  }
  return out;
}

// The grid is derived from the analysis that also serves as the first DCFAnalysis seed. The whole
// document seeds DcfSensitivity and its "grid" cells seed DcfSensitivityCell.
std::vector<Json> sensitivitySeeds() {
  return {demo::generateDcfSensitivity(demo::generateDcfAnalysis(11, "AAPL", tradeFuzzNow()), 2)};
}

// Each trend is a single document used twice in the table below: whole for the trend reader, and
// split by its "series" for the entry reader.
std::vector<Json> congressTrendSeeds() { return {demo::congressionalTrend("AAPL", fuzzCongressTrades(), 30, tradeFuzzNow())}; }
std::vector<Json> insiderTrendSeeds() { return {demo::insiderTrend("AAPL", fuzzInsiderTrades(), 30, tradeFuzzNow())}; }

// Serves two readers: UserPost takes the posts whole, and User takes the "user" object found
// inside them.
std::vector<Json> postSeeds() { return writtenSeeds(demo::generatePosts(11, 6, tradeFuzzNow())); }

// Constructing the elements registers the readers and runs no generator. The seed functions are
// called later by the test, and the static lists above are built at that point.
const RegisterReader kTradeReaders[] = {
    RegisterReader{readerWithWriter<Trade>("Trade", [](Generator &) { return tradeSeeds(); })},
    RegisterReader{readerWithWriter<TradeLegV2>("TradeLegV2", [](Generator &) { return legSeeds(); })},
    RegisterReader{readerWithWriter<TradeAlertV2>("TradeAlertV2", [](Generator &) { return alertSeeds(); })},
    RegisterReader{readerWithWriter<SharedTrade>("SharedTrade", [](Generator &) {
      // The shared trades wrap a separate batch made for "u2", so they are independent of the list
      // behind the Trade seeds.
      return writtenSeeds(demo::generateSharedTrades(11, demo::generateTrades(12, "u2", {}, 4, tradeFuzzNow()), tradeFuzzNow()));
    })},
    RegisterReader{readerWithWriter<TradeLog>("TradeLog", [](Generator &) {
      return writtenSeeds(demo::generateTradeLog(11, "u1", {}, 12, tradeFuzzNow()));
    })},
    RegisterReader{readerWithWriter<CongressionalTrading>("CongressionalTrading",
                                                             [](Generator &) { return writtenSeeds(fuzzCongressTrades()); })},
    RegisterReader{readerWithWriter<InsiderTrading>("InsiderTrading", [](Generator &) { return writtenSeeds(fuzzInsiderTrades()); })},
    RegisterReader{readerWithoutWriter<TradeActorProfile>("TradeActorProfile", [](Generator &) { return profileSeeds(); })},
    RegisterReader{readerWithoutWriter<TradeActorSummary>("TradeActorSummary", [](Generator &) { return seedMembers(profileSeeds(), "summary"); })},
    RegisterReader{readerWithoutWriter<TradeActorHoldingEstimate>("TradeActorHoldingEstimate",
                                                                [](Generator &) { return seedMembers(profileSeeds(), "holdings"); })},
    RegisterReader{readerWithWriter<AnalystCoverage>("AnalystCoverage", [](Generator &) {
      return writtenSeeds(demo::generateAnalystCoverage(11, "AAPL", 10, tradeFuzzNow()));
    })},
    RegisterReader{readerWithWriter<AnalystEstimate>("AnalystEstimate", [](Generator &) {
      return writtenSeeds(demo::generateAnalystEstimates(11, "AAPL", 8, tradeFuzzNow()));
    })},
    RegisterReader{readerWithoutWriter<AnalystRatingTrend>("AnalystRatingTrend", [](Generator &) {
      Json weekly = demo::generateAnalystRatingTrend(11, "AAPL", 6, tradeFuzzNow());
      weekly["interval"] = "week";
      // Gives each entry a week label in place of its generated period. The number is borrowed
      // from the upgrades count, plus 1 so that a count of zero does not give week 0: 3 upgrades
      // become "2024-W4". Entries with equal counts share a label. The loop takes references,
      // because a copy would leave the document unchanged.
      for (Json &e : weekly["series"]) e["period"] = "2024-W" + std::to_string(e["upgrades"].get<int>() + 1);
      return std::vector<Json>{demo::generateAnalystRatingTrend(11, "AAPL", 12, tradeFuzzNow()), weekly};
    })},
    RegisterReader{readerWithWriter<DCFAnalysis>("DCFAnalysis", [](Generator &) {
      return std::vector<Json>{demo::generateDcfAnalysis(11, "AAPL", tradeFuzzNow()).toJson(),
                               demo::generateDcfAnalysis(12, "MSFT", tradeFuzzNow()).toJson()};
    })},
    RegisterReader{readerWithoutWriter<DcfSensitivity>("DcfSensitivity", [](Generator &) { return sensitivitySeeds(); })},
    RegisterReader{readerWithoutWriter<DcfSensitivityCell>("DcfSensitivityCell", [](Generator &) { return seedMembers(sensitivitySeeds(), "grid"); })},
    RegisterReader{readerWithWriter<MajorShareholder>("MajorShareholder", [](Generator &) {
      return writtenSeeds(demo::generateMajorShareholders(11, "AAPL", 10, tradeFuzzNow()));
    })},
    RegisterReader{readerWithWriter<InstitutionalHoldingV2>("InstitutionalHoldingV2", [](Generator &) {
      return writtenSeeds(demo::generateInstitutionalHoldings(11, "AAPL", 10, tradeFuzzNow()));
    })},
    RegisterReader{readerWithoutWriter<TradingRatioPoint>("TradingRatioPoint", [](Generator &) {
      // The braces wrap the one document in a list, since seedMembers takes several.
      return seedMembers({demo::tradingRatioSeries(11, "AAPL", 10, tradeFuzzNow())}, "series");
    })},
    RegisterReader{readerWithoutWriter<TradingSummaryData>("TradingSummaryData",
                                                         [](Generator &) { return std::vector<Json>{demo::tradingSummary(fuzzInsiderTrades())}; })},
    RegisterReader{readerWithoutWriter<CongressionalTrend>("CongressionalTrend", [](Generator &) { return congressTrendSeeds(); })},
    RegisterReader{readerWithoutWriter<CongressionalTrendEntry>("CongressionalTrendEntry",
                                                              [](Generator &) { return seedMembers(congressTrendSeeds(), "series"); })},
    RegisterReader{readerWithoutWriter<InsiderTrend>("InsiderTrend", [](Generator &) { return insiderTrendSeeds(); })},
    RegisterReader{readerWithoutWriter<InsiderTrendEntry>("InsiderTrendEntry", [](Generator &) { return seedMembers(insiderTrendSeeds(), "series"); })},
    RegisterReader{readerWithWriter<Correlation>("Correlation", [](Generator &) {
      auto seeds = writtenSeeds(demo::generateCorrelations(11, "AAPL", 8, tradeFuzzNow()));
      // A second form of the first correlation, without its id. As a seed it must still read, and
      // its written form must settle like the others.
      Json derived = seeds.front();
      derived.erase("id");
      seeds.push_back(derived);
      return seeds;
    })},
    RegisterReader{readerWithWriter<User>("User", [](Generator &) { return seedMembers(postSeeds(), "user"); })},
    RegisterReader{readerWithWriter<UserFollow>("UserFollow", [](Generator &) {
      return writtenSeeds(demo::generateFollows(11, "u1", {"u2", "u3", "u4"}, tradeFuzzNow()));
    })},
    RegisterReader{readerWithWriter<UserPost>("UserPost", [](Generator &) { return postSeeds(); })},
};

}  // namespace
}  // namespace tarvolo::fuzz
