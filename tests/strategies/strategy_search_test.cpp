/*
 * Tests the search shared by the strategies: which expirations and options it hands to the
 * generation step, and how it ranks, limits and deduplicates the trades that come back. A scripted
 * strategy stands in for the real generators, noting each option it receives and returning trades
 * chosen by the test. Times are set against one fixed moment, which has to reach the search
 * through its options or the expirations fall outside its window. The later tests cover the
 * duplicate rule, the fields of new trades and the defaults of the base class.
 */
#include "support/options_test_support.h"

#include "strategies/strategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

namespace tarvolo {
namespace {

using testing::optionJson;

const DateTime &searchNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 12);
  return now;
}

// Takes fractions of a day, so a test can sit just inside or outside a limit. Rounding matters
// because a product a hair below a whole second would otherwise lose that second.
std::int64_t expirationIn(double days) { return testing::secondsOf(searchNow()) + static_cast<std::int64_t>(std::llround(days * 86400)); }

// A generation step that records what it was handed and answers from a script.
class ScriptedStrategy : public Strategy {
 public:
  using Strategy::Strategy;
  // Mutable because the generation step is const. It keeps addresses and not copies, and the tests
  // read them after the search, so the options have to outlive it.
  mutable std::vector<const Option *> handed;
  std::function<std::vector<Trade>(const TradeCandidate &, int call)> answer;

  // The script gets a call number that starts at 0, taken from the list after the new entry is
  // added. The list is not cleared between searches, so a test that counts calls needs a fresh
  // object for each search. Without a script the step yields no trades.
  std::vector<Trade> generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &) const override {
    handed.push_back(&candidate.option());
    return answer ? answer(candidate, static_cast<int>(handed.size()) - 1) : std::vector<Trade>{};
  }
};

// Leaves the day and delta limits at their defaults, which the tests below rely on: 30 to 55 days
// and a |delta| of at most 0.5.
StrategyConfig configFor(const char *id, const char *side, std::shared_ptr<const OptionChain> chain) {
  StrategyConfig c;
  c.id = QString::fromLatin1(id);
  c.sideToCheck = QString::fromLatin1(side);
  c.optionChain = std::move(chain);
  return c;
}

TradeSearchOptions atSearchNow() {
  TradeSearchOptions o;
  o.now = searchNow();
  return o;
}

// The company is set after parsing and before the chain becomes const. Its ticker ends up in the
// ids and in the trades.
std::shared_ptr<const OptionChain> chainOf(const Json &data) {
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(data));
  chain->company = Company::create("ACME", "ACME", "Acme Corp");
  return chain;
}

// A credit spread of two put legs at one expiration.
Trade spread(const Strategy &s, double shortStrike, double longStrike, std::int64_t expiration, double price, std::optional<double> rating) {
  Option shortPut, longPut;
  shortPut.side = longPut.side = QStringLiteral("put");
  shortPut.strike = shortStrike;
  longPut.strike = longStrike;
  shortPut.expiration = longPut.expiration = expiration;
  Trade t = s.newTrade(TradeType::MULTI_LEG,
                       {Strategy::newLeg(s.newLegId(u"_short_"), LegAction::SELL, shortPut), Strategy::newLeg(s.newLegId(u"_long_"), LegAction::BUY, longPut)},
                       price);
  // Set afterwards because a new trade starts with the rating 0; passing nullopt makes it truly
  // unrated.
  t.tradeRating = rating;
  return t;
}

