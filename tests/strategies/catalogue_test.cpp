/*
 * Checks the strategies that Strategy::all, fromId and fromTrade hand out, comparing each object's
 * concrete class and public settings with hand-written expected rows. The rows in
 * kSearchedStrategies serve two tests: the list test reads them by position, and the fromId test
 * appends their multi-leg tail to rows of its own, because the two sources set names and direction
 * flags differently for the simpler strategies. Both tests pass their objects through
 * expectStrategy. The remaining tests cover what surrounds the lookup: fresh objects per call,
 * unknown ids, the choice between a trade's type and its name, image paths and display names.
 */
#include "strategies/strategy.h"
#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"
#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/stocks/strock_trade_strategy.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"
#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tarvolo {
namespace {

// What a strategy object made by the catalogue or the factory must carry.
struct ExpectedStrategy {
  // Serves as the expected id, the failure trace label and the file name in the expected image
  // path.
  const char *id;
  // std::type_index has no default constructor, so a row can't leave the class out.
  std::type_index type;
  const char *name;  // nullptr: none
  bool isShort;
  bool isCovered;
  const char *side;
  std::int64_t minDte;
  std::int64_t maxDte;
  double maxDelta;
  bool isBullish;
  bool isBearish;
  bool isNeutral;
};

// These are set at run time, in order of definition within this file. They must stay above
// kSearchedStrategies, whose rows copy them while the program starts.
const std::type_index kLong = typeid(LongNakedOptionStrategy);
const std::type_index kShort = typeid(ShortOptionStrategy);
const std::type_index kCredit = typeid(CreditVerticalStrategy);
const std::type_index kDebit = typeid(DebitVerticalStrategy);
const std::type_index kCondor = typeid(IronCondorStrategy);
const std::type_index kButterfly = typeid(IronButterflyStrategy);
const std::type_index kStrangle = typeid(StrangleStrategy);
const std::type_index kStraddle = typeid(StraddleStrategy);
const std::type_index kStock = typeid(StrockTradeStrategy);

// Compares the settings one by one. EXPECT lines let a single run report several differences,
// while ASSERT guards an optional before it is read. A failed ASSERT leaves this helper but not
// the calling test, so a loop around it goes on with the next row.
void expectStrategy(const Strategy &s, const ExpectedStrategy &e) {
  SCOPED_TRACE(e.id);
  // typeid on a reference to a polymorphic object gives its run-time class, so a base Strategy
  // carrying the right id would still fail here.
  EXPECT_EQ(std::type_index(typeid(s)), e.type);
  ASSERT_TRUE(s.id.has_value());
  EXPECT_EQ(s.id->toStdString(), e.id);
  if (e.name) {
    ASSERT_TRUE(s.name.has_value());
    EXPECT_EQ(s.name->toStdString(), e.name);
  } else {
    // The streamed text is evaluated just when the check fails, which is when a name is present,
    // so the dereference never meets an empty optional.
    EXPECT_FALSE(s.name.has_value()) << s.name->toStdString();
  }
  EXPECT_EQ(s.isShort, e.isShort);
  EXPECT_EQ(s.isCovered, e.isCovered);
  EXPECT_EQ(s.sideToCheck.toStdString(), e.side);
  EXPECT_EQ(s.minDte, e.minDte);
  EXPECT_EQ(s.maxDte, e.maxDte);
  // Exact comparison of doubles works because the expected values, 0.5 and 100, have exact binary
  // forms.
  EXPECT_EQ(s.maxDelta, e.maxDelta);
  EXPECT_EQ(s.isBullish, e.isBullish);
  EXPECT_EQ(s.isBearish, e.isBearish);
  EXPECT_EQ(s.isNeutral, e.isNeutral);
  EXPECT_EQ(s.imagePath().toStdString(), std::string("assets/strategies/") + e.id + ".png");
}

// Strategy::all, in list order.
const ExpectedStrategy kSearchedStrategies[] = {
    {"LONG_CALL", kLong, nullptr, false, false, "call", 40, 55, 100, true, false, false},
    {"LONG_PUT", kLong, nullptr, false, false, "put", 40, 55, 100, false, true, false},
    {"SHORT_PUT", kShort, nullptr, true, false, "put", 30, 55, 0.5, true, false, true},
    {"SHORT_CALL", kShort, nullptr, true, false, "call", 30, 55, 0.5, false, true, true},
    {"CREDIT_PUT_SPREAD", kCredit, nullptr, true, false, "put", 30, 55, 0.5, true, false, true},
    {"CREDIT_CALL_SPREAD", kCredit, nullptr, true, false, "call", 30, 55, 0.5, false, true, true},
    {"DEBIT_PUT_SPREAD", kDebit, nullptr, false, false, "put", 40, 55, 100, false, true, false},
    {"DEBIT_CALL_SPREAD", kDebit, nullptr, false, false, "call", 40, 55, 100, true, false, false},
    {"SHORT_IRON_CONDOR", kCondor, nullptr, true, false, "put", 30, 55, 0.5, false, false, true},
    {"LONG_IRON_CONDOR", kCondor, nullptr, false, false, "put", 40, 55, 100, false, false, true},
    {"SHORT_BUTTERFLY", kButterfly, nullptr, true, false, "put", 30, 55, 0.5, false, false, true},
    {"LONG_BUTTERFLY", kButterfly, nullptr, false, false, "put", 40, 55, 100, false, false, true},
    {"LONG_STRANGLE", kStrangle, nullptr, false, false, "put", 40, 55, 100, false, false, true},
    {"SHORT_STRANGLE", kStrangle, nullptr, true, false, "put", 30, 55, 0.5, false, false, true},
    {"LONG_STRADDLE", kStraddle, nullptr, false, false, "put", 40, 55, 100, false, false, true},
    {"SHORT_STRADDLE", kStraddle, nullptr, true, false, "put", 40, 55, 100, false, false, true},
};
// Index of SHORT_IRON_CONDOR. Rows 0 to 7 are single options and verticals, which fromId gives a
// name and partly other flags; rows 8 to 15 hold for both sources. Inserting a row before the
// condors means raising this number.
constexpr std::size_t kFirstMultiLeg = 8;

// Position matters: row i is compared with element i, so reordering either list fails even if the
// same strategies are present.
TEST(StrategyCatalogue, AllListsTheSixteenSearchableStrategiesInOrder) {
  const auto all = Strategy::all();
  // Stops the test on a size mismatch, since the loop would otherwise index past the end of the
  // expected rows.
  ASSERT_EQ(all.size(), std::size(kSearchedStrategies));
  for (std::size_t i = 0; i < all.size(); ++i) expectStrategy(*all[i], kSearchedStrategies[i]);
}

// Changes an object from the first call, then checks that the second call is unaffected. With
// shared objects, maxDte would read 1 instead of 55.
TEST(StrategyCatalogue, AllMakesNewStrategiesOnEveryCall) {
  auto first = Strategy::all();
  first[0]->maxDte = 1;
  first[0]->setOptionChain(OptionChain());
  const auto second = Strategy::all();
  // The first list is still alive here, so a new object can't reuse its address and the pointer
  // comparison is reliable.
  EXPECT_NE(first[0].get(), second[0].get());
  EXPECT_EQ(second[0]->maxDte, 55);
}

// Twelve rows are written out and the eight multi-leg rows are appended, giving twenty ids. The
// first twelve can't be taken from kSearchedStrategies, because names, covered variants, stock
// trades and some direction flags differ.
TEST(StrategyCatalogue, FromIdBuildsEveryKnownId) {
  std::vector<ExpectedStrategy> expected = {
      // The single options carry a name; the short and covered ones no direction flag.
      {"SHORT_PUT", kShort, "Short Put", true, false, "put", 30, 55, 0.5, false, false, false},
      {"SHORT_CALL", kShort, "Short Call", true, false, "call", 30, 55, 0.5, false, false, false},
      {"LONG_CALL", kLong, "Long Call", false, false, "call", 40, 55, 100, true, false, false},
      {"LONG_PUT", kLong, "Long Put", false, false, "put", 40, 55, 100, false, true, false},
      {"COVERED_PUT", kShort, "Covered Put", true, true, "put", 30, 55, 0.5, false, false, false},
      {"COVERED_CALL", kShort, "Covered Call", true, true, "call", 30, 55, 0.5, false, false, false},
      {"CREDIT_PUT_SPREAD", kCredit, "Credit Put Spread", true, false, "put", 30, 55, 0.5, true, false, true},
      {"CREDIT_CALL_SPREAD", kCredit, "Credit Call Spread", true, false, "call", 30, 55, 0.5, false, true, true},
      {"DEBIT_PUT_SPREAD", kDebit, "Debit Put Spread", false, false, "put", 40, 55, 100, false, true, false},
      {"DEBIT_CALL_SPREAD", kDebit, "Debit Call Spread", false, false, "call", 40, 55, 100, true, false, false},
      // The stock trades keep every base default but the id and isShort.
      {"STOCK_TRADE_LONG", kStock, nullptr, false, false, "call", 30, 55, 0.5, false, false, false},
      {"STOCK_TRADE_SHORT", kStock, nullptr, true, false, "call", 30, 55, 0.5, false, false, false},
  };
  // The multi-leg strategies as listed, without a name.
  expected.insert(expected.end(), std::begin(kSearchedStrategies) + kFirstMultiLeg, std::end(kSearchedStrategies));
  for (const ExpectedStrategy &e : expected) {
    const auto s = Strategy::fromId(QString::fromLatin1(e.id));
    ASSERT_TRUE(s);
    expectStrategy(*s, e);
  }
}

// Matching is exact: lower or mixed case, a space at either end and a bare prefix such as
// STOCK_TRADE all miss. The result is then a base Strategy with default settings, not a null
// pointer.
TEST(StrategyCatalogue, FromIdGivesAPlainStrategyForAnyOtherText) {
  for (const char *id : {"short_put", "", " SHORT_PUT", "SHORT_PUT ", "Covered_Call", "STOCK_TRADE"}) {
    SCOPED_TRACE(id);
    const auto s = Strategy::fromId(QString::fromLatin1(id));
    ASSERT_TRUE(s);
    const Strategy &made = *s;  // typeid of a plain reference: no expression evaluated for it
    EXPECT_EQ(std::type_index(typeid(made)), std::type_index(typeid(Strategy)));
    EXPECT_FALSE(s->id.has_value());
    EXPECT_FALSE(s->name.has_value());
    EXPECT_EQ(s->displayName(), QStringLiteral("Strategy"));
    // With no id the path keeps its folder and extension around an empty file name.
    EXPECT_EQ(s->imagePath(), QStringLiteral("assets/strategies/.png"));
    EXPECT_EQ(s->minDte, 30);
    EXPECT_EQ(s->maxDte, 55);
    EXPECT_EQ(s->sideToCheck, QStringLiteral("call"));
  }
}

// Each case fills the two optional trade fields and states which strategy should result. An
// unknown type still yields a plain strategy, whereas a trade with nothing to look up yields none,
// so callers of fromTrade must handle a null result.
TEST(StrategyCatalogue, FromTradeUsesTheTypeThenTheName) {
  struct Case {
    const char *name;
    std::optional<QString> strategyType;
    std::optional<QString> strategyName;
    std::optional<std::type_index> type;  // none: no strategy
    const char *id;                       // nullptr: the plain strategy
    const char *side;
  };
  const Case cases[] = {
      {"name when the type is missing", std::nullopt, QStringLiteral("LONG_PUT"), kLong, "LONG_PUT", "put"},
      {"type before name", QStringLiteral("SHORT_CALL"), QStringLiteral("LONG_PUT"), kShort, "SHORT_CALL", "call"},
      {"stock trade", QStringLiteral("STOCK_TRADE_SHORT"), std::nullopt, kStock, "STOCK_TRADE_SHORT", "call"},
      {"unknown type", QStringLiteral("CUSTOM"), std::nullopt, std::type_index(typeid(Strategy)), nullptr, "call"},
      {"neither", std::nullopt, std::nullopt, std::nullopt, nullptr, nullptr},
      {"empty type, even with a name", QString(), QStringLiteral("LONG_PUT"), std::nullopt, nullptr, nullptr},
      {"empty name, no type", std::nullopt, QString(), std::nullopt, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Trade trade;
    trade.strategyType = c.strategyType;
    trade.strategyName = c.strategyName;
    const auto s = Strategy::fromTrade(trade);
    // Cases without an expected class end here, before the null pointer could be dereferenced
    // below.
    if (!c.type) {
      EXPECT_FALSE(s);
      continue;
    }
    ASSERT_TRUE(s);
    const Strategy &made = *s;
    EXPECT_EQ(std::type_index(typeid(made)), *c.type);
    // The marker stands for a missing id on both sides, so a plain strategy compares equal without
    // reading an empty optional or building a string from a null pointer.
    EXPECT_EQ(s->id.value_or(QStringLiteral("<none>")).toStdString(), c.id ? c.id : "<none>");
    EXPECT_EQ(s->sideToCheck.toStdString(), c.side);
  }
}

// The path is built from the text alone, with no strategy object needed.
TEST(StrategyCatalogue, ImagePathOfABareId) {
  EXPECT_EQ(Strategy::imagePathFor(u"SHORT_PUT"), QStringLiteral("assets/strategies/SHORT_PUT.png"));
  EXPECT_EQ(Strategy::imagePathFor(u"STOCK_TRADE_SHORT"), QStringLiteral("assets/strategies/STOCK_TRADE_SHORT.png"));
  EXPECT_EQ(Strategy::imagePathFor(u""), QStringLiteral("assets/strategies/.png"));
}

// The results are dereferenced directly, which relies on fromId returning an object even for an
// unknown id.
TEST(StrategyCatalogue, DisplayNamesOfTheCatalogueOwnClasses) {
  EXPECT_EQ(Strategy::fromId(u"STOCK_TRADE_LONG")->displayName(), QStringLiteral("Long Stock"));
  EXPECT_EQ(Strategy::fromId(u"STOCK_TRADE_SHORT")->displayName(), QStringLiteral("Short Stock"));
  EXPECT_EQ(Strategy::fromId(u"NOT_A_STRATEGY")->displayName(), QStringLiteral("Strategy"));
}

}  // namespace
}  // namespace tarvolo
