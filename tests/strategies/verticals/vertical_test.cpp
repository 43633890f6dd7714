/*
 * Checks credit and debit vertical spreads on small hand-made chains whose figures can be worked
 * out on paper. Each worked pair is followed from tradeData, which judges two given legs, through
 * stepAt, which searches for trades at one strike, to the rows of tradeStats and tradeChecks.
 * Further cases move one quote, strike, delta or filter limit across its bound to show whether a
 * pair is dropped or merely flagged. The step strike is that of the short leg for credit spreads
 * and of the long leg for debit spreads. The last test needs no chain and compares the explanatory
 * texts of the four variants.
 */
#include "strategies/basic/single_option_fixtures.h"

#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"

#include <set>

namespace tarvolo::vertical_tests {

using namespace single_vertical_testing;

std::vector<QString> verticalTitles(const std::vector<TradeRow> &rows) {
  std::vector<QString> out;
  for (const TradeRow &r : rows) out.push_back(r.title);
  return out;
}
std::vector<QString> verticalValues(const std::vector<TradeRow> &rows) {
  std::vector<QString> out;
  for (const TradeRow &r : rows) out.push_back(r.value);
  return out;
}

// Starts from the defaults of the id and overwrites single keys through JSON, so a case names only
// the limits it varies. The keys must be the JSON names of the filter fields.
StrategyFilterOption verticalFilter(const char *id, std::initializer_list<std::pair<const char *, double>> changes) {
  Json j = StrategyFilterOption::defaultsFor(QString::fromLatin1(id)).toJson();
  for (const auto &[key, value] : changes) j[key] = value;
  return StrategyFilterOption::fromJson(j);
}

// ---- credit spreads ----

CreditVerticalStrategy creditSpread(const char *side, std::shared_ptr<const OptionChain> chain) {
  // Only the first letter of the side picks the id: 'p' means put and anything else means call.
  // The same side string also goes to the config, so the two agree.
  return CreditVerticalStrategy(configOf(side[0] == 'p' ? "CREDIT_PUT_SPREAD" : "CREDIT_CALL_SPREAD", side, std::move(chain), true));
}

// The worked pair: price 120, short put 100 (2.00 / 2.20, delta -0.3), long
// put 95 (0.90 / 1.00).
std::shared_ptr<const OptionChain> creditWorkedChain() {
  return chainWith({{.strike = 95, .bid = 0.9, .ask = 1.0, .delta = -0.2, .underlying = 120},
                    {.strike = 100, .bid = 2.0, .ask = 2.2, .delta = -0.3, .underlying = 120}},
                   120);
}

TEST(CreditVerticalWorkedPair, FiguresTradeAndRows) {
  const auto chain = creditWorkedChain();
  const CreditVerticalStrategy s = creditSpread("put", chain);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD");
  // Options are indexed by ascending strike, so 0 is the 95 put and 1 is the 100 put. The
  // reference points into the chain, which must stay alive while it is used.
  const ChainSide &puts = *chain->entries().back().side(u"put");

  // The short leg comes first and the long leg second; the debit version below takes them in the
  // same order.
  const CreditSpreadTradeData d = s.tradeData(puts.option(1), puts.option(0), filter);
  EXPECT_FALSE(d.skip);
  // Mid prices are used: 2.10 for the short put less 0.95 for the long one is 1.15. The premium is
  // negative here because it is received, whereas the trade's entryPrice further down holds the
  // same amount as a positive number.
  EXPECT_NEAR(d.premium, -1.15, 1e-12);
  EXPECT_DOUBLE_EQ(d.spreadWidth, 5.0);
  EXPECT_DOUBLE_EQ(d.marginRequirement, 500.0);
  // The margin is the width of 5 times 100 shares, $500, and the credit of $115 is 23 percent of
  // it.
  EXPECT_NEAR(d.marginToReturn, 23.0, 1e-9);
  EXPECT_TRUE(d.netCreditOk && d.marginRequirementOk && d.marginToReturnOk && d.allOk);
  EXPECT_EQ(d.toJson().size(), 8u);

  const std::vector<Trade> trades = stepAt(s, 100, filter);
  ASSERT_EQ(trades.size(), 1u);
  const Trade &t = trades[0];
  ASSERT_EQ(t.legs.size(), 2u);
  EXPECT_EQ(t.legs[0].action, LegAction::SELL);
  EXPECT_EQ(t.legs[0].strike, 100.0);
  EXPECT_EQ(t.legs[1].action, LegAction::BUY);
  EXPECT_EQ(t.legs[1].strike, 95.0);
  EXPECT_TRUE(t.legs[0].id.startsWith(QStringLiteral("ACME_CREDIT_PUT_SPREAD_short_")));
  EXPECT_EQ(t.type, TradeType::MULTI_LEG);
  EXPECT_NEAR(t.entryPrice, 1.15, 1e-12);
  EXPECT_NEAR(t.maxProfit.value(), 1.15, 1e-12);
  // The width less the credit, 5 - 1.15, stored as a positive number. The breakeven is the short
  // strike less the credit, 100 - 1.15 = 98.85.
  EXPECT_NEAR(t.maxLoss.value(), 3.85, 1e-12);
  EXPECT_NEAR(t.breakEvenPrice.value(), 98.85, 1e-12);
  // The figure agrees with 3.85 / 5, the loss as a share of the width. One minus the short delta
  // would give 70 instead.
  EXPECT_NEAR(t.probabilityOfProfit.value(), 77.0, 1e-9);
  EXPECT_NEAR(t.profitToDebitRatio.value(), 1.15 / 3.85, 1e-9);
  EXPECT_NEAR(t.marginToPremiumRatio.value(), 23.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.marginRequirement.value(), 500.0);
  // A short put spread is only threatened by a falling price, so the upward figure stays 0. The
  // debit call below is the mirror image.
  EXPECT_DOUBLE_EQ(t.targetPriceMovePercentileUp.value(), 0.0);
  EXPECT_GT(t.targetPriceMovePercentileDown.value(), 0.0);
  EXPECT_TRUE(t.isOK.value());
  // The stored rating must equal one recomputed from the finished trade, so fields that feed the
  // rating have to be set before it is taken.
  EXPECT_DOUBLE_EQ(t.tradeRating.value(), t.getBestTradeRating().points);

  const std::vector<TradeRow> stats = s.tradeStats(t);
  EXPECT_EQ(verticalTitles(stats), (std::vector<QString>{"Credit", "💰 Potential Profit", "📉 Potential Loss", "💰 Breakeven", "💰 Breakeven",
                                                         "💰 Possible price range", "🎰 Probability of Profit vs Probability of Loss",
                                                         "🏦 Margin requirement", "🏦 Margin to Return ratio"}));
  // Amounts of money are per contract, so 1.15 reads $115.00, while the breakeven and the price
  // range stay per share. The range lies 5.04 on either side of the price of 120.
  EXPECT_EQ(verticalValues(stats), (std::vector<QString>{"$115.00", "$115.00", "$385.00", "$98.85", "$98.85", "$114.96 - $125.04", "77% vs 23%", "$500",
                                                         "23%"}));
  EXPECT_EQ(stats[0].color, RowTone::positive);

  const std::vector<TradeRow> checks = s.tradeChecks(t, filter);
  EXPECT_EQ(verticalTitles(checks), (std::vector<QString>{"Credit is high enough", "Margin is low enough", "Margin to Return is high enough"}));
  EXPECT_EQ(verticalValues(checks), (std::vector<QString>{"✅", "✅", "✅"}));
}

TEST(CreditVerticalWorkedPair, MarginAboveTheMaximumStillTradesWhileLowCreditOrReturnDoesNot) {
  const auto chain = creditWorkedChain();
  const CreditVerticalStrategy s = creditSpread("put", chain);
  // The trade is made once with the default filter because two of the cases below produce none,
  // yet tradeChecks still needs a trade to judge.
  const Trade worked = stepAt(s, 100, StrategyFilterOption::defaultsFor("CREDIT_PUT_SPREAD")).at(0);
  struct Case {
    const char *name;
    StrategyFilterOption filter;
    std::size_t trades;
    std::vector<QString> checks;
  };
  const Case cases[] = {
      {"max margin 400", verticalFilter("CREDIT_PUT_SPREAD", {{"maxMargin", 400}}), 1, {"✅", "🛑", "✅"}},
      {"min net credit 120", verticalFilter("CREDIT_PUT_SPREAD", {{"minNetCredit", 120}}), 0, {}},
      {"min return 25", verticalFilter("CREDIT_PUT_SPREAD", {{"minMarginToReturnPercentage", 25}}), 0, {}},
  };
  // The pair has a margin of $500, a credit of $115 and a return of 23 percent. A margin limit of
  // 400 only clears isOK, but a minimum credit of 120 or a minimum return of 25 removes the trade,
  // and then tradeChecks gives no rows at all rather than failed ones.
  for (const Case &c : cases) {
    const std::vector<Trade> trades = stepAt(s, 100, c.filter);
    EXPECT_EQ(trades.size(), c.trades) << c.name;
    if (!trades.empty()) {
      EXPECT_FALSE(trades[0].isOK.value()) << c.name;
    }
    EXPECT_EQ(verticalValues(s.tradeChecks(worked, c.filter)), c.checks) << c.name;
  }
}

TEST(CreditVerticalShortLeg, StrikePositionAndDeltaDecideWhetherAnOptionIsPaired) {
  struct Case {
    const char *side;
    double price, strike, delta;
    bool paired;
  };
  // minSafetyPercentage 0.1, maxDeltaPut / maxDeltaCall 0.35; a strike on
  // the safety bound passes.
  const Case cases[] = {
      {"put", 120, 108, -0.3, true},  {"put", 120, 108.01, -0.3, false}, {"put", 120, 121, -0.3, false}, {"put", 120, 100, -0.36, false},
      {"put", 120, 100, -0.35, true}, {"call", 100, 110, 0.3, true},     {"call", 100, 109.99, 0.3, false}, {"call", 100, 99, 0.3, false},
  };
  // The safety bound is 120 x 0.9 = 108 for the put and 100 x 1.1 = 110 for the call, so 108.01
  // and 109.99 are just too near the price. The delta is compared by size with its limit included:
  // -0.35 passes and -0.36 does not.
  for (const Case &c : cases) {
    const bool put = c.side[0] == 'p';
    // The long leg 5 further out of the money, quoted to pass the pair test.
    const auto chain = chainWith({{.side = c.side, .strike = c.strike, .bid = 2.0, .ask = 2.2, .delta = c.delta},
                                  {.side = c.side, .strike = put ? c.strike - 5 : c.strike + 5, .bid = 0.9, .ask = 1.0, .delta = c.delta / 2}},
                                 c.price);
    const CreditVerticalStrategy s = creditSpread(c.side, chain);
    const std::string id = put ? "CREDIT_PUT_SPREAD" : "CREDIT_CALL_SPREAD";
    // Only the presence of a trade matters here, since the long leg is quoted so that the pair
    // itself holds and the short leg alone decides.
    EXPECT_EQ(!stepAt(s, c.strike, StrategyFilterOption::defaultsFor(QString::fromStdString(id))).empty(), c.paired)
        << c.side << " " << c.strike << " delta " << c.delta;
  }
}

TEST(CreditVerticalLongLeg, PairsEveryCandidateWithinTheSpreadFurtherOutOfTheMoney) {
  // Short put 100 at price 120; minSpread 5 and maxSpread 10 both included.
  // 97 is too near, 89.5 too far, 105 on the in-the-money side, and 93 is
  // quoted above the short option (its bid above the short ask).
  const auto chain = chainWith({{.strike = 89.5, .bid = 0.4, .ask = 0.5, .delta = -0.08},
                                {.strike = 90, .bid = 0.5, .ask = 0.6, .delta = -0.1},
                                {.strike = 93, .bid = 2.3, .ask = 2.4, .delta = -0.15},
                                {.strike = 95, .bid = 0.9, .ask = 1.0, .delta = -0.2},
                                {.strike = 97, .bid = 1.3, .ask = 1.4, .delta = -0.25},
                                {.strike = 100, .bid = 2.0, .ask = 2.2, .delta = -0.3},
                                {.strike = 105, .bid = 0.1, .ask = 0.2, .delta = -0.4}},
                               120);
  const CreditVerticalStrategy s = creditSpread("put", chain);
  // The 100/90 pair earns 2.10 - 0.55 = 1.55 on a width of 10, a return of 15.5 percent, and
  // 100/95 earns 23. The minimum is set to 10 so that the return cannot hide what the spread
  // window admits.
  const std::vector<Trade> trades = stepAt(s, 100, verticalFilter("CREDIT_PUT_SPREAD", {{"minMarginToReturnPercentage", 10}}));
  // A set makes the comparison independent of the order in which the search ranks its trades.
  std::set<double> longStrikes;
  for (const Trade &t : trades) longStrikes.insert(t.legs.at(1).strike.value());
  EXPECT_EQ(longStrikes, (std::set<double>{90, 95}));
}

// ---- debit spreads ----

DebitVerticalStrategy debitSpread(const char *side, std::shared_ptr<const OptionChain> chain) {
  // Besides the id and the debit flag, the debit strategies here get their own minDte and
  // maxDelta; the random searches use the same two values.
  StrategyConfig c = configOf(side[0] == 'p' ? "DEBIT_PUT_SPREAD" : "DEBIT_CALL_SPREAD", side, std::move(chain), false);
  c.minDte = 40;
  c.maxDelta = 100;
  return DebitVerticalStrategy(std::move(c));
}

// The worked pair: price 100, long call 101 (0.30 / 0.34), short call 106
// (0.18 / 0.20), no volatility data.
std::shared_ptr<const OptionChain> debitWorkedChain() {
  // The long leg is the lower strike for a call debit spread, so after sorting option 0 is the
  // long 101 and option 1 the short 106.
  return chainWith({{.side = "call", .strike = 101, .bid = 0.30, .ask = 0.34, .delta = 0.3},
                    {.side = "call", .strike = 106, .bid = 0.18, .ask = 0.20, .delta = 0.15}},
                   100);
}

TEST(DebitVerticalWorkedPair, FiguresTradeAndRows) {
  const auto chain = debitWorkedChain();
  const DebitVerticalStrategy s = debitSpread("call", chain);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("DEBIT_CALL_SPREAD");
  const ChainSide &calls = *chain->entries().back().side(u"call");

  const DebitSpreadTradeData d = s.tradeData(calls.option(1), calls.option(0), filter);
  EXPECT_FALSE(d.skip);
  // Mid prices again: 0.32 paid less 0.19 received is 0.13, positive because a debit is paid.
  // Added to the long strike it gives the breakeven of 101.13, which the expected upward move to
  // 101.8 clears.
  EXPECT_NEAR(d.premium, 0.13, 1e-12);
  EXPECT_NEAR(d.breakEvenUp, 101.13, 1e-12);
  EXPECT_NEAR(d.expectedMoveUp, 101.8, 1e-12);
  EXPECT_NEAR(d.expectedMoveDown, 98.2, 1e-12);
  EXPECT_TRUE(d.premiumOk && d.maxDebitOk && d.marginToReturnOk && d.expectedPriceAboveBreakeven && d.allOk);
  EXPECT_EQ(d.toJson().size(), 10u);

  // The search steps over long strikes here, so 101 is passed and not the short 106.
  const std::vector<Trade> trades = stepAt(s, 101, filter);
  ASSERT_EQ(trades.size(), 1u);
  const Trade &t = trades[0];
  ASSERT_EQ(t.legs.size(), 2u);
  EXPECT_EQ(t.legs[0].action, LegAction::BUY);  // the long leg first
  EXPECT_EQ(t.legs[0].strike, 101.0);
  EXPECT_EQ(t.legs[1].action, LegAction::SELL);
  EXPECT_EQ(t.legs[1].strike, 106.0);
  EXPECT_NEAR(t.entryPrice, 0.13, 1e-12);
  // The width of 5 less the debit of 0.13; the debit itself is the most that can be lost.
  EXPECT_NEAR(t.maxProfit.value(), 4.87, 1e-12);
  EXPECT_NEAR(t.maxLoss.value(), 0.13, 1e-12);
  EXPECT_NEAR(t.breakEvenPrice.value(), 101.13, 1e-12);
  EXPECT_NEAR(t.profitToDebitRatio.value(), 4.87 / 0.13, 1e-9);
  EXPECT_NEAR(t.premiumToUnderlyingRatio.value(), 0.0013, 1e-12);
  // The probability is the delta of the option nearest to the breakeven, 0.3 for the 101 call,
  // shown as a percentage.
  EXPECT_NEAR(t.probabilityOfProfit.value(), 30.0, 1e-9);  // the 101 call is nearest to 101.13
  // Both margin fields are optional and must be set to 0: an empty optional would not compare
  // equal to 0.0.
  EXPECT_EQ(t.marginRequirement, 0.0);
  EXPECT_EQ(t.marginToPremiumRatio, 0.0);
  EXPECT_GT(t.targetPriceMovePercentileUp.value(), 0.0);
  EXPECT_DOUBLE_EQ(t.targetPriceMovePercentileDown.value(), 0.0);
  EXPECT_TRUE(t.isOK.value());
  EXPECT_DOUBLE_EQ(t.tradeRating.value(), t.getBestTradeRating().points);

  const std::vector<TradeRow> stats = s.tradeStats(t);
  EXPECT_EQ(verticalTitles(stats), (std::vector<QString>{"Debit", "💰 Potential Profit", "📉 Potential Loss", "💰 Upper Breakeven", "💰 Expected price range",
                                                         "🤞 Probability of price moving to winning strike",
                                                         "🎰 Probability of Profit vs Probability of Loss", "🌈 Profit to Debit ratio"}));
  EXPECT_EQ(stats[0].value, QStringLiteral("$13.00"));
  EXPECT_EQ(stats[0].color, RowTone::negative);
  EXPECT_EQ(stats[1].value, QStringLiteral("$487.00"));
  EXPECT_EQ(stats[2].value, QStringLiteral("$13.00"));
  EXPECT_EQ(stats[3].value, QStringLiteral("$101.13"));
  EXPECT_EQ(stats[4].value, QStringLiteral("$98.20 - $101.80"));
  // The percentile is not worked out by hand, so the expected text is built from the trade's own
  // value. This pins the formatting and the choice of field, not the number.
  EXPECT_EQ(stats[5].value, shortestNumberText(t.targetPriceMovePercentileUp.value()) + QLatin1Char('%'));
  EXPECT_EQ(stats[6].value, QStringLiteral("30% vs 70%"));
  // 4.87 / 0.13 is 37.4615, cut to two decimals by rounding.
  EXPECT_EQ(stats[7].value, QStringLiteral("37.46x"));  // the ratio itself, not a percentage

  const std::vector<TradeRow> checks = s.tradeChecks(t, filter);
  EXPECT_EQ(verticalTitles(checks),
            (std::vector<QString>{"Expected move is higher than breakeven", "Premium is low enough", "Premium to Profit ratio is high enough"}));
  EXPECT_EQ(verticalValues(checks), (std::vector<QString>{"✅", "✅", "✅"}));
}

TEST(DebitVerticalWorkedPair, MaxNetDebitIsDollarsPerTradeAgainstTheDebitOfOneContract) {
  // The worked pair costs $13 a contract.
  const auto chain = debitWorkedChain();
  const DebitVerticalStrategy s = debitSpread("call", chain);
  struct Case {
    double maxNetDebit;
    bool ok;
  };
  // Limits of 12 and 13 would pass if they were compared with the per-share debit of 0.13, so
  // their failure proves the scaling by 100. A limit equal to the debit is already too low.
  const Case cases[] = {{500, true}, {14, true}, {13, false}, {12, false}, {0.10, false}};
  for (const Case &c : cases) {
    const StrategyFilterOption filter = verticalFilter("DEBIT_CALL_SPREAD", {{"maxNetDebit", c.maxNetDebit}});
    const std::vector<Trade> trades = stepAt(s, 101, filter);
    ASSERT_EQ(trades.size(), 1u) << c.maxNetDebit;  // generated whatever the flag says
    EXPECT_EQ(trades[0].isOK.value(), c.ok) << c.maxNetDebit;
    // Row 1 is the "Premium is low enough" check, and it must agree with isOK because the limit is
    // the only setting that varies.
    EXPECT_EQ(s.tradeChecks(trades[0], filter).at(1).value, c.ok ? QStringLiteral("✅") : QStringLiteral("🛑")) << c.maxNetDebit;
  }
}

TEST(DebitVerticalLongLeg, StrikeAtOrOutOfTheMoneyAndQuotedAboveTheShortLeg) {
  struct Case {
    const char *side;
    double longStrike;
    double longBid;  // the short leg asks 1.00
    bool paired;
  };
  // Price 100; the short leg 5 further out of the money (bid 0.90, ask 1.00).
  const Case cases[] = {{"call", 99, 2.0, false}, {"call", 100, 2.0, true}, {"put", 101, 2.0, false},
                        {"put", 100, 2.0, true},  {"call", 100, 1.0, false}, {"call", 100, 1.01, true}};
  // A long strike at the price is allowed, but one step into the money, a 99 call or a 101 put, is
  // not. The long bid must be strictly above the short ask: 1.00 against 1.00 gives no pair and
  // 1.01 does.
  for (const Case &c : cases) {
    const bool put = c.side[0] == 'p';
    const auto chain = chainWith({{.side = c.side, .strike = c.longStrike, .bid = c.longBid, .ask = 2.2, .delta = put ? -0.5 : 0.5},
                                  {.side = c.side, .strike = put ? c.longStrike - 5 : c.longStrike + 5, .bid = 0.9, .ask = 1.0, .delta = put ? -0.3 : 0.3}},
                                 100);
    const DebitVerticalStrategy s = debitSpread(c.side, chain);
    const std::vector<Trade> trades = stepAt(s, c.longStrike, StrategyFilterOption::defaultsFor(put ? "DEBIT_PUT_SPREAD" : "DEBIT_CALL_SPREAD"));
    EXPECT_EQ(!trades.empty(), c.paired) << c.side << " " << c.longStrike << " bid " << c.longBid;
  }
}

// Guards the profit used for the return check on the put side, which counts only the fall the
// strategy expects when the short strike lies beyond it.
TEST(DebitVerticalProfitTest, PutProfitIsCappedWhereThePriceIsOnlyAssumedToFall) {
  // Price 100: the put side assumes a fall to 98.4. Long put 100 (1.10 /
  // 1.30), minMarginToReturnPercentage 2.5.
  const auto chain = chainWith({{.strike = 90, .bid = 0.1, .ask = 0.2, .delta = -0.1},
                                {.strike = 99, .bid = 1.05, .ask = 1.08, .delta = -0.45},
                                {.strike = 99.5, .bid = 1.7, .ask = 1.8, .delta = -0.48},
                                {.strike = 100, .bid = 1.1, .ask = 1.3, .delta = -0.5},
                                {.strike = 100.5, .bid = 2.1, .ask = 2.3, .delta = -0.52}},
                               100);
  const DebitVerticalStrategy s = debitSpread("put", chain);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("DEBIT_PUT_SPREAD");
  // By ascending strike the indexes are 0 for 90, 1 for 99, 2 for 99.5, 3 for the long 100 and 4
  // for 100.5.
  const ChainSide &puts = *chain->entries().back().side(u"put");
  struct Case {
    std::size_t shortIndex;
    bool returnOk;
  };
  // Short 90 (debit $105 a contract): (100 - 98.4) x 100 - 105 = 55, half
  // the debit, though the spread could pay 895. Short 99 (above 98.4, debit
  // $13.50): the full (1 x 100 - 13.5) / 13.5 = 6.4.
  const Case cases[] = {{0, false}, {1, true}};
  // For the short 90 the capped profit gives 55 / 105, about 0.52, which misses the minimum of
  // 2.5, while the uncapped 895 / 105, about 8.5, would pass. That case therefore fails if the cap
  // is lost.
  for (const Case &c : cases) {
    const DebitSpreadTradeData d = s.tradeData(puts.option(c.shortIndex), puts.option(3), filter);
    ASSERT_FALSE(d.skip) << c.shortIndex;
    EXPECT_EQ(d.marginToReturnOk, c.returnOk) << puts.option(c.shortIndex).strike;
  }
  // A short leg quoted as high as the long one is no pair.
  EXPECT_TRUE(s.tradeData(puts.option(2), puts.option(3), filter).skip);
  // A skipped pair is written with the skip flag alone, so no half-computed figures reach a reader
  // of the JSON.
  EXPECT_EQ(s.tradeData(puts.option(2), puts.option(3), filter).toJson(), (Json{{"skip", true}}));
}

// The strategies are built with a null chain, so the names and texts must depend on the config
// only and never touch the chain.
TEST(VerticalPresentation, DisplayNamesAndTextsFollowTheSide) {
  const CreditVerticalStrategy creditPut = creditSpread("put", nullptr);
  const CreditVerticalStrategy creditCall = creditSpread("call", nullptr);
  const DebitVerticalStrategy debitPut = debitSpread("put", nullptr);
  const DebitVerticalStrategy debitCall = debitSpread("call", nullptr);
  EXPECT_EQ(creditPut.displayName(), QStringLiteral("Credit Vertical Put"));
  EXPECT_EQ(creditCall.displayName(), QStringLiteral("Credit Vertical Call"));
  EXPECT_EQ(debitPut.displayName(), QStringLiteral("Debit Vertical Put"));
  EXPECT_EQ(debitCall.displayName(), QStringLiteral("Debit Vertical Call"));

  // The winning direction depends on side and kind together: a credit put and a debit call win
  // above the breakeven, a credit call and a debit put below it.
  EXPECT_EQ(creditPut.tldrText(), QStringLiteral("Win if stock price is above breakeven"));
  EXPECT_EQ(creditCall.tldrText(), QStringLiteral("Win if stock price is below breakeven"));
  EXPECT_EQ(debitPut.tldrText(), QStringLiteral("Win if stock price is below breakeven"));
  EXPECT_EQ(debitCall.tldrText(), QStringLiteral("Win if stock price is above breakeven"));
  EXPECT_EQ(creditCall.youWinIfText(), QStringLiteral("You win if the stock price is below the breakeven at expiration (Breakeven is your lowest strike "
                                                      "price plus the premium received for the option). You keep the premium."));
  // The "(custom_bullet)" markers are part of the returned text and must stay in it character for
  // character.
  EXPECT_EQ(debitPut.howToSetupText(), QStringLiteral("(custom_bullet)Buy a put at a higher delta; (custom_bullet)Sell one put below, with a lower "
                                                      "delta. (custom_bullet)Both puts should have same expiration date."));
  EXPECT_EQ(debitCall.maxLossText(), QStringLiteral("Max loss is the premium you have paid for setting up the strategy"));
  EXPECT_EQ(creditPut.maxWinText(), QStringLiteral("Max win is the premium you have received for selling the option"));
  EXPECT_EQ(creditCall.youLoseIfText(), QStringLiteral("You lose if the underlying price goes higher than your breakeven price."));
  EXPECT_EQ(debitPut.youLoseIfText(), QStringLiteral("You lose if the underlying price does not reach your breakeven price."));
  // Only the steps that differ by side are matched. A short put loses when the price falls, so its
  // hedge is to short the underlying; a short call needs the opposite. The debit call returns an
  // empty text.
  EXPECT_TRUE(creditPut.howToProtectText().contains(QStringLiteral("\n5. Short the underlying to cover delta\n6. Close the position")));
  EXPECT_TRUE(creditCall.howToProtectText().contains(QStringLiteral("\n5. Long the underlying to cover delta\n")));
  EXPECT_TRUE(debitCall.howToProtectText().isEmpty());
}

}  // namespace tarvolo::vertical_tests
