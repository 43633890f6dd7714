/*
 * Checks naked short and long options on small hand-made chains whose figures can be worked out on
 * paper. Most tests build a chain with chainWith, wrap it in a strategy, and call tradeData for
 * the verdict on one option, stepAt for the trades of one strike, or findTrades for the whole
 * search. Several then pass the resulting trade back to tradeStats and tradeChecks and compare the
 * rows those return. The margin formula and the explanatory texts are tested without a chain.
 */
#include "single_option_fixtures.h"

#include "services/trading/options/option_service.h"
#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"

namespace tarvolo::single_option_tests {

using namespace single_vertical_testing;

// Keeps the row order, so a single comparison covers the titles, their order and the number of
// rows.
std::vector<QString> titlesOf(const std::vector<TradeRow> &rows) {
  std::vector<QString> out;
  for (const TradeRow &r : rows) out.push_back(r.title);
  return out;
}
std::vector<QString> valuesOf(const std::vector<TradeRow> &rows) {
  std::vector<QString> out;
  for (const TradeRow &r : rows) out.push_back(r.value);
  return out;
}

TEST(SingleOptionMargin, NakedShortContractMargin) {
  struct Case {
    const char *side;
    double underlying, strike, mid, margin;
  };
  // The floor is 10 % of the strike for both sides; in the money the
  // negative out-of-the-money amount raises the margin above 20 % of U.
  const Case cases[] = {{"call", 100, 110, 2, 1300}, {"put", 100, 90, 1.5, 1150}, {"call", 150, 100, 1, 8100}, {"put", 20, 100, 0.5, 8450}};
  // Per share the margin is the mid plus the larger of 20 % of the underlying less the
  // out-of-the-money amount, and the floor. Call 110: max(20 - 10, 11) + 2 = 13, so 1300. Put 90:
  // max(20 - 10, 9) + 1.5 = 11.5, so 1150. Call 100 with the underlying at 150 is 50 in the money:
  // 30 + 50 + 1 = 81, so 8100. Put 100 at 20: 4 + 80 + 0.5 = 84.5, so 8450.
  for (const Case &c : cases) {
    Option o;
    o.side = QString::fromLatin1(c.side);
    o.underlyingPrice = c.underlying;
    o.strike = c.strike;
    o.mid = c.mid;
    EXPECT_DOUBLE_EQ(OptionService::instance().marginRequirement(o), c.margin) << c.side << " " << c.strike;
  }
}

// ---- short options ----

ShortOptionStrategy shortOption(const char *side, std::shared_ptr<const OptionChain> chain) {
  // The id follows from the first letter of the side: "put" gives SHORT_PUT, and whatever does not
  // start with p is taken as a call. The id matters because the tests look up the default filter
  // by it.
  return ShortOptionStrategy(configOf(side[0] == 'p' ? "SHORT_PUT" : "SHORT_CALL", side, std::move(chain), true));
}

// Both bounds are inclusive. With 10 % safety a call needs a strike of at least 110 and a put one
// of at most 90, so 109.99 and 90.01 are skipped. The delta is compared by its size: -0.25 still
// passes the limit of 0.25 and -0.26 does not. The strikes 99 and 101 are in the money and are
// skipped as well.
TEST(ShortOptionStrategyData, RejectsStrikesOnTheWrongSideOrTooCloseAndDeltasAboveTheFilterMinDelta) {
  struct Case {
    const char *side;
    double strike, delta;
    bool skipped;
  };
  // Price 100, minSafetyPercentage 0.1, minDelta 0.25 (the short defaults).
  const Case cases[] = {
      {"call", 110, 0.22, false}, {"call", 109.99, 0.22, true}, {"call", 99, 0.22, true},  {"put", 90, -0.22, false},
      {"put", 90.01, -0.22, true}, {"put", 101, -0.22, true},   {"put", 90, -0.25, false}, {"put", 90, -0.26, true},
  };
  for (const Case &c : cases) {
    const auto chain = chainWith({{.side = c.side, .strike = c.strike, .bid = 1, .ask = 1.2, .delta = c.delta}}, 100);
    const ShortOptionStrategy s = shortOption(c.side, chain);
    // The chain holds a single expiration and a single option, so back() and front() both pick the
    // one under test.
    const Option &o = chain->optionsFor(chain->entries().back().expiration, QString::fromLatin1(c.side)).front();
    const ShortOptionTradeData d = s.tradeData(o, StrategyFilterOption::defaultsFor(s.id.value()));
    EXPECT_EQ(d.skip, c.skipped) << c.side << " " << c.strike << " " << c.delta;
    // Skipped data serializes to the skip flag alone, so allOk is present just when the option was
    // not rejected.
    EXPECT_EQ(d.toJson().contains("allOk"), !c.skipped);
    if (c.skipped) {
      EXPECT_EQ(d.toJson(), (Json{{"skip", true}}));
    }
  }
}

TEST(ShortOptionStrategyGeneration, StrictThresholdsDecideBetweenNoTradeAndATradeThatIsNotOk) {
  // Put at 90 (price 100), mid 1.0, underlying 100: margin (1 + max(10, 9)) x
  // 100 = 1100, premium 100, margin to return 9.0909 %.
  const auto chain = chainWith({{.strike = 90, .bid = 0.9, .ask = 1.1, .delta = -0.22, .mid = 1.0}}, 100);
  const ShortOptionStrategy s = shortOption("put", chain);
  struct Case {
    const char *name;
    double minNetCredit, minReturn, maxMargin;
    int trades;
    bool ok;
  };
  // Each row after the first moves one threshold onto the exact value of the trade. Premium and
  // return must be strictly above their minimum, or no trade is built. A margin equal to the
  // maximum still gives a trade, but one with isOK false. The return limit is written as 100 /
  // 1100 x 100 rather than 9.0909, since a rounded literal would miss the equality.
  const Case cases[] = {
      {"all pass", 10, 5, 1200, 1, true},
      {"premium equals the minimum", 100, 5, 1200, 0, false},
      {"return equals the minimum", 10, 100.0 / 1100.0 * 100, 1200, 0, false},
      {"margin equals the maximum", 10, 5, 1100, 1, false},
  };
  for (const Case &c : cases) {
    // Going through JSON replaces just these three thresholds; the rest keep the defaults of
    // SHORT_PUT, which the put at 90 with delta -0.22 satisfies.
    Json j = StrategyFilterOption::defaultsFor("SHORT_PUT").toJson();
    j["minNetCredit"] = c.minNetCredit;
    j["minMarginToReturnPercentage"] = c.minReturn;
    j["maxMargin"] = c.maxMargin;
    const std::vector<Trade> trades = stepAt(s, 90, StrategyFilterOption::fromJson(j));
    ASSERT_EQ(trades.size(), static_cast<std::size_t>(c.trades)) << c.name;
    // The ok column has no meaning in the rows that expect no trade, so isOK is read only after a
    // trade is known to exist.
    if (c.trades) {
      EXPECT_EQ(trades[0].isOK, c.ok) << c.name;
    }
  }
}

TEST(ShortOptionStrategyGeneration, BuildsARatedTradeWithPerShareFigures) {
  // Short put at 44 (price 50, mid 1.50): margin (1.5 + max(10 - 6, 4.4)) x
  // 100 = 590, return 25.4 %. Break-even 42.5, where the nearest option has
  // delta -0.18, so the probability of profit is 82.
  const auto chain = chainWith({{.strike = 40, .bid = 0.3, .ask = 0.4, .delta = -0.1, .underlying = 50},
                                {.strike = 42.5, .bid = 0.6, .ask = 0.7, .delta = -0.18, .underlying = 50},
                                {.strike = 44, .bid = 1.45, .ask = 1.55, .delta = -0.22, .underlying = 50, .mid = 1.5}},
                               50);
  const ShortOptionStrategy s = shortOption("put", chain);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("SHORT_PUT");
  const std::vector<Trade> trades = stepAt(s, 44, filter);
  ASSERT_EQ(trades.size(), 1u);
  const Trade &t = trades[0];
  const std::int64_t expiration = chain->entries().back().expiration;
  ASSERT_EQ(t.legs.size(), 1u);
  // The id is built from position, side, strike and the expiration in epoch seconds. The
  // whole-number strike 44 is written as 44.0.
  EXPECT_EQ(t.legs[0].id, QStringLiteral("short_put_44.0_") + QString::number(expiration));
  EXPECT_EQ(t.legs[0].action, LegAction::SELL);
  EXPECT_EQ(t.type, TradeType::OPTION);
  EXPECT_DOUBLE_EQ(t.entryPrice, 1.5);
  EXPECT_DOUBLE_EQ(t.maxProfit.value(), 1.5);  // per share, not the 150 of one contract
  EXPECT_FALSE(t.maxLoss);
  // The put breaks even at the strike less the premium: 44 - 1.5 = 42.5.
  EXPECT_DOUBLE_EQ(t.breakEvenPrice.value(), 42.5);
  EXPECT_NEAR(t.probabilityOfProfit.value(), 82.0, 1e-9);
  // No volatility data: jumps of 0.042 for the 80th percentile.
  EXPECT_NEAR(t.expectedMoveUp.value(), 52.1, 1e-9);
  // The move is the same on both sides of the price: 50 x 0.042 = 2.1, hence 47.9 below and 52.1
  // above.
  EXPECT_NEAR(t.expectedMoveDown.value(), 47.9, 1e-9);
  EXPECT_NEAR(t.marginRequirement.value(), 590.0, 1e-9);
  EXPECT_NEAR(t.marginToPremiumRatio.value(), 150.0 / 590.0 * 100, 1e-9);
  EXPECT_TRUE(t.isOK.value());
  // The stored rating must agree with one computed again from the finished trade, so a change to a
  // field that the rating reads has to happen before the rating is set.
  EXPECT_DOUBLE_EQ(t.tradeRating.value(), t.getBestTradeRating().points);
  EXPECT_GT(t.tradeRating.value(), 15.0);

  // The stat rows show the figures per contract.
  const std::vector<TradeRow> stats = s.tradeStats(t);
  EXPECT_EQ(titlesOf(stats), (std::vector<QString>{"Credit", "💰 Potential Profit", "📉 Potential Loss", "💰 Breakeven", "💰 Expected price range",
                                                   "🎰 Probability of Profit vs Probability of Loss", "🏦 Margin requirement",
                                                   "🏦 Margin to Return ratio", "🦋 Option Premium to Underlying Price Ratio"}));
  // The rows round for display: the return of 25.42 % appears as 25%, and the margin loses its
  // decimals. The premium ratio keeps three, 1.5 / 50 = 3.000%. Credit and potential profit are
  // the same $150.00, because a short option earns at most its premium.
  EXPECT_EQ(valuesOf(stats), (std::vector<QString>{"$150.00", "$150.00", "$∞", "$42.50", "$47.90 - $52.10", "82% vs 18%", "$590", "25%", "3.000%"}));
  EXPECT_EQ(stats[0].color, RowTone::positive);
  // The amount is the strike less the lower end of the expected range, per contract: (44 - 47.9) x
  // 100 = -390. It is negative because that end lies above the strike.
  EXPECT_EQ(stats[2].subtitle, QStringLiteral("Technically unlimited, but expect around $-390.00"));

  const std::vector<TradeRow> checks = s.tradeChecks(t, filter);
  EXPECT_EQ(titlesOf(checks), (std::vector<QString>{"Margin to Return", "Premium is high enough", "Margin Requirement is low enough"}));
  EXPECT_EQ(valuesOf(checks), (std::vector<QString>{"✅", "✅", "✅"}));
}

TEST(ShortOptionStrategyGeneration, LegIdsWriteTheStrikeWithAtLeastOneDecimal) {
  const auto chain = chainWith({{.side = "call", .strike = 152.5, .bid = 4.9, .ask = 5.1, .delta = 0.22, .underlying = 130}}, 130);
  const ShortOptionStrategy s = shortOption("call", chain);
  // The default thresholds let this call through: 152.5 is well above 130 x 1.1 = 143, and its
  // delta of 0.22 is under 0.25. A strike that already has a decimal is written as it is, without
  // a padded zero.
  const std::vector<Trade> trades = stepAt(s, 152.5, StrategyFilterOption::defaultsFor("SHORT_CALL"));
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_TRUE(trades[0].legs[0].id.startsWith(QStringLiteral("short_call_152.5_")));
}

// ---- long options ----

LongNakedOptionStrategy longOption(const char *side, std::shared_ptr<const OptionChain> chain) {
  // Long strategies need two more settings than short ones. The fixture chains expire 40 days
  // after the fixed time by default, right on this minDte, so raising it would put them out of
  // reach of the search test below.
  StrategyConfig c = configOf(side[0] == 'p' ? "LONG_PUT" : "LONG_CALL", side, std::move(chain), false);
  c.minDte = 40;
  c.maxDelta = 100;
  return LongNakedOptionStrategy(std::move(c));
}

TEST(LongNakedOptionStrategyGeneration, AlwaysBuildsOneUnratedTradeAndShowsItsRows) {
  // A call at 110 bought for 1.50 with the price at 100 and no candles: the
  // recent high is the price, so no gain is expected and every check but the
  // price distance fails.
  auto chain = std::const_pointer_cast<OptionChain>(chainWith({{.side = "call", .strike = 110, .bid = 1.45, .ask = 1.55, .delta = 0.3, .mid = 1.5}}, 100));
  // chainWith creates the chain as a non-const object, so writing to it after the const cast is
  // well defined. Beta 3 enters the percentile checked below: the break-even is 11.5 % away, 11.5
  // / 3 / 10 = 0.3833, and (1 - 0.3833) x 0.5 x 100 gives about 30.83.
  chain->company.beta = 3;
  const LongNakedOptionStrategy s = longOption("call", chain);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("LONG_CALL");
  const std::vector<Trade> trades = stepAt(s, 110, filter);
  ASSERT_EQ(trades.size(), 1u);
  const Trade &t = trades[0];
  EXPECT_FALSE(t.isOK.value());
  EXPECT_DOUBLE_EQ(t.tradeRating.value(), 0.0);
  EXPECT_EQ(t.legs[0].action, LegAction::BUY);
  EXPECT_DOUBLE_EQ(t.entryPrice, 1.5);
  EXPECT_DOUBLE_EQ(t.maxLoss.value(), 1.5);
  EXPECT_FALSE(t.maxProfit);
  EXPECT_DOUBLE_EQ(t.breakEvenPrice.value(), 111.5);
  EXPECT_NEAR(t.probabilityOfProfit.value(), 30.0, 1e-9);  // the only option is the nearest
  // A call breaks even above the price, so the downward percentile stays at 0 and the upward one
  // carries the figure.
  EXPECT_DOUBLE_EQ(t.targetPriceMovePercentileDown.value(), 0.0);
  // The beta rule without volatility data: a move of 11.5 % to the break-even.
  EXPECT_NEAR(t.targetPriceMovePercentileUp.value(), (1 - 11.5 / 3 / 10) * 0.5 * 100, 1e-9);
  EXPECT_DOUBLE_EQ(t.premiumToUnderlyingRatio.value(), 0.015);

  // tradeData exposes the single verdicts behind isOK. The strike distance and delta pass here
  // while the expected gain does not, which shows that one failed verdict is enough to make the
  // trade not OK.
  const LongOptionTradeData d = s.tradeData(chain->entries().back().side(u"call")->option(0), filter);
  EXPECT_TRUE(d.priceAndDeltaOk);
  EXPECT_FALSE(d.canEarnMore);
  EXPECT_EQ(d.toJson()["breakevenTop"], 111.5);

  const std::vector<TradeRow> checks = s.tradeChecks(t, filter);
  EXPECT_EQ(titlesOf(checks), (std::vector<QString>{"Expected move does not reach breakeven", "Lower than Max Debit", "Margin to Return Ratio",
                                                    "Low chances of profit", "Underlying Price and Deltas OK"}));
  // The marks stand in the order of the titles above. The first fails because the expected high of
  // 101.8 stays below the break-even of 111.5, while the debit of 150 is within the default
  // maximum. The last mark corresponds to priceAndDeltaOk.
  EXPECT_EQ(valuesOf(checks), (std::vector<QString>{"🛑", "✅", "🛑", "🛑", "✅"}));

  // No margin rows (those fields are 0), but the premium-to-price row.
  const std::vector<TradeRow> stats = s.tradeStats(t);
  EXPECT_EQ(titlesOf(stats), (std::vector<QString>{"Debit", "💰 Potential Profit", "📉 Potential Loss", "💰 Breakeven", "💰 Expected price range",
                                                   "🤞 Probability of price moving to breakeven", "🎰 Probability of Profit vs Probability of Loss",
                                                   "🦋 Option Premium to Underlying Price Ratio"}));
  EXPECT_EQ(stats[0].value, QStringLiteral("$150.00"));
  EXPECT_EQ(stats[0].color, RowTone::negative);
  // A long call has no maxProfit value, and the row shows the missing value as an infinity sign
  // instead of a number.
  EXPECT_EQ(stats[1].value, QStringLiteral("$∞"));
  EXPECT_EQ(stats[1].subtitle, QStringLiteral("Technically unlimited, but expect up to $-820.00"));  // (101.8 - 110) x 100
  EXPECT_EQ(stats[2].value, QStringLiteral("$150.00"));
  EXPECT_EQ(stats[3].value, QStringLiteral("$111.50"));
  EXPECT_EQ(stats[6].value, QStringLiteral("30% vs 70%"));
  EXPECT_EQ(stats[7].value, QStringLiteral("1.500%"));
}

TEST(LongNakedOptionStrategyGeneration, PutGainIsMeasuredToTheBollingerThresholdAndNeverNegative) {
  // Price 100 with an upper band of 130 on the newest candle: threshold
  // 130 x (1 - 0.05) = 123.5 lies above the price, so the gain is raised to 0.
  auto chain = std::const_pointer_cast<OptionChain>(chainWith({{.strike = 95, .bid = 1.9, .ask = 2.1, .delta = -0.35}}, 100));
  Candle c;
  c.date = fixtureNow();
  c.close = 100;
  c.high = 101;
  c.bbUpper = 130;
  // The single candle is also the newest one, so its upper band is the one the threshold uses.
  // Without candles there would be no band to measure the put's gain against.
  chain->company.candles = std::vector<Candle>{c};
  const LongNakedOptionStrategy s = longOption("put", chain);
  const Option &o = chain->entries().back().side(u"put")->option(0);
  const LongOptionTradeData d = s.tradeData(o, StrategyFilterOption::defaultsFor("LONG_PUT"));
  EXPECT_FALSE(d.canEarnMore);  // 0 x 0.35 is not above the premium
  // No mid is given, so the fixture takes (1.9 + 2.1) / 2 = 2.0, and the put breaks even at 95 - 2
  // = 93.
  EXPECT_DOUBLE_EQ(d.breakevenBottom, 93.0);
  // No volatility data, 20th percentile: a 1.8 % fall to 98.2 does not pass 93.
  EXPECT_FALSE(d.expectedPriceAboveBreakeven);
  // at(0) throws if the step built no trade, so the test then fails instead of reading past the
  // end of an empty vector.
  const std::vector<TradeRow> checks =
      s.tradeChecks(stepAt(s, 95, StrategyFilterOption::defaultsFor("LONG_PUT")).at(0), StrategyFilterOption::defaultsFor("LONG_PUT"));
  EXPECT_EQ(checks.at(0).title, QStringLiteral("Expected move does not reach breakeven"));
}

TEST(LongNakedOptionSearch, RanksAcceptedTradesFirstInChainOrder) {
  // Long calls are unrated (0 each): the accepted ones come first, then the
  // others, each group in chain order. Price 100, recent high 130 from a
  // candle: strikes 106 and 108 pass every check, 103 is too close to the
  // price, 112 is too expensive for the expected move.
  auto chain = std::const_pointer_cast<OptionChain>(chainWith(
      {{.side = "call", .strike = 103, .bid = 0.9, .ask = 1.1, .delta = 0.45},
       {.side = "call", .strike = 106, .bid = 0.35, .ask = 0.45, .delta = 0.35},
       {.side = "call", .strike = 108, .bid = 0.25, .ask = 0.35, .delta = 0.3},
       {.side = "call", .strike = 112, .bid = 9.0, .ask = 9.2, .delta = 0.25}},
      100));
  // The high of 130 lies far above the close of 100, which leaves these calls an expected gain. In
  // the earlier call test there are no candles and the gain is zero.
  Candle c;
  c.date = fixtureNow();
  c.close = 100;
  c.high = 130;
  chain->company.candles = std::vector<Candle>{c};
  CompanyVolatilityData v;
  // The long defaults look up the 20th percentile, so one entry per direction is enough. A rise of
  // 0.12 puts the expected high at 112. The break-evens 106.4 and 108.3 lie below it, whereas the
  // call at 112 costs 9.1 and needs 121.1.
  v.priceJumps50Positive.set(20, 0.12);
  v.priceJumps50Negative.set(20, 0.05);
  chain->volatilityData = v;
  const LongNakedOptionStrategy s = longOption("call", chain);
  const std::vector<Trade> found = s.findTrades(StrategyFilterOption::defaultsFor("LONG_CALL"), atFixtureNow());
  std::vector<double> strikes;
  std::vector<bool> ok;
  for (const Trade &t : found) {
    strikes.push_back(t.legs[0].strike.value());
    ok.push_back(t.isOK.value());
  }
  // Plain chain order would be 103, 106, 108, 112. The accepted pair moves to the front, and
  // within both groups the lower strike stays first, so the ordering must be stable among equal
  // ratings.
  EXPECT_EQ(strikes, (std::vector<double>{106, 108, 103, 112}));
  EXPECT_EQ(ok, (std::vector<bool>{true, true, false, false}));
}

TEST(SingleOptionChecks, UseTheTradeCompanyWhenTheStrategyCarriesNoChain) {
  // The trade details screen rebuilds the strategy from the trade's id, with
  // an empty chain: the price then comes from the company the trade carries.
  const auto chain = chainWith({{.strike = 44, .bid = 1.45, .ask = 1.55, .delta = -0.22, .underlying = 50}}, 50);
  const ShortOptionStrategy searched = shortOption("put", chain);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("SHORT_PUT");
  std::vector<Trade> found = searched.findTrades(filter, atFixtureNow());
  ASSERT_EQ(found.size(), 1u);
  // The search attaches the company to the trade. The rest of the test depends on it, hence an
  // assertion that stops here.
  ASSERT_TRUE(found[0].company);
  const ShortOptionStrategy rebuilt = shortOption("put", nullptr);
  EXPECT_EQ(rebuilt.tradeChecks(found[0], filter).size(), 3u);
  // The first call to tradeChecks gave the usual three rows of a short option. Once the company is
  // gone too, no price source is left, the price counts as 0, and the option is rejected before
  // any row is made.
  found[0].company.reset();
  EXPECT_TRUE(rebuilt.tradeChecks(found[0], filter).empty());  // a put above a price of 0 is rejected
}

TEST(SingleOptionPresentation, DisplayNamesAndTextsFollowPositionAndSide) {
  struct Case {
    const char *id;
    const char *side;
    bool isShort, isCovered, isLong;
    const char *displayName;
    const char *tldr;
  };
  const Case cases[] = {
      {"LONG_CALL", "call", false, false, true, "Long Call", "Win if stock price is above breakeven"},
      {"LONG_PUT", "put", false, false, true, "Long Put", "Win if stock price is below breakeven"},
      {"SHORT_PUT", "put", true, false, false, "Short Naked Put", "Win if stock price is above breakeven"},
      {"SHORT_CALL", "call", true, false, false, "Short Naked Call", "Win if stock price is below breakeven"},
      {"COVERED_CALL", "call", true, true, false, "Covered Call", "Win if stock price is below breakeven"},
      {"COVERED_PUT", "put", true, true, false, "Covered Put", "Win if stock price is above breakeven"},
  };
  for (const Case &c : cases) {
    // The texts depend on the id, side and position flags alone, so a null chain is enough here.
    StrategyConfig config = configOf(c.id, c.side, nullptr, c.isShort);
    config.isCovered = c.isCovered;
    std::unique_ptr<Strategy> s;
    if (c.isLong) s = std::make_unique<LongNakedOptionStrategy>(config);
    else s = std::make_unique<ShortOptionStrategy>(config);
    EXPECT_EQ(s->displayName(), QString::fromUtf8(c.displayName));
    // The winning side depends on position and side together: a long call and a short put both win
    // above the break-even, a long put and a short call below it. Being covered changes the
    // display name but not this text.
    EXPECT_EQ(s->tldrText(), QString::fromUtf8(c.tldr)) << c.id;
    const bool put = c.side[0] == 'p';
    EXPECT_EQ(s->howToSetupText(), QString::fromLatin1(c.isShort ? "(custom_bullet)Sell one " : "(custom_bullet)Buy one ") + (put ? "Put" : "Call"));
    // Protection advice exists for sold options; for the long ones the text is empty.
    EXPECT_EQ(s->howToProtectText().isEmpty(), c.isLong) << c.id;
  }
  // Covered ids explain themselves exactly as the naked ones of their side.
  const ShortOptionStrategy naked(configOf("SHORT_CALL", "call", nullptr, true));
  StrategyConfig coveredConfig = configOf("COVERED_CALL", "call", nullptr, true);
  coveredConfig.isCovered = true;
  const ShortOptionStrategy covered(coveredConfig);
  // The list holds pointers to members of Strategy, which must all have the same signature for the
  // type of the braced list to be deduced. A text function added to this list is compared for both
  // objects without further code.
  for (auto text : {&Strategy::tldrText, &Strategy::howToSetupText, &Strategy::youWinIfText, &Strategy::maxWinText, &Strategy::youLoseIfText,
                    &Strategy::maxLossText, &Strategy::howToProtectText}) {
    EXPECT_EQ((covered.*text)(), (naked.*text)());
  }
  EXPECT_EQ(naked.maxLossText(), QStringLiteral("Theoretically, max loss is unlimited. It will equal to the amount of stock price movement above the "
                                                "breakeven (e.g. if breakeven is $105, and stock is at $110, then max loss is $500: $5 multiplied by 100)"));
  EXPECT_EQ(naked.howToProtectText(),
            QStringLiteral("You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike price "
                           "(you get more premium)\n3. Mix #1 and #2\n4. Long the underlying to cover delta\n5. Buy the option back"));
  const LongNakedOptionStrategy longPut(configOf("LONG_PUT", "put", nullptr, false));
  EXPECT_EQ(longPut.maxWinText(), QStringLiteral("Theoretically, max win is unlimited. It will equal to the amount of stock price movement below the "
                                                 "breakeven (e.g. if breakeven is $105, and stock is at $110, then max win is $500: $5 multiplied by 100)"));
  // Long trades carry no rating, so their search has to put accepted trades first explicitly.
  // Short trades have a rating to be ordered by and leave this off.
  EXPECT_TRUE(longPut.ranksAcceptedFirst());
  EXPECT_FALSE(naked.ranksAcceptedFirst());
}

}  // namespace tarvolo::single_option_tests
