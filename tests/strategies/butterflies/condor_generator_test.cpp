/*
 * Exercises the generator of four-legged condor and butterfly trades on small quote chains with
 * known figures. Most tests send a chain through a strategy's findTrades and check the legs,
 * prices and order of the trades that come back; one feeds such trades into tradeChecks and
 * tradeStats. The combination rules are tested one level lower, by handing four options straight
 * to tradeData. Short and long variants are built from the same quotes, so their profit and loss
 * figures mirror each other.
 */
#include "strategies/condor_strangle_support.h"

#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/shared/condor_butterfly_generator.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using testing::multiLegStrategy;
using testing::QuoteChain;

// Price 100, at-the-money strikes 100, one put wing 85/90 and one call wing
// 110/115 outside a 5 % band: a single combination.
QuoteChain condorFixture() {
  // The arguments are strike, bid, ask and delta. The options at 100 lie inside the 5 % band and
  // cannot serve as inner legs of the condor, which leaves 90 and 110 for those, each with one
  // strike further out.
  QuoteChain q(100);
  q.put(85, 0.50, 0.60, -0.15).put(90, 1.20, 1.30, -0.25).put(100, 3.00, 3.20, -0.50);
  q.call(100, 3.00, 3.20, 0.50).call(110, 1.00, 1.10, 0.20).call(115, 0.40, 0.50, 0.12);
  return q;
}

// Starts from the defaults of the id and relaxes two settings: deltas are not checked, and inner
// strikes may be as near as 5 % to the price. The other thresholds still apply, among them the
// minimum margin to return that the first test runs into.
StrategyFilterOption condorFilter(const char *id) {
  StrategyFilterOption f = StrategyFilterOption::defaultsFor(QString::fromLatin1(id));
  f.checkByDelta = false;
  f.minSafetyPercentage = 0.05;
  return f;
}

