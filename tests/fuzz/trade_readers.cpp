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

const DateTime &tradeFuzzNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 15, 30);
  return now;
}

template <class R>
std::vector<Json> tradeFuzzWritten(const std::vector<R> &records) {
  std::vector<Json> out;
  for (const R &r : records) out.push_back(r.toJson());
  return out;
}

template <class R>
FuzzReader tradeFuzzWithWriter(std::string name, std::function<std::vector<Json>(Generator &)> seeds) {
  return FuzzReader{std::move(name), [](const Json &j) { R::fromJson(j); }, std::move(seeds),
                    [](const Json &j) { return R::fromJson(j).toJson(); }, {}};
}

template <class R>
FuzzReader tradeFuzzReadOnly(std::string name, std::function<std::vector<Json>(Generator &)> seeds) {
  return FuzzReader{std::move(name), [](const Json &j) { R::fromJson(j); }, std::move(seeds), {}, {}};
}

const std::vector<Trade> &fuzzTrades() {
  static const std::vector<Trade> trades = [] {
    std::vector<Trade> t = demo::generateTrades(11, "u1", {"AAPL", "MSFT"}, 24, tradeFuzzNow());
    // One trade with every nested part the generator leaves out, and one whose
    // rating inputs sit under "customFields" only.
    Trade full = t.front();
    full.company = Company::create("AAPL", "AAPL", "Apple");
    full.strategyParams = Json{{"width", 5}, {"dte", {30, 45}}};
    full.tags = QStringList{"earnings"};
    full.breakEvenPrices = std::vector<double>{95.5, 104.5};
    t.push_back(full);
    return t;
  }();
  return trades;
}

std::vector<Json> tradeSeeds() {
  std::vector<Json> seeds = tradeFuzzWritten(fuzzTrades());
  Json custom = seeds.front();
  Json fields = Json::object();
  for (const char *key : {"tradeRating", "isOK", "expectedMoveUp", "marginToPremiumRatio"}) {
    if (custom.contains(key)) {
      fields[key] = custom[key];
      custom.erase(key);
    }
  }
  custom["customFields"] = fields;
  seeds.push_back(custom);
  return seeds;
}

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
    if (!t.alerts) continue;
    for (const TradeAlertV2 &a : *t.alerts) seeds.push_back(a.toJson());
  }
  return seeds;
}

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
    if (t.lastName == fuzzCongressTrades().front().lastName) one.push_back(t);
  }
  seeds.push_back(demo::congressionalActorProfile(one));
  return seeds;
}

std::vector<Json> members(const std::vector<Json> &documents, const char *key) {
  std::vector<Json> out;
  for (const Json &d : documents) {
    if (!d.is_object() || !d.contains(key)) continue;
    const Json &v = d[key];
    if (v.is_object()) out.push_back(v);
    if (v.is_array()) {
      for (const Json &e : v) out.push_back(e);
    }
  }
  return out;
}

std::vector<Json> sensitivitySeeds() {
  return {demo::generateDcfSensitivity(demo::generateDcfAnalysis(11, "AAPL", tradeFuzzNow()), 2)};
}

std::vector<Json> congressTrendSeeds() { return {demo::congressionalTrend("AAPL", fuzzCongressTrades(), 30, tradeFuzzNow())}; }
std::vector<Json> insiderTrendSeeds() { return {demo::insiderTrend("AAPL", fuzzInsiderTrades(), 30, tradeFuzzNow())}; }

std::vector<Json> postSeeds() { return tradeFuzzWritten(demo::generatePosts(11, 6, tradeFuzzNow())); }

