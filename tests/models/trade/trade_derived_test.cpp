/*
 * Checks the values a Trade computes from its legs and its own numbers: break-evens, cost, type
 * and expiry labels, leg lookups and the rating. Two helpers build legs and wrap them in an
 * otherwise default trade, and each test then sets only the members its calculation needs.
 * Time-based methods receive the current moment as an argument, so their results do not depend on
 * the clock.
 */
#include "models/trade/trade_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

// An empty type stands for a stock leg. All legs share the id "l", so nothing here may tell legs
// apart by id.
TradeLegV2 leg(LegAction action, std::optional<QString> type, std::int64_t quantity = 1, std::optional<double> premium = {},
               std::optional<DateTime> expiration = {}, std::optional<double> strike = {}) {
  TradeLegV2 l;
  l.id = "l";
  l.action = action;
  l.quantity = quantity;
  l.optionType = std::move(type);
  l.premium = premium;
  l.expiration = expiration;
  l.strike = strike;
  return l;
}

const QString kCall = QStringLiteral("CALL");
const QString kPut = QStringLiteral("PUT");

// Everything but the legs keeps its default, so a test that needs commission, a name or ratios
// sets them afterwards.
Trade withLegs(std::vector<TradeLegV2> legs) {
  Trade t;
  t.legs = std::move(legs);
  return t;
}