TEST(TradeSearch, ScansExpirationsWithinTheDteWindowCountingWholeDays) {
  Json data = Json::object();
  // Whole days count, so 55.99 is still day 55 and stays in, while 56.0 is out. Both limits are
  // included, and an expiration half a day in the past is not scanned.
  for (double days : {29.0, 30.0, 30.9, 55.0, 55.99, 56.0, -0.5}) {
    const std::int64_t e = expirationIn(days);
    // The data is nested by expiration in seconds, side and strike, and each strike holds a list
    // of options.
    data[std::to_string(e)]["put"]["100"] = Json::array({optionJson(100, "put", e, -0.3)});
  }
  ScriptedStrategy s(configFor("SHORT_PUT", "put", chainOf(data)));
  s.findTrades(StrategyFilterOption::defaultsFor("SHORT_PUT"), atSearchNow());
  std::set<std::int64_t> scanned;
  for (const Option *o : s.handed) scanned.insert(o->expiration);
  EXPECT_EQ(scanned, (std::set<std::int64_t>{expirationIn(30), expirationIn(30.9), expirationIn(55), expirationIn(55.99)}));
}

TEST(TradeSearch, HandsOverOptionsWhoseAbsoluteDeltaLiesInTheWindow) {
  const std::int64_t e = expirationIn(40);
  // The sign is ignored, so -0.2 and 0.5 sit exactly on the limits and both count. -0.19 and 0.51
  // miss them narrowly.
  const double deltas[] = {-0.2, 0.5, -0.19, 0.51, -0.35, NAN, 0.9, 0.0};
  Json data = Json::object();
  for (int i = 0; i < 8; ++i) data[std::to_string(e)]["call"][std::to_string(100 + i)] = Json::array({optionJson(100 + i, "call", e, deltas[i])});
  const auto chain = chainOf(data);
  const auto handedDeltas = [&](double maxDelta) {
    StrategyConfig c = configFor("LONG_CALL", "call", chain);
    c.maxDelta = maxDelta;
    ScriptedStrategy s(c);
    s.findTrades(StrategyFilterOption::defaultsFor("LONG_CALL"), atSearchNow());
    std::vector<double> out;
    for (const Option *o : s.handed) out.push_back(o->delta);
    return out;
  };
  const std::vector<double> standard = handedDeltas(0.5);
  // The options come in the order of their strikes, which is also the order of the array, so the
  // kept ones can be checked by position.
  ASSERT_EQ(standard.size(), 4u);
  EXPECT_EQ(standard[0], -0.2);
  EXPECT_EQ(standard[1], 0.5);
  EXPECT_EQ(standard[2], -0.35);
  EXPECT_TRUE(std::isnan(standard[3]));  // neither bound comparison holds for it
  // A long strategy with maxDelta 100 takes every option with |delta| >= 0.2.
  EXPECT_EQ(handedDeltas(100).size(), 6u);
}

TEST(TradeSearch, MultiLegStrategiesGetOneStepPerExpirationWithItsLowestOption) {
  const std::int64_t withOptions = expirationIn(35), emptySide = expirationIn(36), emptyLists = expirationIn(37);
  Json data = Json::object();
  // Strike 90 is the lowest but has no option, so the step must move on to 95. The strike 110 is
  // added before 95 to show that the order of insertion does not count.
  data[std::to_string(withOptions)]["put"]["90"] = Json::array();
  data[std::to_string(withOptions)]["put"]["110"] = Json::array({optionJson(110, "put", withOptions, -0.9)});
  data[std::to_string(withOptions)]["put"]["95"] = Json::array({optionJson(95, "put", withOptions, -0.01, "p95")});
  // This expiration has calls only, while the strategy looks at puts, so it must give no step. The
  // one below has a put strike with an empty list and must give none either.
  data[std::to_string(emptySide)]["call"]["100"] = Json::array({optionJson(100, "call", emptySide)});
  data[std::to_string(emptyLists)]["put"]["100"] = Json::array();
  ScriptedStrategy s(configFor("SHORT_IRON_CONDOR", "put", chainOf(data)));
  s.findTrades(StrategyFilterOption::defaultsFor("SHORT_IRON_CONDOR"), atSearchNow());
  ASSERT_EQ(s.handed.size(), 1u);
  EXPECT_EQ(s.handed[0]->optionId, "p95");  // no delta test for a whole expiration
}