const RegisterReader kTradeReaders[] = {
    RegisterReader{tradeFuzzWithWriter<Trade>("Trade", [](Generator &) { return tradeSeeds(); })},
    RegisterReader{tradeFuzzWithWriter<TradeLegV2>("TradeLegV2", [](Generator &) { return legSeeds(); })},
    RegisterReader{tradeFuzzWithWriter<TradeAlertV2>("TradeAlertV2", [](Generator &) { return alertSeeds(); })},
    RegisterReader{tradeFuzzWithWriter<SharedTrade>("SharedTrade", [](Generator &) {
      return tradeFuzzWritten(demo::generateSharedTrades(11, demo::generateTrades(12, "u2", {}, 4, tradeFuzzNow()), tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzWithWriter<TradeLog>("TradeLog", [](Generator &) {
      return tradeFuzzWritten(demo::generateTradeLog(11, "u1", {}, 12, tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzWithWriter<CongressionalTrading>("CongressionalTrading",
                                                             [](Generator &) { return tradeFuzzWritten(fuzzCongressTrades()); })},
    RegisterReader{tradeFuzzWithWriter<InsiderTrading>("InsiderTrading", [](Generator &) { return tradeFuzzWritten(fuzzInsiderTrades()); })},
    RegisterReader{tradeFuzzReadOnly<TradeActorProfile>("TradeActorProfile", [](Generator &) { return profileSeeds(); })},
    RegisterReader{tradeFuzzReadOnly<TradeActorSummary>("TradeActorSummary", [](Generator &) { return members(profileSeeds(), "summary"); })},
    RegisterReader{tradeFuzzReadOnly<TradeActorHoldingEstimate>("TradeActorHoldingEstimate",
                                                                [](Generator &) { return members(profileSeeds(), "holdings"); })},
    RegisterReader{tradeFuzzWithWriter<AnalystCoverage>("AnalystCoverage", [](Generator &) {
      return tradeFuzzWritten(demo::generateAnalystCoverage(11, "AAPL", 10, tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzWithWriter<AnalystEstimate>("AnalystEstimate", [](Generator &) {
      return tradeFuzzWritten(demo::generateAnalystEstimates(11, "AAPL", 8, tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzReadOnly<AnalystRatingTrend>("AnalystRatingTrend", [](Generator &) {
      Json weekly = demo::generateAnalystRatingTrend(11, "AAPL", 6, tradeFuzzNow());
      weekly["interval"] = "week";
      for (Json &e : weekly["series"]) e["period"] = "2024-W" + std::to_string(e["upgrades"].get<int>() + 1);
      return std::vector<Json>{demo::generateAnalystRatingTrend(11, "AAPL", 12, tradeFuzzNow()), weekly};
    })},
    RegisterReader{tradeFuzzWithWriter<DCFAnalysis>("DCFAnalysis", [](Generator &) {
      return std::vector<Json>{demo::generateDcfAnalysis(11, "AAPL", tradeFuzzNow()).toJson(),
                               demo::generateDcfAnalysis(12, "MSFT", tradeFuzzNow()).toJson()};
    })},
    RegisterReader{tradeFuzzReadOnly<DcfSensitivity>("DcfSensitivity", [](Generator &) { return sensitivitySeeds(); })},
    RegisterReader{tradeFuzzReadOnly<DcfSensitivityCell>("DcfSensitivityCell", [](Generator &) { return members(sensitivitySeeds(), "grid"); })},
    RegisterReader{tradeFuzzWithWriter<MajorShareholder>("MajorShareholder", [](Generator &) {
      return tradeFuzzWritten(demo::generateMajorShareholders(11, "AAPL", 10, tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzWithWriter<InstitutionalHoldingV2>("InstitutionalHoldingV2", [](Generator &) {
      return tradeFuzzWritten(demo::generateInstitutionalHoldings(11, "AAPL", 10, tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzReadOnly<TradingRatioPoint>("TradingRatioPoint", [](Generator &) {
      return members({demo::tradingRatioSeries(11, "AAPL", 10, tradeFuzzNow())}, "series");
    })},
    RegisterReader{tradeFuzzReadOnly<TradingSummaryData>("TradingSummaryData",
                                                         [](Generator &) { return std::vector<Json>{demo::tradingSummary(fuzzInsiderTrades())}; })},
    RegisterReader{tradeFuzzReadOnly<CongressionalTrend>("CongressionalTrend", [](Generator &) { return congressTrendSeeds(); })},
    RegisterReader{tradeFuzzReadOnly<CongressionalTrendEntry>("CongressionalTrendEntry",
                                                              [](Generator &) { return members(congressTrendSeeds(), "series"); })},
    RegisterReader{tradeFuzzReadOnly<InsiderTrend>("InsiderTrend", [](Generator &) { return insiderTrendSeeds(); })},
    RegisterReader{tradeFuzzReadOnly<InsiderTrendEntry>("InsiderTrendEntry", [](Generator &) { return members(insiderTrendSeeds(), "series"); })},
    RegisterReader{tradeFuzzWithWriter<Correlation>("Correlation", [](Generator &) {
      auto seeds = tradeFuzzWritten(demo::generateCorrelations(11, "AAPL", 8, tradeFuzzNow()));
      Json derived = seeds.front();
      derived.erase("id");
      seeds.push_back(derived);
      return seeds;
    })},
    RegisterReader{tradeFuzzWithWriter<User>("User", [](Generator &) { return members(postSeeds(), "user"); })},
    RegisterReader{tradeFuzzWithWriter<UserFollow>("UserFollow", [](Generator &) {
      return tradeFuzzWritten(demo::generateFollows(11, "u1", {"u2", "u3", "u4"}, tradeFuzzNow()));
    })},
    RegisterReader{tradeFuzzWithWriter<UserPost>("UserPost", [](Generator &) { return postSeeds(); })},
};

}  // namespace
}  // namespace tarvolo::fuzz
