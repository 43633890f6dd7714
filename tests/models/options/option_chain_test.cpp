/*
 * Checks the option chain: how its two parsers file options under expiration, side and strike key,
 * and how the filed chain is then searched. Most parsing tests go through readBoth, which runs the
 * same document through the ordered and the text parser and compares the results. Strike keys are
 * sorted by number, and later keys of equal value replace earlier ones. The remaining tests cover
 * the nearest option, the days left to an expiration and the balance of two strikes around a
 * price.
 */
#include "support/options_test_support.h"

#include "models/common/json_document.h"
#include "option_chain_generator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

using testing::J;
using testing::optionJson;
using testing::strikesOf;

// Reads through both parsers and checks they agree on what was filed.
OptionChain readBoth(const Json &data) {
  const OptionChain ordered = OptionChain::fromJson(data);
  const OptionChain fast = OptionChain::fromJsonText(data.dump());
  // Comparing the expiration lists first shows an expiration that one parser dropped or added; the
  // loop below then compares the strikes side by side.
  EXPECT_EQ(ordered.expirations(), fast.expirations());
  for (const ChainExpiration &e : ordered.entries()) {
    for (const ChainSide &s : e.sides) {
      EXPECT_EQ(strikesOf(s.options()), strikesOf(fast.optionsFor(e.expiration, s.name()))) << e.expiration << " " << s.name().toStdString();
    }
  }
  // The caller's assertions run on the ordered parser's chain; the text parser is covered through
  // the comparison above.
  return ordered;
}

TEST(OptionChain, ANewChainHoldsOnlyThePlaceholder) {
  const OptionChain chain = readBoth(Json::object());
  // Expiration 0 is present before anything is read and stays at the front, so the first real
  // expiration of a chain is at index 1.
  EXPECT_EQ(chain.expirations(), std::vector<std::int64_t>{0});
  ASSERT_EQ(chain.entries().size(), 1u);
  ASSERT_EQ(chain.entries()[0].sides.size(), 1u);
  const ChainSide &side = chain.entries()[0].sides[0];
  EXPECT_EQ(side.name(), QString());
  // The placeholder side has one strike key but no options, so a count of keys says nothing about
  // whether a side is empty.
  EXPECT_EQ(side.strikeKeyCount(), 1u);
  EXPECT_TRUE(side.empty());
  EXPECT_EQ(chain.company.ticker, QString());
  EXPECT_FALSE(chain.volatilityData);
}

TEST(OptionChain, ExpirationKeysBelowOneBillionSecondsAreSkipped) {
  // The limit itself, 1000000000, is kept and 999999999 is not. The negative key holds a 5, which
  // would fail the read as a wrong shape if its value were looked at, so the key has to be judged
  // first.
  const Json data = J(R"({
    "999999999": {"call": {"100": []}},
    "1000000000": {"put": {}},
    "abc": {"call": {}},
    "1700000000": {"call": {}},
    "-1700000000": 5
  })");
  const OptionChain chain = readBoth(data);
  EXPECT_EQ(chain.expirations(), (std::vector<std::int64_t>{0, 1000000000, 1700000000}));
  // Each read expiration gets both sides, in this order, whatever it listed.
  for (std::int64_t e : {1000000000LL, 1700000000LL}) {
    const ChainExpiration *entry = chain.findExpiration(e);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->sides.size(), 2u);
    EXPECT_EQ(entry->sides[0].name(), "call");
    EXPECT_EQ(entry->sides[1].name(), "put");
  }
}

TEST(OptionChain, StrikesAreFiledAscendingWhateverTheDocumentOrder) {
  Json data = Json::object();
  // The keys are added as 100, 95.5, 105, so neither document order nor text order, which would
  // put "95.5" last, gives the expected result.
  data["1700000000"]["put"]["100"] = Json::array({optionJson(100, "put")});
  data["1700000000"]["put"]["95.5"] = Json::array({optionJson(95.5, "put")});
  data["1700000000"]["put"]["105"] = Json::array({optionJson(105, "put")});
  data["1700000000"]["weekly"]["1"] = Json::array({optionJson(1, "weekly")});  // any side key is kept
  const OptionChain chain = readBoth(data);
  const ChainSide *puts = chain.side(1700000000, u"put");
  ASSERT_NE(puts, nullptr);
  EXPECT_EQ(strikesOf(puts->options()), (std::vector<double>{95.5, 100, 105}));
  EXPECT_EQ(std::vector<double>(puts->strikes().begin(), puts->strikes().end()), (std::vector<double>{95.5, 100, 105}));
  EXPECT_TRUE(puts->strikesAscending());
  // The document has no call side here, but reading the expiration created an empty one.
  EXPECT_TRUE(chain.optionsFor(1700000000, u"call").empty());
  ASSERT_NE(chain.side(1700000000, u"weekly"), nullptr);
  // Call and put take the first two places, so a further side starts at index 2.
  EXPECT_EQ(chain.findExpiration(1700000000)->sides[2].name(), "weekly");
}