TEST(TradeSearch, KeepsTheFiveBestRatedAndDropsDuplicatesOfEarlierSteps) {
  const std::int64_t e = expirationIn(40);
  Json data = Json::object();
  for (int i = 0; i < 7; ++i) data[std::to_string(e)]["put"][std::to_string(90 + i)] = Json::array({optionJson(90 + i, "put", e, -0.3)});
  ScriptedStrategy s(configFor("CREDIT_PUT_SPREAD", "put", chainOf(data)));
  // Six trades are rated and five places exist, so the one rated 4 falls out, and so does the
  // unrated one although it was found third.
  const std::optional<double> ratings[] = {9, 8, std::nullopt, 7, 6, 5, 4};
  s.answer = [&](const TradeCandidate &c, int call) -> std::vector<Trade> {
    const double k = c.option().strike;
    // Strike and price differ from step to step, so no trade is lost as a duplicate and only the
    // ranking is tested.
    return {spread(s, k, k - 5, e, 1.0 + call, ratings[call])};
  };
  const std::vector<Trade> best = s.findTrades(StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD"), atSearchNow());
  std::vector<double> got;
  for (const Trade &t : best) got.push_back(*t.tradeRating);
  EXPECT_EQ(got, (std::vector<double>{9, 8, 7, 6, 5}));
  for (const Trade &t : best) {
    ASSERT_TRUE(t.company);  // attached by the search
    EXPECT_EQ(t.company->ticker, "ACME");
  }

  // The same spread from two steps counts once; twice within one step, twice.
  ScriptedStrategy twice(configFor("CREDIT_PUT_SPREAD", "put", chainOf(data)));
  twice.answer = [&](const TradeCandidate &, int call) -> std::vector<Trade> {
    // Both trades of the first step stay, since duplicates are looked for only among earlier
    // steps. In the second step the trade rated 9 is dropped although it rates higher than the 3
    // already held; the first one found wins. The last differs in price, 1.20 against 1.15, and
    // stays.
    if (call == 0) return {spread(twice, 100, 95, e, 1.15, 3), spread(twice, 100, 95, e, 1.15, 3)};
    if (call == 1) return {spread(twice, 100, 95, e, 1.15, 9), spread(twice, 100, 95, e, 1.20, 2)};
    return {};
  };
  const std::vector<Trade> kept = twice.findTrades(StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD"), atSearchNow());
  std::vector<double> keptRatings;
  for (const Trade &t : kept) keptRatings.push_back(*t.tradeRating);
  EXPECT_EQ(keptRatings, (std::vector<double>{3, 3, 2}));
}

TEST(TradeSearch, EqualRatingsKeepTheOrderTheyWereFoundIn) {
  const std::int64_t e = expirationIn(40);
  Json data = Json::object();
  for (int i = 0; i < 8; ++i) data[std::to_string(e)]["put"][std::to_string(90 + i)] = Json::array({optionJson(90 + i, "put", e, -0.3)});
  ScriptedStrategy s(configFor("CREDIT_PUT_SPREAD", "put", chainOf(data)));
  s.answer = [&](const TradeCandidate &c, int call) -> std::vector<Trade> {
    // Step 7 is the strike 97 and step 5 the strike 95. The price is the same throughout, but the
    // short strikes differ, so these are no duplicates.
    return {spread(s, c.option().strike, 80, e, 1, call == 7 ? 1.0 : call == 5 ? NAN : 0.0)};
  };
  const std::vector<Trade> best = s.findTrades(StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD"), atSearchNow());
  std::vector<double> shortStrikes;
  // A NaN compares false with everything, so a ranking that relied on plain comparisons could
  // leave the order of its neighbours undefined.
  for (const Trade &t : best) shortStrikes.push_back(t.shortPutStrike());
  // 97 rated 1 first, then the zeros in the order found; the NaN rating ranks last.
  EXPECT_EQ(shortStrikes, (std::vector<double>{97, 90, 91, 92, 93}));
}

// Families without ratings rank the trades that passed their checks first.
class AcceptedFirstStrategy : public ScriptedStrategy {
 public:
  using ScriptedStrategy::ScriptedStrategy;
  bool ranksAcceptedFirst() const override { return true; }
};

TEST(TradeSearch, UnratedFamiliesRankAcceptedTradesFirstInTheOrderFound) {
  const std::int64_t e = expirationIn(40);
  Json data = Json::object();
  for (int i = 0; i < 7; ++i) data[std::to_string(e)]["put"][std::to_string(90 + i)] = Json::array({optionJson(90 + i, "put", e, -0.3)});
  // Steps 1, 3 and 6 are accepted, which are the strikes 91, 93 and 96.
  const std::vector<bool> accepted{false, true, false, true, false, false, true};
  const auto answer = [&](const Strategy &s) {
    return [&](const TradeCandidate &c, int call) -> std::vector<Trade> {
      // The first trade gets the only rating above zero but is not accepted, so the two ways of
      // ranking must disagree about it.
      Trade t = spread(s, c.option().strike, 80, e, 1, call == 0 ? 5.0 : 0.0);
      t.isOK = accepted[static_cast<std::size_t>(call)];
      return {t};
    };
  };
  const auto strikesOf = [](const std::vector<Trade> &trades) {
    std::vector<double> out;
    for (const Trade &t : trades) out.push_back(t.shortPutStrike());
    return out;
  };
  AcceptedFirstStrategy unrated(configFor("LONG_PUT", "put", chainOf(data)));
  unrated.answer = answer(unrated);
  // Strike 90 comes fourth in spite of its rating of 5, behind the accepted trades and ahead of
  // 92, the next one found.
  EXPECT_EQ(strikesOf(unrated.findTrades(StrategyFilterOption::defaultsFor("LONG_PUT"), atSearchNow())),
            (std::vector<double>{91, 93, 96, 90, 92}));
  // The rated families keep ranking by rating alone.
  ScriptedStrategy rated(configFor("CREDIT_PUT_SPREAD", "put", chainOf(data)));
  rated.answer = answer(rated);
  // Here 90 leads by its rating and the rest tie at 0, so they keep the order found; the accepted
  // 96 does not make the list.
  EXPECT_EQ(strikesOf(rated.findTrades(StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD"), atSearchNow())),
            (std::vector<double>{90, 91, 92, 93, 94}));
}

TEST(TradeSearch, TopTradesTellsWhetherARankWouldStillEnter) {
  // Room for two trades, with accepted ones ranked first. A caller can ask about a rank before it
  // goes to the trouble of building the trade.
  TopTrades top(2, true);
  Trade t;
  t.tradeRating = 3;
  t.isOK = false;
  EXPECT_TRUE(top.wouldKeep(false, 0));
  top.offer(t);
  // The same trade again fills the second place: this list does not look for duplicates, which is
  // left to the search.
  top.offer(t);
  EXPECT_FALSE(top.wouldKeep(false, 3));  // equal rank comes after the earlier ones
  EXPECT_TRUE(top.wouldKeep(false, 4));
  // Acceptance outweighs the rating, so even -1 gets in ahead of unaccepted trades rated 3.
  EXPECT_TRUE(top.wouldKeep(true, -1));
  EXPECT_FALSE(top.wouldKeep(false, NAN));
  EXPECT_EQ(top.take().size(), 2u);
  // Taking the result empties the list.
  EXPECT_EQ(top.size(), 0u);
}

TEST(TradeSearch, APlaceholderChainYieldsNothingAndAStepsErrorEndsTheSearch) {
  ScriptedStrategy empty(configFor("SHORT_PUT", "put", nullptr));
  EXPECT_TRUE(empty.findTrades(StrategyFilterOption::defaultsFor("SHORT_PUT")).empty());
  EXPECT_TRUE(empty.handed.empty());

  const std::int64_t e = expirationIn(40);
  Json data = Json::object();
  data[std::to_string(e)]["put"]["100"] = Json::array({optionJson(100, "put", e, -0.3)});
  ScriptedStrategy failing(configFor("SHORT_PUT", "put", chainOf(data)));
  // The exception must reach the caller unchanged, so a failed search cannot be mistaken for one
  // that found nothing.
  failing.answer = [](const TradeCandidate &, int) -> std::vector<Trade> { throw std::runtime_error("no strikes"); };
  EXPECT_THROW(failing.findTrades(StrategyFilterOption::defaultsFor("SHORT_PUT"), atSearchNow()), std::runtime_error);

  std::stop_source stop;
  // The stop is requested before the search begins, so the generation step must not run even once.
  // Cancelling throws its own type, which lets a caller tell it from an empty result.
  stop.request_stop();
  TradeSearchOptions stopped = atSearchNow();
  stopped.stop = stop.get_token();
  ScriptedStrategy cancelled(configFor("SHORT_PUT", "put", chainOf(data)));
  EXPECT_THROW(cancelled.findTrades(StrategyFilterOption::defaultsFor("SHORT_PUT"), stopped), TradeSearchCancelled);
  EXPECT_TRUE(cancelled.handed.empty());
}

TEST(TradeSearch, DuplicateTest) {
  const Strategy s(configFor("CREDIT_PUT_SPREAD", "put", nullptr));
  const Trade base = spread(s, 100, 95, 1700000000, 1.15, 1);
  // Copies the base trade and applies one change, so each case differs from it only in what its
  // name says.
  const auto with = [&](auto change) {
    Trade t = base;
    change(t);
    return t;
  };
  // The rating and the id do not count. Expirations are compared as instants: 1700086400 is one
  // day later and differs, while the same moment in UTC is equal. A strike of 0 is a value like
  // others and does not match 95.
  const struct {
    const char *name;
    Trade other;
    bool duplicate;
  } cases[] = {
      {"same legs and price, other rating and id", with([](Trade &t) { t.tradeRating = 9; t.id = "x"; }), true},
      {"other entry price", with([](Trade &t) { t.entryPrice = 1.16; }), false},
      {"other strategy type", with([](Trade &t) { t.strategyType = QStringLiteral("CREDIT_CALL_SPREAD"); }), false},
      {"other long strike", with([](Trade &t) { t.legs[1].strike = 90; }), false},
      {"other expiration", with([](Trade &t) { t.legs[0].expiration = expirationDateTime(1700086400); }), false},
      {"same instant in UTC", with([](Trade &t) { t.legs[0].expiration = t.legs[0].expiration->toUtc(); }), true},
      {"long strike 0 against 95", with([](Trade &t) { t.legs[1].strike = 0; }), false},
      {"a NaN price", with([](Trade &t) { t.entryPrice = NAN; }), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Strategy::isDuplicateTrade(base, c.other), c.duplicate);
  }
  // A missing leg counts as strike 0 without expiration, and so does a leg
  // without either.
  Trade bare = base, noLeg = base;
  // Both sides now have nothing to compare for the second leg: one has an empty leg, the other no
  // leg at all.
  bare.legs[1].strike.reset();
  bare.legs[1].expiration.reset();
  noLeg.legs.pop_back();
  EXPECT_TRUE(Strategy::isDuplicateTrade(bare, noLeg));
  // With its expiration back, the leg no longer equals a missing one, even though its strike is
  // still unset.
  bare.legs[1].expiration = base.legs[1].expiration;
  EXPECT_FALSE(Strategy::isDuplicateTrade(bare, noLeg));
  Trade nan = with([](Trade &t) { t.entryPrice = NAN; });
  // NaN is not equal to itself, so a trade with such a price is not even a duplicate of itself and
  // will not be dropped as one.
  EXPECT_FALSE(Strategy::isDuplicateTrade(nan, nan));
}

TEST(TradeSearch, GeneratedTradesCarryTheCommonFieldsAndUniqueIds) {
  Json data = Json::object();
  // No quotes are needed here; the chain only supplies the company, whose ticker begins the ids.
  const auto chain = chainOf(data);
  StrategyConfig c = configFor("SHORT_PUT", "put", chain);
  c.name = QStringLiteral("Short Put");
  const Strategy s(c);
  Option put;
  put.side = QStringLiteral("put");
  put.strike = 95;
  put.mid = 1.25;
  put.expiration = 1718999999;
  const Trade t = s.newTrade(TradeType::OPTION, {Strategy::newLeg(QStringLiteral("leg"), LegAction::SELL, put)}, 1.25);
  EXPECT_TRUE(t.id.startsWith("ACME_SHORT_PUT_")) << t.id.toStdString();
  EXPECT_EQ(t.userId, "");
  EXPECT_EQ(t.ticker, "ACME");
  EXPECT_EQ(t.status, TradeStatus::OPEN);
  EXPECT_EQ(t.privacy, TradePrivacy::PRIVATE);
  EXPECT_EQ(t.strategyType, "SHORT_PUT");
  EXPECT_EQ(t.strategyName, "Short Put");
  EXPECT_EQ(t.tradeRating, 0.0);
  // Both times must come from one reading of the clock, or they could differ by a little.
  EXPECT_EQ(t.createdAt, t.entryDate);
  const TradeLegV2 &leg = t.legs[0];
  EXPECT_EQ(leg.optionType, "PUT");
  EXPECT_EQ(leg.quantity, 1);
  // The leg is built from the option alone, so the premium is the option's mid and not the entry
  // price, which merely has the same value here.
  EXPECT_EQ(leg.premium, 1.25);
  // The option holds seconds and the leg a date and time, so the factor is a million. The instant
  // is kept, but it is expressed in local time.
  EXPECT_EQ(leg.expiration->microsecondsSinceEpoch(), 1718999999LL * 1000000);
  EXPECT_FALSE(leg.expiration->isUtc());
  // Ids made within one millisecond still differ.
  std::set<QString> ids;
  // A tight loop makes many ids within the same millisecond, so a timestamp alone would repeat.
  for (int i = 0; i < 500; ++i) ids.insert(s.newTradeId());
  EXPECT_EQ(ids.size(), 500u);
  // The suffix brings its own underscores; none is added between the strategy id and it.
  EXPECT_TRUE(s.newLegId(u"_short_put_").startsWith("ACME_SHORT_PUT_short_put_"));
}

TEST(TradeSearch, TheBaseStrategyIsInertAndNamesItself) {
  Strategy plain;
  EXPECT_EQ(plain.displayName(), "Strategy");
  EXPECT_EQ(plain.sideToCheck, "call");
  EXPECT_EQ(plain.minDte, 30);
  EXPECT_EQ(plain.maxDte, 55);
  EXPECT_EQ(plain.maxDelta, 0.5);
  // Without a chain the strategy still has one to return, with the single expiration 0, so an
  // empty list of expirations is no sign of a missing chain.
  EXPECT_EQ(plain.optionChain().expirations(), std::vector<std::int64_t>{0});
  // The name wins over the fallback as soon as it is set.
  plain.name = QStringLiteral("Wheel");
  EXPECT_EQ(plain.displayName(), "Wheel");
  EXPECT_TRUE(plain.tradeChecks(Trade{}, StrategyFilterOption::defaultsFor("")).empty());
  for (const QString &text : {plain.tldrText(), plain.howToSetupText(), plain.youWinIfText(), plain.maxWinText(), plain.youLoseIfText(),
                              plain.maxLossText(), plain.howToProtectText()}) {
    EXPECT_TRUE(text.isEmpty());
  }
  // The match is case-sensitive. A put credit spread is not in this group although the trades
  // built above for it have the type MULTI_LEG: the group decides whether the search makes one
  // step per expiration or one per option.
  EXPECT_TRUE(Strategy::isMultiLegId(u"LONG_STRADDLE"));
  EXPECT_FALSE(Strategy::isMultiLegId(u"long_straddle"));
  EXPECT_FALSE(Strategy::isMultiLegId(u"CREDIT_PUT_SPREAD"));
}

}  // namespace
}  // namespace tarvolo