TEST(TradeDerived, BreakEvens) {
  struct Case {
    const char *name;
    std::optional<std::vector<double>> prices;
    std::optional<double> single;
    double lower, upper;
  };
  // The list of prices comes before the single price, but an empty list counts as no list, which
  // is why 98 is used. One price serves as both ends, and with neither source both ends are 0.
  const std::vector<Case> cases = {
      {"two prices", std::vector<double>{95, 105}, {}, 95, 105},
      {"one price", std::vector<double>{100}, {}, 100, 100},
      {"empty list falls back", std::vector<double>{}, 98.0, 98, 98},
      {"neither", {}, {}, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Trade t;
    t.breakEvenPrices = c.prices;
    t.breakEvenPrice = c.single;
    EXPECT_EQ(t.lowerBreakEven(), c.lower);
    EXPECT_EQ(t.upperBreakEven(), c.upper);
  }
}

TEST(TradeDerived, TotalCostKeepsNoSign) {
  // The legs net to 2.50 - 1.00 = 1.50 per share, times 100 is 150, plus 1.30 commission is
  // 151.30.
  Trade debit = withLegs({leg(LegAction::BUY, kCall, 1, 2.50), leg(LegAction::SELL, kCall, 1, 1.00)});
  debit.entryCommission = 1.30;
  Trade credit = withLegs({leg(LegAction::SELL, kCall, 1, 2.50), leg(LegAction::BUY, kCall, 1, 1.00)});
  credit.entryCommission = 1.30;
  EXPECT_DOUBLE_EQ(debit.totalCost(), 151.30);
  // The sign is dropped before the commission is added: the credit of 150 becomes a plain 150 and
  // then 151.30. Dropping it afterwards would give 148.70.
  EXPECT_DOUBLE_EQ(credit.totalCost(), 151.30);
  credit.entryFees = 0.70;
  // Entry fees come on top of the commission: 151.30 + 0.70 = 152.00.
  EXPECT_DOUBLE_EQ(credit.totalCost(), 152.0);
  EXPECT_EQ(withLegs({leg(LegAction::BUY, {}, 100)}).totalCost(), 0.0);  // no premium counts 0
}

TEST(TradeDerived, TypeLabel) {
  struct Case {
    const char *name;
    std::vector<TradeLegV2> legs;
    const char *label;
  };
  const TradeLegV2 buyCall = leg(LegAction::BUY, kCall, 2);
  // Two legs are told apart by type first: different types give the strangle label, and a missing
  // type differs from CALL. With equal types, opposite actions make a vertical and equal actions a
  // calendar. Expirations are not set here, so they play no part in these cases. Four legs get the
  // condor label by number alone, even when all four are the same.
  const std::vector<Case> cases = {
      {"one leg", {buyCall}, "BUY 2 CALL"},
      {"stock leg", {leg(LegAction::SELL, {}, 100)}, "SELL 100 STOCK"},
      {"vertical", {leg(LegAction::BUY, kPut), leg(LegAction::SELL, kPut)}, "Vertical Spread"},
      {"strangle", {leg(LegAction::BUY, kCall), leg(LegAction::BUY, kPut)}, "Strangle/Straddle"},
      {"a typed and an untyped leg", {leg(LegAction::BUY, kCall), leg(LegAction::BUY, {})}, "Strangle/Straddle"},
      {"calendar", {buyCall, buyCall}, "Calendar Spread"},
      {"three legs", {buyCall, buyCall, buyCall}, "Multi-leg Strategy"},
      {"four legs", {buyCall, buyCall, buyCall, buyCall}, "Iron Condor/Butterfly"},
      {"no legs", {}, "Multi-leg Strategy"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(withLegs(c.legs).typeLabel(), c.label);
  }
  Trade named = withLegs({buyCall});
  named.strategyName = QStringLiteral("Long Call");
  // A strategy name replaces the derived label, which would be "BUY 2 CALL" for this leg.
  EXPECT_EQ(named.typeLabel(), "Long Call");
}

TEST(TradeDerived, ExpiryLabelAndDaysToNearestExpiration) {
  const DateTime now = DateTime::utc(2026, 1, 18, 12);
  // Turns days into microseconds, 86,400,000,000 to a day, so fractions work: 0.5 is 12 hours and
  // a negative value lies in the past.
  const auto in = [&](double days) { return now.addMicroseconds(static_cast<std::int64_t>(days * 86'400'000'000.0)); };
  struct Case {
    const char *name;
    std::vector<double> expiryDays;  // leg expirations, days from now
    const char *label;
    std::optional<std::int64_t> nearest;
  };
  // Days are cut towards zero, so 20 hours past still counts as day 0 and reads "Today". A moment
  // short of 7 days gives 6. Weeks are cut as well: 10 / 7 gives 1 and 29 / 7 gives 4. The nearest
  // expiration looks only at future ones: of -1, 10.5 and 3.5 it takes 3.5 and returns 3, while
  // the label follows 10.5.
  const std::vector<Case> cases = {
      {"later today", {0.5}, "Today", 0},
      {"36 hours", {1.5}, "Tomorrow", 1},
      {"20 hours past", {-20.0 / 24}, "Today", {}},
      {"two days past", {-2}, "-2 days", {}},
      {"3 d 12 h", {3.5}, "3 days", 3},
      {"exactly 7 days, a moment later", {7 - 1e-9}, "6 days", 6},
      {"14 d 12 h", {14.5}, "2 weeks", 14},
      {"10 days is one week", {10.5}, "1 weeks", 10},
      {"29 d 12 h", {29.5}, "4 weeks", 29},
      {"latest decides the label, earliest future the days", {-1, 10.5, 3.5}, "1 weeks", 3},
      {"no expirations", {}, "N/A", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TradeLegV2> legs;
    for (double d : c.expiryDays) legs.push_back(leg(LegAction::BUY, kCall, 1, {}, in(d)));
    const Trade t = withLegs(legs);
    EXPECT_EQ(t.expiryLabel(now), c.label);
    EXPECT_EQ(t.daysToNearestExpiration(now), c.nearest);
  }
  // 30 days or more: the date as stored (UTC fields here).
  const Trade far = withLegs({leg(LegAction::BUY, kCall, 1, {}, DateTime::utc(2026, 3, 5, 20))});
  // This expiration is 46 days ahead. Month and day are written without leading zeros.
  EXPECT_EQ(far.expiryLabel(now), "3/5/2026");
  EXPECT_EQ(withLegs({leg(LegAction::BUY, kCall)}).daysToNearestExpiration(now), std::nullopt);
}

TEST(TradeDerived, LegFinders) {
  const DateTime expiry = DateTime::utc(2026, 2, 20, 20);
  // Two short calls with different strikes make the order of the legs matter, and only some legs
  // have an expiration.
  Trade t = withLegs({leg(LegAction::SELL, kPut, 1, 1.0, expiry, 90), leg(LegAction::BUY, kPut, 1, 0.5, {}, 85),
                      leg(LegAction::SELL, kCall, 1, 1.0, expiry, 110), leg(LegAction::SELL, kCall, 1, 1.0, {}, 120),
                      leg(LegAction::BUY, QStringLiteral("call"), 1, 1.0, {}, 130)});
  t.legs[2].option = Option{};
  t.legs[2].option->strike = 110;
  EXPECT_EQ(t.shortPutStrike(), 90);
  EXPECT_EQ(t.longPutStrike(), 85);
  EXPECT_EQ(t.shortCallStrike(), 110);  // the first short call
  EXPECT_EQ(t.longCallLeg(), nullptr);  // "call" in lower case is no call
  // Without a matching leg the strike is 0, so only the leg pointer tells a missing leg from a
  // strike of 0.
  EXPECT_EQ(t.longCallStrike(), 0.0);
  EXPECT_EQ(t.shortPutExpiration(), expiry);
  // The long put exists but has no expiration, which gives the same empty result as a missing leg
  // would need to be told apart from.
  EXPECT_EQ(t.longPutExpiration(), std::nullopt);
  ASSERT_NE(t.shortCallOption(), nullptr);
  EXPECT_EQ(t.shortCallOption()->strike, 110);
  // The short put leg is there, but no option was attached to it, so the result is null.
  EXPECT_EQ(t.shortPutOption(), nullptr);
  EXPECT_TRUE(t.hasShortLeg());
  // Legs without an expiration are skipped in the search for the latest one.
  EXPECT_EQ(t.latestExpiration(), expiry);
}

TEST(TradeDerived, Rating) {
  Trade shortPut = withLegs({leg(LegAction::SELL, kPut)});
  shortPut.probabilityOfProfit = 80;
  shortPut.targetPriceMovePercentileDown = 60;
  shortPut.premiumToUnderlyingRatio = 0.02;
  shortPut.marginToPremiumRatio = 25;
  shortPut.isOK = true;
  const TradeRating a = shortPut.getBestTradeRating();
  EXPECT_DOUBLE_EQ(a.probabilityOfProfitPoints, 8);
  EXPECT_DOUBLE_EQ(a.percentilePoints, 12);
  EXPECT_DOUBLE_EQ(a.optionsPremium, 6);
  EXPECT_DOUBLE_EQ(a.probabilityOfReachingTarget, 0);
  EXPECT_DOUBLE_EQ(a.lockedFundsToProfit, 10);
  EXPECT_DOUBLE_EQ(a.isOkPoints, 15);
  // The points are the sum of the parts: 8 + 12 + 6 + 0 + 10 + 15 = 51. With no rating stored on
  // the trade, the rating equals the points.
  EXPECT_DOUBLE_EQ(a.points, 51);
  EXPECT_DOUBLE_EQ(a.rating, 51);

  Trade longCall = withLegs({leg(LegAction::BUY, kCall)});
  longCall.probabilityOfProfit = 40;
  longCall.targetPriceMovePercentileUp = 70;
  longCall.targetPriceMovePercentileDown = 30;
  longCall.premiumToUnderlyingRatio = 0.06;
  longCall.profitToDebitRatio = 3.0;
  longCall.isOK = false;
  const TradeRating b = longCall.getBestTradeRating();
  // Again a sum: 4 for the probability of 40, then 14, 0, 10.5 and 20, and nothing for isOK being
  // false, which makes 48.5.
  EXPECT_DOUBLE_EQ(b.points, 48.5);
  EXPECT_DOUBLE_EQ(b.rating, 48.5);
  // The long call takes the upward percentile: 70 / 5 = 14, where the downward 30 would give 6.
  // The short put above used its downward 60 for 12.
  EXPECT_DOUBLE_EQ(b.percentilePoints, 14);
  EXPECT_DOUBLE_EQ(b.probabilityOfReachingTarget, 10.5);
  EXPECT_DOUBLE_EQ(b.lockedFundsToProfit, 20);
  // A rating given to copyWith replaces the computed one, while the points stay as calculated. A
  // rating of 0 counts as not given, so the last check returns to 48.5.
  EXPECT_DOUBLE_EQ(longCall.copyWith(55).getBestTradeRating().rating, 55);
  EXPECT_DOUBLE_EQ(longCall.copyWith(55).getBestTradeRating().points, 48.5);
  EXPECT_DOUBLE_EQ(longCall.copyWith(0).getBestTradeRating().rating, 48.5);

  std::vector<std::string_view> keys;
  for (const auto &[k, v] : b.entries()) keys.push_back(k);
  // The order of the entries is part of what is checked, not just the set of names.
  EXPECT_EQ(keys, (std::vector<std::string_view>{"points", "rating", "probabilityOfProfitPoints", "bollingerPoints",
                                                  "percentilePoints", "optionsPremium", "probabilityOfReachingTarget",
                                                  "lockedFundsToProfit", "isOkPoints"}));
  EXPECT_DOUBLE_EQ(b.value("optionsPremium"), 0.0);
  // Nothing known: every point is 0.
  EXPECT_EQ(Trade{}.getBestTradeRating(), TradeRating{});
}

}  // namespace
}  // namespace tarvolo