TEST(OptionChain, AKeyOfTheSameValueReplacesTheOptionsOfTheOneSortedBefore) {
  Json data = Json::object();
  // Two options are filed under "100", and the key "100.0" has the same numeric value. Both
  // options give way to the single one of the later key; the lists are not joined.
  data["1700000000"]["call"]["100"] = Json::array({optionJson(100, "call", 1700000000, 0.3, "first"), optionJson(100)});
  data["1700000000"]["call"]["100.0"] = Json::array({optionJson(100, "call", 1700000000, 0.3, "second")});
  data["1700000000"]["call"]["99"] = Json::array();
  const OptionChain chain = readBoth(data);
  const ChainSide *calls = chain.side(1700000000, u"call");
  ASSERT_NE(calls, nullptr);
  ASSERT_EQ(calls->size(), 1u);
  EXPECT_EQ(calls->option(0).optionId, "second");
  // The empty key 99 is filed but contributes no strike.
  EXPECT_EQ(calls->strikeKeyCount(), 2u);
  // Keys are sorted by number, so 99 comes first although it was added last. Strike key indexes
  // and strike indexes therefore differ as soon as a key has no options.
  EXPECT_EQ(calls->strikeKey(0), 99);
  EXPECT_TRUE(calls->optionsAtKey(0).empty());
  EXPECT_EQ(std::vector<double>(calls->strikes().begin(), calls->strikes().end()), std::vector<double>{100});
}

TEST(OptionChain, OptionsAreReadLenientlyExceptTheirStrictMembers) {
  Json option = optionJson(0);
  // The option's own strike is read from text and replaces the 0 it was built with.
  option["strike"] = "101.5";
  option["volume"] = "12.0";
  option.erase("delta");
  Json data = Json::object();
  data["1700000000"]["call"]["101.5"] = Json::array({option});
  const OptionChain chain = readBoth(data);
  const auto calls = chain.optionsFor(1700000000, u"call");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].strike, 101.5);
  // The text "12.0" is not accepted as a whole number, so the volume falls back to 0 instead of
  // becoming 12.
  EXPECT_EQ(calls[0].volume, 0);
  EXPECT_EQ(calls[0].delta, 0.0);
}

TEST(OptionChain, WrongShapesFailTheWholeRead) {
  // This member has no default: an option without it fails the read, whereas a missing delta reads
  // as 0.
  Json noInTheMoney = optionJson(100);
  noInTheMoney.erase("inTheMoney");
  const std::vector<std::pair<const char *, Json>> cases = {
      {"root is a list", J("[]")},
      {"expiration value is not an object", J(R"({"1700000000": []})")},
      {"side value is not an object", J(R"({"1700000000": {"call": [1]}})")},
      {"strike value is not a list", J(R"({"1700000000": {"call": {"100": {}}}})")},
      {"element is not an object", J(R"({"1700000000": {"call": {"100": [3]}}})")},
      {"option without inTheMoney", Json{{"1700000000", {{"call", {{"100", Json::array({noInTheMoney})}}}}}}},
      {"strike value is null", J(R"({"1700000000": {"put": {"100": null}}})")},
  };
  // Both parsers must refuse each shape with the same exception type, so that callers need not
  // know which one ran.
  for (const auto &[name, data] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(OptionChain::fromJson(data), JsonTypeError);
    EXPECT_THROW(OptionChain::fromJsonText(data.dump()), JsonTypeError);
  }
  // Text that breaks off is a different failure from a wrong shape and has its own exception type.
  EXPECT_THROW(OptionChain::fromJsonText("{\"1700000000\": "), JsonReadError);
}