TEST(CondorGenerator, ShortCondorAndItsLongMirrorFromOneCombination) {
  const auto chain = condorFixture().build();
  const auto shortCondor = multiLegStrategy<IronCondorStrategy>("SHORT_IRON_CONDOR", true, chain);
  const std::vector<Trade> shortTrades = shortCondor.findTrades(condorFilter("SHORT_IRON_CONDOR"), testing::atMultiLegNow());
  ASSERT_EQ(shortTrades.size(), 1u);
  const Trade &s = shortTrades[0];
  // The inner legs come before the outer ones, and the put before the call within each pair. Code
  // that reads legs by position, such as the id checks below, relies on this order.
  EXPECT_EQ(testing::legSummary(s), (std::vector<std::string>{"SELL PUT 90", "SELL CALL 110", "BUY PUT 85", "BUY CALL 115"}));
  EXPECT_TRUE(s.legs[0].id.startsWith(u"ACME_SHORT_IRON_CONDOR_short_put_"));
  EXPECT_TRUE(s.legs[3].id.startsWith(u"ACME_SHORT_IRON_CONDOR_long_call_"));
  // l = (0.50 - 1.30) + (0.40 - 1.10) = -1.5, m = (0.60 - 1.20) + (0.50 - 1.00) = -1.1.
  EXPECT_NEAR(s.entryPrice, 1.30, 1e-12);
  // The credit is the mean of the two sums above with the sign turned: (1.5 + 1.1) / 2 = 1.30. A
  // short condor can earn no more than that.
  EXPECT_NEAR(*s.maxProfit, 1.30, 1e-12);  // per share
  // The loss is capped by the wing width less the credit: 5 - 1.30 = 3.70.
  EXPECT_NEAR(*s.maxLoss, 3.70, 1e-12);
  // The break-evens lie one credit outside the sold strikes, 90 - 1.30 and 110 + 1.30. The single
  // breakEvenPrice is the midpoint of the two.
  EXPECT_NEAR(s.breakEvenPrices->at(0), 88.70, 1e-12);
  EXPECT_NEAR(s.breakEvenPrices->at(1), 111.30, 1e-12);
  EXPECT_NEAR(*s.breakEvenPrice, 100, 1e-12);
  // The margin is the width of one wing for a whole contract, 5 x 100. The credit of 130 is 26 %
  // of it.
  EXPECT_EQ(*s.marginRequirement, 500);
  EXPECT_NEAR(*s.marginToPremiumRatio, 26, 1e-9);
  // The 74 equals 100 less the 26 % above. The deltas nearest the break-evens, 0.25 and 0.20,
  // would give 75 or 80 instead.
  EXPECT_NEAR(*s.probabilityOfProfit, 74, 1e-9);
  EXPECT_NEAR(*s.profitToDebitRatio, 1.3 / 3.7, 1e-12);
  EXPECT_NEAR(*s.premiumToUnderlyingRatio, 0.013, 1e-12);
  EXPECT_NEAR(*s.expectedMoveUp, 104.2, 1e-9);  // no volatility data: 80 / 100 x 0.04 + 0.01
  EXPECT_NEAR(*s.expectedMoveDown, 95.8, 1e-9);
  EXPECT_EQ(s.isOK, false);  // a margin to return of 26 % is below the default 30 %
  EXPECT_EQ(s.tradeRating, 0.0);
  EXPECT_EQ(s.strategyType, QStringLiteral("SHORT_IRON_CONDOR"));
  ASSERT_TRUE(s.company);
  EXPECT_EQ(s.company->ticker, "ACME");

  // Only this threshold changes, so it alone kept the trade from being OK: 26 % is above 25 but
  // not above 30.
  StrategyFilterOption lowerReturn = condorFilter("SHORT_IRON_CONDOR");
  lowerReturn.minMarginToReturnPercentage = 25;
  EXPECT_EQ(shortCondor.findTrades(lowerReturn, testing::atMultiLegNow()).at(0).isOK, true);

  const auto longCondor = multiLegStrategy<IronCondorStrategy>("LONG_IRON_CONDOR", false, chain);
  const std::vector<Trade> longTrades = longCondor.findTrades(condorFilter("LONG_IRON_CONDOR"), testing::atMultiLegNow());
  ASSERT_EQ(longTrades.size(), 1u);
  const Trade &l = longTrades[0];
  // The long variant takes the same strikes in the same leg order with buying and selling swapped,
  // so its profit is the short one's loss and the reverse.
  EXPECT_EQ(testing::legSummary(l), (std::vector<std::string>{"BUY PUT 90", "BUY CALL 110", "SELL PUT 85", "SELL CALL 115"}));
  EXPECT_NEAR(l.entryPrice, 1.30, 1e-12);
  EXPECT_NEAR(*l.maxProfit, 3.70, 1e-12);  // the width less the debit
  EXPECT_NEAR(*l.maxLoss, 1.30, 1e-12);
  EXPECT_NEAR(*l.profitToDebitRatio, 3.7 / 1.3, 1e-12);
  // The call nearest the upper breakeven (110, |delta| 0.20) beats the put
  // nearest the lower one (90, 0.25).
  EXPECT_NEAR(*l.probabilityOfProfit, 80, 1e-9);
  EXPECT_EQ(l.isOK, false);  // the sold strikes lie far outside the 1 % band
}

