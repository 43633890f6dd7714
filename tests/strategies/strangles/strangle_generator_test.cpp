/*
 * Tests how puts and calls are paired into strangles and straddles, from the choice of strikes to
 * the rows shown for a finished trade. Some tests run the whole search over a small quote chain;
 * others call the steps behind it directly, where a setting is made for one expiration, a pair is
 * evaluated under it, and the evaluation goes into the built trade. That order matters, because
 * each step takes the result of the one before. Quotes are per share, while money in filters,
 * margins and most rows is per contract of 100 shares.
 */
#include "services/trading/options/option_service.h"
#include "strategies/condor_strangle_support.h"

#include "strategies/shared/strangle_straddle_generator.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvolo {
namespace {

using testing::multiLegStrategy;
using testing::QuoteChain;

// Price 100, strikes 80 to 120 in steps of 5 on both sides. The 80 put and
// the 120 call are priced high enough for the pairs holding them to earn the
// credit the filter below asks for.
std::shared_ptr<const OptionChain> strangleFixture() {
  // With bids of 3.0 at the far ends, (80,120) brings about $600 and (85,120) about $350, both
  // above the filter's 200. A pair such as (90,110) brings about $100 and stays below it. All puts
  // share one delta and so do all calls, so delta cannot tell the strikes apart.
  QuoteChain q(100);
  for (double k = 80; k <= 120; k += 5) {
    const double putBid = k == 80 ? 3.0 : k <= 90 ? 0.5 : 1.0;
    const double callBid = k == 120 ? 3.0 : k >= 110 ? 0.5 : 1.0;
    q.put(k, putBid, putBid + 0.1, -0.3).call(k, callBid, callBid + 0.1, 0.3);
  }
  return q.build();
}

// Starts from the defaults of the given id and pins the values the expected pairs depend on. At
// price 100 a safety of 0.1 ends the strangle candidates at put 90 and call 110.
StrategyFilterOption strangleFilter(const char *id) {
  StrategyFilterOption f = StrategyFilterOption::defaultsFor(QString::fromLatin1(id));
  f.checkByDelta = false;
  f.minSafetyPercentage = 0.1;
  f.minMarginToReturnPercentage = 0;
  f.minNetCredit = 200;
  return f;
}

// Expects the put as leg 0 and the call as leg 1. A missing strike prints as 0, and the suffix
// appears only when isOK is set and true, so an unset flag reads like a failed one.
std::string strangleStrikes(const Trade &t) {
  return QStringLiteral("(%1,%2)").arg(t.legs.at(0).strike.value_or(0)).arg(t.legs.at(1).strike.value_or(0)).toStdString() +
         (t.isOK == true ? " ok" : "");
}

TEST(StrangleGenerator, TheBalanceTestKeepsFivePairsAndOneStraddle) {
  const auto chain = strangleFixture();
  // Puts 80, 85, 90 and calls 110, 115, 120 are the candidates; of their nine
  // pairs five sit evenly around the price (at-the-money call strike 100).
  // The accepted ones come first, then the rest in generation order (calls
  // outer, puts inner).
  const auto shortStrangle = multiLegStrategy<StrangleStrategy>("SHORT_STRANGLE", true, chain);
  // A vector, because the order is part of the test: the two accepted pairs must come before the
  // three others. In the pairs that survive, the call is as far from 100 as the put or one strike
  // further, as in (85,120); the mirrored (80,115) is missing.
  std::vector<std::string> found;
  for (const Trade &t : shortStrangle.findTrades(strangleFilter("SHORT_STRANGLE"), testing::atMultiLegNow())) found.push_back(strangleStrikes(t));
  EXPECT_EQ(found, (std::vector<std::string>{"(80,120) ok", "(85,120) ok", "(90,110)", "(85,115)", "(90,115)"}));

  const auto longStrangle = multiLegStrategy<StrangleStrategy>("LONG_STRANGLE", false, chain);
  // For the long side only the choice of pairs is compared, so a set drops the order.
  std::set<std::string> longFound;
  for (const Trade &t : longStrangle.findTrades(strangleFilter("LONG_STRANGLE"), testing::atMultiLegNow())) {
    // Cuts off the " ok" suffix. Without a space, find returns npos and substr keeps the whole
    // text.
    longFound.insert(strangleStrikes(t).substr(0, strangleStrikes(t).find(' ')));
  }
  EXPECT_EQ(longFound, (std::set<std::string>{"(80,120)", "(85,115)", "(85,120)", "(90,110)", "(90,115)"}));

  // A straddle takes puts up to 110 and calls from 90: of the equal strikes
  // only 100 is balanced.
  for (const bool isShort : {true, false}) {
    const char *id = isShort ? "SHORT_STRADDLE" : "LONG_STRADDLE";
    const auto straddle = multiLegStrategy<StraddleStrategy>(id, isShort, chain);
    const std::vector<Trade> trades = straddle.findTrades(strangleFilter(id), testing::atMultiLegNow());
    // Must stop on a wrong count, as trades[0] is read next.
    ASSERT_EQ(trades.size(), 1u) << id;
    EXPECT_EQ(testing::legSummary(trades[0]), isShort ? (std::vector<std::string>{"SELL PUT 100", "SELL CALL 100"})
                                                      : (std::vector<std::string>{"BUY PUT 100", "BUY CALL 100"}));
  }
}

TEST(StrangleGenerator, AtTheMoneyTieGoesToTheHigherStrike) {
  // Price 102.5 between the strikes 100 and 105: the at-the-money call strike
  // is 105, which makes (95, 105) balanced (H - A = A - L would need 100, and
  // D < 0 rules out the other cases for A = 100).
  QuoteChain q(102.5);
  // Both 100 and 105 lie 2.5 from the price, so nothing but the tie rule decides which one is at
  // the money.
  for (double k : {95.0, 100.0, 105.0}) q.put(k, 1, 1.1).call(k, 1, 1.1);
  StrategyFilterOption f = strangleFilter("SHORT_STRANGLE");
  // With the safety distance and the credit at 0, strikes right next to the price stay in and the
  // balance rule alone limits the pairs.
  f.minSafetyPercentage = 0;
  f.minNetCredit = 0;
  std::vector<std::string> found;
  for (const Trade &t : multiLegStrategy<StrangleStrategy>("SHORT_STRANGLE", true, q.build()).findTrades(f, testing::atMultiLegNow())) {
    found.push_back(strangleStrikes(t));
  }
  // The sort is by text, so "(100,105)" comes before "(95,105)" because 1 sorts before 9.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found.size(), 2u);
  // Eight characters leave out the closing bracket here and hold all of "(95,105)" below; either
  // way a possible " ok" suffix is cut off.
  EXPECT_EQ(found.at(0).substr(0, 8), "(100,105");
  EXPECT_EQ(found.at(1).substr(0, 8), "(95,105)");
}

// Builds a quote by hand, so a test can pair prices and deltas that the chain does not hold. The
// expiration is the one the test chains use, and the price of 100 matches the chains it is used
// with.
Option strangleOption(const char *side, double strike, double bid, double ask, double delta) {
  Option o;
  o.side = QString::fromLatin1(side);
  o.strike = strike;
  o.bid = bid;
  o.ask = ask;
  o.mid = (bid + ask) / 2;
  o.delta = delta;
  o.underlyingPrice = 100;
  o.expiration = testing::multiLegExpiration();
  return o;
}

TEST(StrangleGenerator, TradeDataRejectsPairsTheRulesExclude) {
  const auto chain = QuoteChain(100).grid(80, 120, 5).build();
  struct Case {
    const char *name;
    const char *id;
    bool isShort;
    Option put, call;
    bool accepted;
  };
  // Each rejected row is meant to fail for one reason. The short pair without bids still has a mid
  // of 0.55 per leg, so the zero bid is what rules it out. The straddle of 95 and 105 is even
  // around 100 and fails only for its unequal strikes. The pair off balance has its put 20 away
  // and its call 10.
  const Case cases[] = {
      {"a short strangle", "SHORT_STRANGLE", true, strangleOption("put", 90, 1, 1.1, -0.3), strangleOption("call", 110, 1, 1.1, 0.3), true},
      {"a long pair worth nothing", "LONG_STRANGLE", false, strangleOption("put", 90, 0, 0, -0.3), strangleOption("call", 110, 0, 0, 0.3), false},
      {"a short pair without bids", "SHORT_STRANGLE", true, strangleOption("put", 90, 0, 1.1, -0.3), strangleOption("call", 110, 0, 1.1, 0.3),
       false},
      {"a long pair with a put delta below the minimum", "LONG_STRANGLE", false, strangleOption("put", 90, 1, 1.1, -0.19),
       strangleOption("call", 110, 1, 1.1, 0.3), false},
      {"a call below the put", "SHORT_STRANGLE", true, strangleOption("put", 105, 1, 1.1, -0.3), strangleOption("call", 95, 1, 1.1, 0.3), false},
      {"a straddle of two strikes", "SHORT_STRADDLE", true, strangleOption("put", 95, 1, 1.1, -0.3), strangleOption("call", 105, 1, 1.1, 0.3),
       false},
      {"a pair off balance", "SHORT_STRANGLE", true, strangleOption("put", 80, 1, 1.1, -0.3), strangleOption("call", 110, 1, 1.1, 0.3), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The plain base class is enough, since the free function below decides, with no override from
    // the strangle or straddle class involved.
    const auto strategy = multiLegStrategy<Strategy>(c.id, c.isShort, chain);
    const auto d = strangles_and_straddles::tradeData(*chain, strategy, c.put, c.call, StrategyFilterOption::defaultsFor(QString::fromLatin1(c.id)));
    EXPECT_EQ(!d.skip, c.accepted);
  }
}

// Price 100; the pair (90, 110) costs 5 per share, so its breakevens 85 and
// 115 sit on the put 85 (delta -0.30) and the call 115 (delta 0.25).
struct StranglePair {
  // Declared before the two options but filled in the constructor body. The quotes given there for
  // the put 90 and the call 110 repeat those of the members and have to be changed together with
  // them.
  std::shared_ptr<const OptionChain> chain;
  Option put = strangleOption("put", 90, 2.4, 2.6, -0.35);
  Option call = strangleOption("call", 110, 2.4, 2.6, 0.30);

  StranglePair() {
    QuoteChain q(100);
    // The strikes 85 and 115 are listed so that each breakeven meets a quote with a delta of its
    // own. The strike 100 gives the chain an at-the-money put and call.
    q.put(85, 1, 1.1, -0.30).put(90, 2.4, 2.6, -0.35).put(100, 4, 4.2, -0.5);
    q.call(100, 4, 4.2, 0.5).call(110, 2.4, 2.6, 0.30).call(115, 1, 1.1, 0.25);
    chain = q.build();
  }

  // Runs the three steps by hand for one pair. The id is dereferenced, so the strategy must have
  // one. A skipped pair is reported but still built, so later failures in the calling test may be
  // only its consequence.
  Trade trade(const Strategy &strategy) const {
    const StrategyFilterOption f = StrategyFilterOption::defaultsFor(*strategy.id);
    const auto setting = strangles_and_straddles::settingFor(*chain, strategy, put.expiration, f);
    const auto d = strangles_and_straddles::evaluate(setting, put, call);
    EXPECT_FALSE(d.skip);
    return strangles_and_straddles::buildTrade(setting, put, call, d);
  }
};

TEST(StrangleGenerator, TradesOfBothVariantsWithTheirStatRows) {
  const StranglePair pair;
  const auto shortStrangle = multiLegStrategy<StrangleStrategy>("SHORT_STRANGLE", true, pair.chain);
  const auto longStrangle = multiLegStrategy<StrangleStrategy>("LONG_STRANGLE", false, pair.chain);
  const Trade s = pair.trade(shortStrangle);
  const Trade l = pair.trade(longStrangle);

  // The larger |delta| is the put's 0.30 at the breakeven 85, not the 0.35 of the put that is
  // sold.
  EXPECT_NEAR(*s.probabilityOfProfit, 70, 1e-9);  // 100 - 100 x the larger |delta|
  EXPECT_NEAR(*l.probabilityOfProfit, 25, 1e-9);  // 100 x the smaller |delta|
  // Per share: the short pair keeps at most its credit, the long one loses at
  // most its debit; the other side is unlimited and stays unset.
  EXPECT_EQ(s.maxProfit, 5.0);
  EXPECT_FALSE(s.maxLoss);
  EXPECT_EQ(l.maxLoss, 5.0);
  EXPECT_FALSE(l.maxProfit);
  // The put adds 2.5 x 100 = 250, and 1350 + 250 = 1600.
  EXPECT_EQ(*s.marginRequirement, 1600);  // the call's 1350 plus the put's mid x 100
  EXPECT_EQ(*l.marginRequirement, 0);
  // Halfway between the breakevens 85 and 115.
  EXPECT_EQ(*s.breakEvenPrice, 100);

  // The ratio row is the credit over the margin, 500 / 1600 = 31.25%, shown as 31%. The premium
  // row is 5 / 100 = 5.000%. The loss row takes its infinity sign from the side that stays unset
  // in the trade.
  EXPECT_EQ(testing::rowSummary(shortStrangle.tradeStats(s)),
            (std::vector<std::string>{
                "Credit = $500.00",
                "💰 Potential Profit = $500.00",
                "📉 Potential Loss = $∞ | Technically unlimited.",
                "💰 Breakevens (Lower - Upper) = $85.00 - $115.00",
                "💰 Possible price range = $95.80 - $104.20 | High probability of the underlying trading in the range above. Based on "
                "historical price movements",
                "🤞 Probability of price staying between breakevens = 100.0% - 100.0 | Based on historical price movements. Does not "
                "guarantee future results.",
                "🎰 Probability of Profit vs Probability of Loss = 70% vs 30% | Based on greeks",
                "🏦 Margin requirement = $1600 | The lower, the better",
                "🏦 Margin to Return ratio = 31% | The higher, the better",
                "🦋 Option Premium to Underlying Price Ratio = 5.000% | The lower, the better",
            }));
  // A bought pair needs no margin, so both margin rows are gone. The expected range from 98.20 to
  // 101.80 lies well inside the breakevens 85 and 115, which goes with the warning in the profit
  // row.
  EXPECT_EQ(testing::rowSummary(longStrangle.tradeStats(l)),
            (std::vector<std::string>{
                "Debit = $500.00",
                "💰 Potential Profit = $∞ | Technically unlimited, but in current market conditions - not the best trade. Low chances of "
                "reaching breakeven.",
                "📉 Potential Loss = $500.00",
                "💰 Breakevens (Lower - Upper) = $85.00 - $115.00",
                "💰 Expected price range = $98.20 - $101.80 | High probability of the underlying trading in the range above. Based on "
                "historical price movements",
                "🤞 Probability of price going outside breakevens = 0.0% - 0.0 | Based on historical price movements. Does not guarantee "
                "future results.",
                "🎰 Probability of Profit vs Probability of Loss = 25% vs 75% | Based on greeks",
                "🦋 Option Premium to Underlying Price Ratio = 5.000% | The lower, the better",
            }));

  // A cheap long straddle at the money: the expected range reaches past both
  // breakevens by 0.80 a share.
  Trade straddle = l;
  // Changing the strikes and the entry price of a copy is enough, because the row is worked out
  // from the trade. With both strikes at 100 and a cost of 1 the breakevens are 99 and 101; the
  // range from 98.20 to 101.80 passes each by 0.80, which is $80.00 per contract.
  straddle.legs[0].strike = 100;
  straddle.legs[1].strike = 100;
  straddle.entryPrice = 1;
  const auto longStraddle = multiLegStrategy<StraddleStrategy>("LONG_STRADDLE", false, pair.chain);
  EXPECT_EQ(testing::rowSummary(longStraddle.tradeStats(straddle)).at(1), "💰 Potential Profit = $∞ | Technically unlimited, but expect around $80.00 to $80.00");
}

TEST(StrangleGenerator, CheckRowsOfShortAndLongPairs) {
  // A balanced short strangle whose put sits just below the price.
  QuoteChain q(100);
  q.put(99.5, 2, 2.2, -0.45).put(100, 2.5, 2.7, -0.5).call(100, 2.5, 2.7, 0.5).call(105, 1, 1.1, 0.3);
  const auto chain = q.build();
  const auto shortStrangle = multiLegStrategy<StrangleStrategy>("SHORT_STRANGLE", true, chain);
  const StrategyFilterOption f = StrategyFilterOption::defaultsFor(QStringLiteral("SHORT_STRANGLE"));
  // The lists run by rising strike, so index 0 is the put 99.5 and index 1 of the calls is 105.
  // Another strike added to the chain above could shift these indexes.
  const Option put = chain->optionsFor(q.expiration(), u"put")[0];
  const Option call = chain->optionsFor(q.expiration(), u"call")[1];
  const auto setting = strangles_and_straddles::settingFor(*chain, shortStrangle, q.expiration(), f);
  const Trade t = strangles_and_straddles::buildTrade(setting, put, call, strangles_and_straddles::evaluate(setting, put, call));
  // The put is only 0.5 below the price, which fails the strikes row although the call is 5 away.
  EXPECT_EQ(testing::rowSummary(shortStrangle.tradeChecks(t, f)),
            (std::vector<std::string>{"Credit is high enough = ✅", "Strikes are safe = 🛑", "Underlying price is stable = ✅",
                                      "Margin requirement is low enough = ✅", "Margin to Return ratio is high enough = 🛑"}));

  // The straddle at 100 has no strikes row.
  const auto shortStraddle = multiLegStrategy<StraddleStrategy>("SHORT_STRADDLE", true, chain);
  const Option put100 = chain->optionsFor(q.expiration(), u"put")[1];
  const Option call100 = chain->optionsFor(q.expiration(), u"call")[0];
  // Reuses the strangle's filter, which is enough because only the number of rows is checked.
  const auto straddleSetting = strangles_and_straddles::settingFor(*chain, shortStraddle, q.expiration(), f);
  const Trade st = strangles_and_straddles::buildTrade(straddleSetting, put100, call100,
                                                       strangles_and_straddles::evaluate(straddleSetting, put100, call100));
  EXPECT_EQ(shortStraddle.tradeChecks(st, f).size(), 4u);

  // A long pair found by the search always passes both delta rows.
  const StranglePair pair;
  const auto longStrangle = multiLegStrategy<StrangleStrategy>("LONG_STRANGLE", false, pair.chain);
  const StrategyFilterOption lf = StrategyFilterOption::defaultsFor(QStringLiteral("LONG_STRANGLE"));
  // The first row fails for the same reason the profit row warns above: the expected move ends
  // long before 85 and 115.
  EXPECT_EQ(testing::rowSummary(longStrangle.tradeChecks(pair.trade(longStrangle), lf)),
            (std::vector<std::string>{"Expected move is outside of the breakeven = 🛑", "Debit is low enough = ✅", "Call delta is safe = ✅",
                                      "Put delta is safe = ✅", "Price expected to move outside breakevens = 🛑"}));

  // Rebuilt from a stored trade (empty chain): no rows.
  EXPECT_TRUE(multiLegStrategy<StrangleStrategy>("SHORT_STRANGLE", true, nullptr).tradeChecks(t, f).empty());
}

TEST(StrangleGenerator, ExpirationWithoutPutOrCallStrikesYieldsNoTrades) {
  QuoteChain onlyPuts(100);
  for (double k : {85.0, 90.0, 95.0, 100.0}) onlyPuts.put(k, 1, 1.1);
  // A copy of the builder, so onlyPuts stays without calls. The second chain lists the call strike
  // 110 with no option under it, which is a different way of having no calls.
  QuoteChain emptyCalls = onlyPuts;
  emptyCalls.emptyStrike("call", 110);
  for (const QuoteChain &q : {onlyPuts, emptyCalls}) {
    const auto chain = q.build();
    for (const char *id : {"SHORT_STRANGLE", "LONG_STRANGLE"}) {
      // An exception from one step ends the whole search, so an expiration without calls has to
      // give an empty result instead of throwing. The direction is read from the first letter of
      // the id.
      EXPECT_NO_THROW(EXPECT_TRUE(multiLegStrategy<StrangleStrategy>(id, id[0] == 'S', chain)
                                      .findTrades(strangleFilter(id), testing::atMultiLegNow())
                                      .empty()));
    }
    for (const char *id : {"SHORT_STRADDLE", "LONG_STRADDLE"}) {
      EXPECT_NO_THROW(EXPECT_TRUE(multiLegStrategy<StraddleStrategy>(id, id[0] == 'S', chain)
                                      .findTrades(strangleFilter(id), testing::atMultiLegNow())
                                      .empty()));
    }
  }
}

TEST(StrangleGenerator, NakedShortMarginOfOneContract) {
  struct Case {
    const char *side;
    double underlying, strike, mid, margin;
  };
  // The expected margins fit these sums per share, times 100. Call 110: 10% of the strike, 11,
  // plus the mid 2 is 13. Put 90: 20% of the price less the 10 it is out of the money, plus 1.5,
  // is 11.5. Put 110: 20 plus the 10 it is in the money plus 12 is 42.
  for (const Case &c : {Case{"call", 100, 110, 2, 1300}, Case{"put", 100, 90, 1.5, 1150}, Case{"put", 100, 110, 12, 4200}}) {
    Option o;
    o.side = QString::fromLatin1(c.side);
    o.underlyingPrice = c.underlying;
    o.strike = c.strike;
    o.mid = c.mid;
    EXPECT_DOUBLE_EQ(OptionService::instance().marginRequirement(o), c.margin) << c.side << " " << c.strike;
  }
}

}  // namespace
}  // namespace tarvolo