TEST(OptionChain, KeysGivenTwiceReadAsTheOrderedParserSeesThem) {
  // Text with repeated keys: the last value of a key counts, at its first
  // position; the fast parser must file the same chain.
  const std::string text = R"({
    "1700000000": {"call": {"100": [{"optionId":"a","expiration":1700000000,"strike":100,"side":"call","inTheMoney":false}]}},
    "1700000000": {"call": {"105": [{"optionId":"b","expiration":1700000000,"strike":105,"side":"call","inTheMoney":false}],
                            "100.0": [{"optionId":"c","expiration":1700000000,"strike":100,"side":"call","inTheMoney":false}],
                            "105": [{"optionId":"d","expiration":1700000000,"strike":105,"side":"call","inTheMoney":true}]}}
  })";
  // The text is passed in raw, because a Json object holds a key once and its dump could not
  // repeat it.
  const OptionChain fast = OptionChain::fromJsonText(text);
  const OptionChain ordered = OptionChain::fromJson(parseJsonText(text));
  for (const OptionChain *chain : {&fast, &ordered}) {
    const auto calls = chain->optionsFor(1700000000, u"call");
    // The second expiration object replaces the first, so "a" is gone. Within it the second "105"
    // replaces "b" with "d", and "100.0" sorts ahead, which leaves c at 100 and d at 105.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].optionId, "c");
    EXPECT_EQ(calls[1].optionId, "d");
  }
}

TEST(OptionChain, AnExpirationWrittenUnderTwoKeysMergesAndStaysAscending) {
  Json data = Json::object();
  data["1700000000"]["put"]["100"] = Json::array({optionJson(100, "put", 1700000000, -0.4, "old100")});
  data["1700000000"]["put"]["110"] = Json::array({optionJson(110, "put")});
  // The leading space makes this a different key with the same numeric value. Its strikes are
  // merged into the expiration already filed, unlike an identical key given twice, where the last
  // object replaces the whole earlier one.
  data[" 1700000000"]["put"]["90"] = Json::array({optionJson(90, "put")});
  data[" 1700000000"]["put"]["100"] = Json::array({optionJson(100, "put", 1700000000, -0.4, "new100")});
  const OptionChain chain = readBoth(data);
  EXPECT_EQ(chain.expirations(), (std::vector<std::int64_t>{0, 1700000000}));
  const auto puts = chain.optionsFor(1700000000, u"put");
  // 110 comes from the first key, 90 from the second, and 100 is in both, where the later one
  // wins.
  EXPECT_EQ(strikesOf(puts), (std::vector<double>{90, 100, 110}));
  EXPECT_EQ(puts[1].optionId, "new100");
}

TEST(OptionChain, UnknownExpirationsAndSidesGiveNothing) {
  Json data = Json::object();
  data["1700000000"]["call"]["100"] = Json::array({optionJson(100)});
  const OptionChain chain = OptionChain::fromJson(data);
  // Lookups that find nothing return empty lists or a null pointer and do not throw, so callers of
  // closestOption have to test its result.
  EXPECT_TRUE(chain.strikesFor(1700000001, u"call").empty());
  EXPECT_TRUE(chain.optionsFor(1700000000, u"straddle").empty());
  EXPECT_EQ(chain.closestOption(u"put", 1700000000, 100), nullptr);
  EXPECT_EQ(chain.closestOption(u"call", 1800000000, 100), nullptr);
}

// The rule as stated: pairwise from the first, the earlier stays only when
// strictly nearer.
const Option *closestByPairs(std::span<const Option> options, double strike) {
  if (options.empty()) return nullptr;
  const Option *best = &options[0];
  for (const Option &o : options) {
    // The negated comparison matters for NaN: every comparison with it is false, so the later
    // option is taken each time and the last one wins. Writing it as "o is nearer or equal" would
    // keep the first option instead.
    if (!(std::fabs(best->strike - strike) < std::fabs(o.strike - strike))) best = &o;
  }
  return best;
}

TEST(OptionChain, ClosestOptionPrefersTheLaterOfEqualDistances) {
  Json data = Json::object();
  data["1700000000"]["call"]["95"] = Json::array({optionJson(95, "call", 1700000000, 0.6, "c95")});
  data["1700000000"]["call"]["105"] = Json::array({optionJson(105, "call", 1700000000, 0.4, "c105a"), optionJson(105, "call", 1700000000, 0.4, "c105b")});
  const OptionChain chain = OptionChain::fromJson(data);
  // 100 is 5 away from both strikes, so the later strike wins, and of its two options the later
  // one. 99.99 is 4.99 from 95 and 5.01 from 105. For infinity all distances are infinite and thus
  // equal, which again gives the last option.
  const struct {
    double target;
    const char *expected;
  } cases[] = {{100, "c105b"}, {99.99, "c95"}, {94, "c95"}, {200, "c105b"}, {-5, "c95"}, {NAN, "c105b"}, {INFINITY, "c105b"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    const Option *o = chain.closestOption(u"call", 1700000000, c.target);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->optionId, c.expected);
  }
}