TEST(CondorGenerator, ChecksAndStatsOfBothVariants) {
  const auto chain = condorFixture().build();
  const auto shortCondor = multiLegStrategy<IronCondorStrategy>("SHORT_IRON_CONDOR", true, chain);
  const auto longCondor = multiLegStrategy<IronCondorStrategy>("LONG_IRON_CONDOR", false, chain);
  const StrategyFilterOption shortFilter = condorFilter("SHORT_IRON_CONDOR");
  const StrategyFilterOption longFilter = condorFilter("LONG_IRON_CONDOR");
  const Trade s = shortCondor.findTrades(shortFilter, testing::atMultiLegNow()).at(0);
  const Trade l = longCondor.findTrades(longFilter, testing::atMultiLegNow()).at(0);

  // The single failing mark is the return of 26 % against the required 30 %, which agrees with the
  // isOK of false in the previous test.
  EXPECT_EQ(testing::rowSummary(shortCondor.tradeChecks(s, shortFilter)),
            (std::vector<std::string>{"Expected move is outside of the breakeven = ✅", "Margin to Return = 🛑", "Margin is low enough = ✅",
                                      "Wings are far enough = ✅", "Price not expected to reach breakeaven = ✅"}));
  EXPECT_EQ(testing::rowSummary(longCondor.tradeChecks(l, longFilter)),
            (std::vector<std::string>{"Expected move is outside of the breakeven = 🛑", "Margin to Return = ✅", "Margin is low enough = ✅",
                                      "Wings are far enough = 🛑", "Price expected to move outside breakevens = 🛑"}));

  const std::vector<TradeRow> shortStats = shortCondor.tradeStats(s);
  EXPECT_EQ(testing::rowSummary(shortStats),
            (std::vector<std::string>{
                "Credit = $130.00",
                "💰 Potential Profit = $130.00",
                "📉 Potential Loss = $370.00",
                "💰 Breakevens (Lower - Upper) = $88.70 - $111.30",
                "💰 Possible price range = $95.80 - $104.20 | High probability of the underlying trading in the range above. Based on "
                "historical price movements",
                "🤞 Probability of price staying between breakevens = 100.0% - 100.0% | Based on historical price movements. Does not "
                "guarantee future results.",
                "🎰 Probability of Profit vs Probability of Loss = 74% vs 26% | Based on greeks",
                "🏦 Margin requirement = $500 | The lower, the better",
                "🏦 Margin to Return ratio = 26% | The higher, the better",
            }));
  EXPECT_EQ(shortStats[0].color, RowTone::positive);
  // The long stats use a narrower range than the short ones: at the 20th percentile the move is 20
  // / 100 x 0.04 + 0.01 = 0.018, against 0.042 at the 80th. The range of 98.20 to 101.80 stays
  // inside the break-evens, which is why the check on the expected move fails for the long condor.
  const std::vector<TradeRow> longStats = longCondor.tradeStats(l);
  EXPECT_EQ(testing::rowSummary(longStats),
            (std::vector<std::string>{
                "Debit = $130.00",
                "💰 Potential Profit = $370.00",
                "📉 Potential Loss = $130.00",
                "💰 Breakevens (Lower - Upper) = $88.70 - $111.30",
                "💰 Expected price range = $98.20 - $101.80 | High probability of the underlying trading in the range above. Based on "
                "historical price movements",
                "🤞 Probability of price going outside breakevens = 0.0% - 0.0% | Based on historical price movements. Does not guarantee "
                "future results.",
                "🎰 Probability of Profit vs Probability of Loss = 80% vs 20% | Based on greeks",
                "🌈 Profit to Debit ratio = 2.85x | The higher, the better",
                "🦋 Option Premium to Underlying Price Ratio = 1.300% | The lower, the better",
            }));
  EXPECT_EQ(longStats[0].color, RowTone::negative);

  // A strategy rebuilt from a stored trade has an empty chain: no check rows.
  const auto rebuilt = multiLegStrategy<IronCondorStrategy>("SHORT_IRON_CONDOR", true, nullptr);
  EXPECT_TRUE(rebuilt.tradeChecks(s, shortFilter).empty());
  // The checks need four legs. The trade is copied before one is removed, and the chain is present
  // here, so the missing leg alone accounts for the empty result.
  Trade threeLegs = s;
  threeLegs.legs.pop_back();
  EXPECT_TRUE(shortCondor.tradeChecks(threeLegs, shortFilter).empty());
}

// Builds an option that need not be listed in the chain, because tradeData takes the four legs as
// arguments. That permits a strike such as 115.000001, which the grid in steps of 5 does not have.
// The delta is left at its default.
Option condorOption(const char *side, double strike, double bid, double ask) {
  Option o;
  o.side = QString::fromLatin1(side);
  o.strike = strike;
  o.bid = bid;
  o.ask = ask;
  o.mid = (bid + ask) / 2;
  o.expiration = testing::multiLegExpiration();
  return o;
}