TEST(OptionChain, ClosestOptionMatchesThePairwiseRuleOnWholeSides) {
  // A generated side (ascending strikes, bisected) and one whose options'
  // strikes disagree with their keys (walked pairwise).
  const OptionChain generated = OptionChain::fromJson(
      demo::generateOptionChain(demo::ChainSpec::of(demo::ChainProfile::small, DateTime::utc(2024, 6, 3, 14), 3)));
  Json scrambled = Json::object();
  // The keys are the indexes 0 to 5, so the options are filed in this order whatever their
  // strikes. The two strikes of 100 add a tie between neighbours.
  const double strikes[] = {120, 80, 100, 100, 90.5, 130};
  for (int i = 0; i < 6; ++i) {
    scrambled["1700000000"]["put"][std::to_string(i)] = Json::array({optionJson(strikes[i], "put", 1700000000, -0.3, std::to_string(i).c_str())});
  }
  const OptionChain unsorted = OptionChain::fromJson(scrambled);
  // This and the matching check on the generated side make sure that both ways of searching are
  // really exercised.
  ASSERT_FALSE(unsorted.side(1700000000, u"put")->strikesAscending());
  // Index 0 is the placeholder expiration, which has no puts.
  const std::int64_t firstExpiration = generated.expirations()[1];
  ASSERT_TRUE(generated.side(firstExpiration, u"put")->strikesAscending());
  for (const auto &[chain, expiration] : {std::pair{&generated, firstExpiration}, std::pair{&unsorted, std::int64_t{1700000000}}}) {
    const auto puts = chain->optionsFor(expiration, u"put");
    // The step of 5/8 is exact in binary, so the targets do not drift. They hit strikes such as 80
    // and 100 and also the midpoint 125 between 120 and 130, where both are 5 away and the later
    // one must win.
    for (double target = 0; target < 200; target += 0.625) {
      EXPECT_EQ(chain->closestOption(u"put", expiration, target), closestByPairs(puts, target)) << target;
    }
  }
}

TEST(OptionChain, DaysToExpirationCountFromTheCompanysUpdateWhenThatIsEarlier) {
  const DateTime expiry = DateTime::utc(2024, 6, 21, 20);
  const std::int64_t e = testing::secondsOf(expiry);
  OptionChain chain;
  // 36 hours are 1.5 days, and the fraction is cut off, which gives 1.
  chain.company.updatedAt = expiry.addSeconds(-36 * 3600);
  // Whatever the current time, the update 36 hours before counts: 1 day.
  EXPECT_EQ(chain.daysToExpiration(e, DateTime::utc(2030, 1, 1)), 1);
  EXPECT_EQ(chain.daysToExpiration(e, DateTime::utc(2020, 1, 1)), 1);
  // An update after the expiration: measured from now, 12 hours past it.
  chain.company.updatedAt = expiry.addDays(1);
  // Half a day past the expiration gives 0 and not -1.
  EXPECT_EQ(chain.daysToExpiration(e, expiry.addSeconds(12 * 3600)), 0);
  // Three days and one second before the expiration still count as 3.
  EXPECT_EQ(chain.daysToExpiration(e, expiry.addDays(-3).addSeconds(-1)), 3);
  // Expirations far outside the date range saturate instead of overflowing.
  EXPECT_GT(chain.daysToExpiration(std::numeric_limits<std::int64_t>::max(), expiry), 1'000'000);
}

TEST(OptionChain, BalancedAroundPrice) {
  // Only the strike is set; the other members keep their defaults.
  const auto option = [](double strike) {
    Option o;
    o.strike = strike;
    return o;
  };
  // The D in the notes equals the midpoint of the two strikes, less the price, divided by the
  // price. For 90 and 100 at a price of 98 that is (95 - 98) / 98 = -0.0306. A negative D passes
  // here only where the higher strike is not above the at-the-money strike and D is small.
  const struct {
    double lower, higher, atm, price;
    bool balanced;
  } cases[] = {
      {95, 105, 100, 100, true},      // symmetric around the money, D = 0
      {90, 100, 100, 98, true},       // H <= A and |D| = 0.0306
      {100, 120, 100, 100, false},    // D = 0.1
      {100, 108, 100, 100, true},     // 0 < D = 0.04 < 0.05
      {90, 100, 95, 100, false},      // symmetric but D < 0, H above A
      {80, 90, 100, 100, false},      // below the price by 15 %
      {96, 99, 100, 100, true},       // H <= A, |D| = 0.025
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lower << " " << c.higher << " " << c.atm << " " << c.price);
    EXPECT_EQ(OptionChain::isBalancedAroundPrice(option(c.lower), option(c.higher), c.atm, c.price), c.balanced);
  }
}

}  // namespace
}  // namespace tarvolo