// The wings must be equally wide, the inner strikes balanced around the price, and a butterfly
// needs both inner legs at one strike, while a condor may have them there. After that the price
// decides: a short combination must bring in enough credit, a long one must stay within
// maxNetDebit.
TEST(CondorGenerator, TradeDataAcceptsOnlyWhatTheCombinationRulesAllow) {
  const auto chain = QuoteChain(100).grid(70, 130, 5).build();
  struct Case {
    const char *name;
    const char *id;
    bool isShort;
    Option outerPut, innerPut, innerCall, outerCall;
    double maxNetDebit;
    bool accepted;
  };
  // Worked figures: inner strikes 80 and 110 centre on 95, which is 5 % below the price, so D =
  // -0.05. With the dearer outer legs the sums are 0.5 and 0.9, so the seller would pay 0.70
  // instead of earning. The small credit is (0.10 + 0.02) / 2 = 0.06, or 6 per contract. The long
  // condor costs 130, above a maximum of 100 and just within 130.5.
  const Case cases[] = {
      {"wings of 5 and 5.000001", "SHORT_IRON_CONDOR", true, condorOption("put", 85, 0.5, 0.6), condorOption("put", 90, 1.2, 1.3),
       condorOption("call", 110, 1.0, 1.1), condorOption("call", 115.000001, 0.4, 0.5), 500, false},
      {"a condor whose inner strikes meet", "SHORT_IRON_CONDOR", true, condorOption("put", 95, 1.0, 1.1), condorOption("put", 100, 2.5, 2.6),
       condorOption("call", 100, 2.5, 2.6), condorOption("call", 105, 1.0, 1.1), 500, true},
      {"a butterfly at one strike", "SHORT_BUTTERFLY", true, condorOption("put", 95, 1.0, 1.1), condorOption("put", 100, 2.5, 2.6),
       condorOption("call", 100, 2.5, 2.6), condorOption("call", 105, 1.0, 1.1), 500, true},
      {"a butterfly whose inner strikes differ", "SHORT_BUTTERFLY", true, condorOption("put", 85, 0.5, 0.6), condorOption("put", 90, 1.2, 1.3),
       condorOption("call", 110, 1.0, 1.1), condorOption("call", 115, 0.4, 0.5), 500, false},
      {"inner strikes off balance (D = -0.05)", "SHORT_IRON_CONDOR", true, condorOption("put", 75, 0.2, 0.3), condorOption("put", 80, 0.6, 0.7),
       condorOption("call", 110, 1.0, 1.1), condorOption("call", 115, 0.4, 0.5), 500, false},
      {"outer legs worth more than the inner ones", "SHORT_IRON_CONDOR", true, condorOption("put", 85, 1.5, 1.6),
       condorOption("put", 90, 1.2, 1.3), condorOption("call", 110, 1.0, 1.1), condorOption("call", 115, 1.4, 1.5), 500, false},
      {"a credit below the minimum", "SHORT_IRON_CONDOR", true, condorOption("put", 85, 0.50, 0.52), condorOption("put", 90, 0.53, 0.55),
       condorOption("call", 110, 0.53, 0.55), condorOption("call", 115, 0.50, 0.52), 500, false},
      {"a debit above the maximum", "LONG_IRON_CONDOR", false, condorOption("put", 85, 0.5, 0.6), condorOption("put", 90, 1.2, 1.3),
       condorOption("call", 110, 1.0, 1.1), condorOption("call", 115, 0.4, 0.5), 100, false},
      {"a debit within the maximum", "LONG_IRON_CONDOR", false, condorOption("put", 85, 0.5, 0.6), condorOption("put", 90, 1.2, 1.3),
       condorOption("call", 110, 1.0, 1.1), condorOption("call", 115, 0.4, 0.5), 130.5, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The trade data reads only the strategy's id and isShort.
    const auto strategy = multiLegStrategy<Strategy>(c.id, c.isShort, chain);
    // The defaults of the row's id apply except for maxNetDebit, which decides the two long rows.
    // The short rows carry 500 as a filler.
    StrategyFilterOption f = StrategyFilterOption::defaultsFor(QString::fromLatin1(c.id));
    f.maxNetDebit = c.maxNetDebit;
    const condors_and_butterflies::CondorTradeData d =
        condors_and_butterflies::tradeData(*chain, strategy, c.outerPut, c.innerPut, c.innerCall, c.outerCall, f);
    EXPECT_EQ(!d.skip, c.accepted);
    // Sold strikes at the price are never "far enough": a short butterfly is never accepted as OK.
    if (!d.skip && c.isShort) {
      EXPECT_FALSE(d.wingsSafe);
    }
    if (!d.skip && !c.isShort) {
      EXPECT_TRUE(d.marginOk);  // the debit bound already held
    }
  }
}

TEST(CondorGenerator, ExpirationWithoutPutOrCallStrikesYieldsNoTrades) {
  struct Case {
    const char *name;
    QuoteChain chain;
  };
  QuoteChain onlyPuts(100), emptyCallLists(100);
  for (double k : {85.0, 90.0, 95.0, 100.0}) onlyPuts.put(k, 1, 1.1);
  // Copies the puts of the first chain, then adds call strikes whose option lists are empty. The
  // strikes are therefore found by key, and the generator must cope with having no option behind
  // them.
  emptyCallLists = onlyPuts;
  emptyCallLists.emptyStrike("call", 110).emptyStrike("call", 115);
  const Case cases[] = {{"only puts", onlyPuts}, {"call keys without options", emptyCallLists}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto chain = c.chain.build();
    for (const char *id : {"SHORT_IRON_CONDOR", "LONG_IRON_CONDOR"}) {
      // Turning off the delta check and allowing a spread of 0 keeps these filters from emptying
      // the result, so that the lack of calls is what the test observes.
      StrategyFilterOption f = StrategyFilterOption::defaultsFor(QString::fromLatin1(id));
      f.checkByDelta = false;
      f.minSpread = 0;
      // The first letter of the id gives the position: S for short, otherwise long. The outer
      // macro reports an exception as a failure of this case, and the loop goes on to the next
      // one.
      EXPECT_NO_THROW(EXPECT_TRUE(multiLegStrategy<IronCondorStrategy>(id, id[0] == 'S', chain).findTrades(f, testing::atMultiLegNow()).empty()));
    }
    for (const char *id : {"SHORT_BUTTERFLY", "LONG_BUTTERFLY"}) {
      StrategyFilterOption f = StrategyFilterOption::defaultsFor(QString::fromLatin1(id));
      f.minSpread = 0;
      EXPECT_NO_THROW(EXPECT_TRUE(multiLegStrategy<IronButterflyStrategy>(id, id[0] == 'S', chain).findTrades(f, testing::atMultiLegNow()).empty()));
    }
  }
}

TEST(CondorGenerator, StepsKeepTheirFirstAcceptedTradesBeforeTheOthers) {
  // Put wings 85/80, 90/85 and call wings 110/115, 115/120 of width 5: three
  // balanced combinations, in generation order (90, 110), (85, 115), (90, 115);
  // the middle one earns a margin to return below 20 %.
  QuoteChain q(100);
  // The credits are 1.20 for (90, 110), 0.935 for (85, 115) and 1.235 for (90, 115). With a width
  // of 5 the returns are 24 %, 18.7 % and 24.7 %, so just the middle one misses the 20 % set
  // below.
  q.put(80, 0.30, 0.40).put(85, 0.70, 0.80).put(90, 1.40, 1.50).put(100, 3, 3.2);
  q.call(100, 3, 3.2).call(110, 1.0, 1.1).call(115, 0.5, 0.6).call(120, 0.01, 0.02);
  const auto chain = q.build();
  StrategyFilterOption f = condorFilter("SHORT_IRON_CONDOR");
  f.minMarginToReturnPercentage = 20;
  // The cap on the spread rules out wings of width 10, such as 80/90 with 110/120, which would add
  // further combinations.
  f.maxSpread = 5;
  const auto strategy = multiLegStrategy<IronCondorStrategy>("SHORT_IRON_CONDOR", true, chain);
  const std::vector<Trade> trades = strategy.findTrades(f, testing::atMultiLegNow());
  std::vector<std::string> order;
  // The first two legs are the sold ones and identify the combination. Comparing the optional with
  // true counts an unset isOK as not OK.
  for (const Trade &t : trades) order.push_back(testing::legSummary(t)[0] + " " + testing::legSummary(t)[1] + (t.isOK == true ? " ok" : ""));
  // The accepted trades come first in generation order, although the second has the higher return,
  // and the rejected one moves behind them. It is still returned, since a low return makes a
  // condor not OK but does not drop it.
  EXPECT_EQ(order, (std::vector<std::string>{"SELL PUT 90 SELL CALL 110 ok", "SELL PUT 90 SELL CALL 115 ok", "SELL PUT 85 SELL CALL 115"}));
}

}  // namespace
}  // namespace tarvolo
