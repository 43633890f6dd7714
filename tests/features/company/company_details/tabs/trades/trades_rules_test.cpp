/*
 * Pins the calculations behind the trades tab with plain values, without widgets or a server.
 * Small builders make records that hold just the fields a rule needs, and the rules that depend on
 * time are handed a fixed "now", so the results do not change with the clock. The cases cover
 * sentiment, date ranges, totals, recent trades, institutional holdings and the shading of the
 * price chart. Many sit right on a boundary, where a changed comparison would show first.
 */
#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"
#include "features/company/company_details/tabs/trades/widgets/price_dominance_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvolo::testing {
namespace {

using Type = CongressionalTransactionType;

// An afternoon time on purpose useful to the range cases: a cutoff at the same hour would differ
// from one at midnight.
const DateTime kTradesNow = DateTime::local(2026, 6, 20, 15, 30);

// The one date fills both the transaction and the disclosure, so these tests do not tell which of
// the two a rule reads.
CongressionalTrading congress(Type type, std::optional<double> amount, DateTime date = kTradesNow,
                              std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt) {
  CongressionalTrading t;
  t.transactionType = type;
  t.amount = amount;
  t.amountMin = min;
  t.amountMax = max;
  t.transactionDate = date;
  t.disclosureDate = date;
  return t;
}

InsiderTrading insider(TransactionCode code, std::optional<double> value, DateTime date = kTradesNow) {
  InsiderTrading t;
  t.transactionCode = code;
  t.value = value;
  t.transactionDate = date;
  t.reportedDate = date;
  return t;
}

TEST(CongressionalSentiment, FollowsTheTotalsThenTheCounts) {
  struct Case {
    const char *name;
    std::vector<CongressionalTrading> trades;
    const char *expected;
  };
  // Totals decide first, and one side must be above twice the other: 500 against 100 passes, but
  // 200 against 100 is exactly twice and goes on to the counts. There 2 against 1 leans to one
  // side while 3 against 2 stays neutral. Partial trades count with full ones. Exchanges belong to
  // neither side but still count as trades, hence "Neutral" and not "No Data".
  const std::vector<Case> cases = {
      {"no trade", {}, "No Data"},
      {"only exchanges", {congress(Type::exchange, 5000), congress(Type::exchange, 100)}, "Neutral"},
      {"one purchase of 1,000", {congress(Type::purchase, 1000)}, "Bullish"},
      {"sales above twice the buys", {congress(Type::sale, 500), congress(Type::purchasePartial, 100)}, "Bearish"},
      {"200 against 100 falls through to the counts",
       {congress(Type::purchase, 100), congress(Type::purchase, 100), congress(Type::salePartial, 100)},
       "Slightly Bullish"},
      {"two purchases without amounts", {congress(Type::purchase, std::nullopt), congress(Type::purchase, std::nullopt)},
       "Slightly Bullish"},
      {"3 purchases against 2 sales of equal totals",
       {congress(Type::purchase, 200), congress(Type::purchase, 200), congress(Type::purchase, 200),
        congress(Type::sale, 300), congress(Type::sale, 300)},
       "Neutral"},
      {"two sales against one purchase of equal totals",
       {congress(Type::sale, 50), congress(Type::sale, 50), congress(Type::purchase, 100)},
       "Slightly Bearish"},
      {"trades outside the range count as none", {congress(Type::purchase, 1000, kTradesNow.addDays(-40))}, "No Data"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(congressionalSentimentOf(c.trades, TradingSummaryRange::oneMonth, kTradesNow), QString::fromLatin1(c.expected))
        << c.name;
  }
}

TEST(CongressionalSentiment, EstimatesTheAmountFromBothBoundsOnly) {
  // The midpoint (1000 + 3000) / 2 = 2000 takes precedence over the stated amount of 10.
  EXPECT_EQ(estimatedCongressionalAmount(congress(Type::purchase, 10, kTradesNow, 1000, 3000)), 2000);
  // One bound alone is not an estimate: the amount (or 0) is.
  EXPECT_EQ(estimatedCongressionalAmount(congress(Type::purchase, 10, kTradesNow, 1000)), 10);
  EXPECT_EQ(estimatedCongressionalAmount(congress(Type::purchase, std::nullopt, kTradesNow, 1000)), 0);
}

TEST(TradeRanges, KeepTradesFromTheStartDayOn) {
  struct Case {
    TradingSummaryRange range;
    int daysBack;
    int hour;
    bool inside;
  };
  // A month reaches back 30 days and a year 365, counted from midnight. From 20 June the month
  // starts on 21 May at 00:00, so that hour is inside although it is more than 30 times 24 hours
  // ago, while 20 May at 23:00 is outside.
  const std::vector<Case> cases = {
      {TradingSummaryRange::oneMonth, 30, 0, true},   // the start day itself
      {TradingSummaryRange::oneMonth, 30, 23, true},  // late on the start day
      {TradingSummaryRange::oneMonth, 31, 23, false},
      {TradingSummaryRange::oneYear, 365, 1, true},
      {TradingSummaryRange::oneYear, 366, 12, false},
      {TradingSummaryRange::all, 4000, 12, true},
  };
  const DateTimeFields today = kTradesNow.fields();
  for (const Case &c : cases) {
    // The day may drop below 1 and relies on DateTime::local() rolling into earlier months: 20 -
    // 30 = -10 in June is 21 May.
    const DateTime when = DateTime::local(today.year, today.month, today.day - c.daysBack, c.hour);
    const std::vector<CongressionalTrading> kept =
        congressionalTradesInRange({congress(Type::purchase, 1, when)}, c.range, kTradesNow);
    EXPECT_EQ(kept.size() == 1, c.inside) << c.daysBack << " days back, range " << tradingSummaryRangeQuery(c.range);
  }
}

TEST(TradeTotals, PreferTheSummaryThenZeroWhileLoadingThenLocalSums) {
  CompanyTradesState state;
  state.insiderSummaryRange = TradingSummaryRange::oneMonth;
  // The purchase of 5000 is 60 days old and falls outside the month, which leaves 1000 bought, 300
  // sold and a net of 700.
  state.insiderTrading = {insider(TransactionCode::purchase, 1000), insider(TransactionCode::sale, 300),
                          insider(TransactionCode::purchase, 5000, kTradesNow.addDays(-60))};
  EXPECT_EQ(state.insiderTotalBuying(kTradesNow), 1000);
  EXPECT_EQ(state.insiderTotalSelling(kTradesNow), 300);
  EXPECT_EQ(state.insiderNetActivity(kTradesNow), 700);
  // While the summary loads, the totals read 0 even though local trades are there to add up.
  state.isLoadingInsiderSummary = true;
  EXPECT_EQ(state.insiderTotalBuying(kTradesNow), 0);
  EXPECT_EQ(state.insiderNetActivity(kTradesNow), 0);
  // The loading flag is still set here, so a summary that is present wins over it as well as over
  // the local sums.
  state.insiderSummary = TradingSummaryData{10, 20, -10};
  EXPECT_EQ(state.insiderTotalBuying(kTradesNow), 10);
  EXPECT_EQ(state.insiderNetActivity(kTradesNow), -10);

  // The purchase counts as its midpoint, (1000 + 15000) / 2 = 8000, and the exchange goes to
  // neither side, so the net is 8000 - 500 = 7500. The insider loading flag, still set, must not
  // zero these totals.
  state.congressionalTrading = {congress(Type::purchasePartial, std::nullopt, kTradesNow, 1000, 15000), congress(Type::sale, 500),
                                congress(Type::exchange, 9999)};
  EXPECT_EQ(state.congressionalTotalBuying(kTradesNow), 8000);
  EXPECT_EQ(state.congressionalTotalSelling(kTradesNow), 500);
  EXPECT_EQ(state.congressionalNetPosition(kTradesNow), 7500);
}

TEST(TradeLists, RecentCongressionalTradesAreTheLast90DaysNewestFirst) {
  CompanyTradesState state;
  // Out of order on purpose, with 89 and 91 days on either side of the limit. The result must run
  // 2, 10, 89 days back.
  state.congressionalTrading = {congress(Type::sale, 1, kTradesNow.addDays(-10)), congress(Type::sale, 1, kTradesNow.addDays(-91)),
                                congress(Type::sale, 1, kTradesNow.addDays(-2)), congress(Type::sale, 1, kTradesNow.addDays(-89))};
  const auto recent = state.recentCongressionalTrades(kTradesNow);
  ASSERT_EQ(recent.size(), 3u);
  EXPECT_EQ(recent[0].transactionDate, kTradesNow.addDays(-2));
  EXPECT_EQ(recent[2].transactionDate, kTradesNow.addDays(-89));
}

InstitutionalHoldingV2 holding(std::int64_t shares, std::optional<double> percent, DateTime reported) {
  InstitutionalHoldingV2 h;
  h.shares = shares;
  h.percentOfShares = percent;
  h.reportDate = reported;
  return h;
}

TEST(InstitutionalHoldings, OwnershipIsTheLatestQuarterAndItsChange) {
  CompanyTradesState state;
  // No holdings means no value at all, which differs from the 0 expected at the end for a holding
  // without a percentage.
  EXPECT_FALSE(state.totalInstitutionalOwnership().has_value());
  // The same institutions file every quarter: adding the quarters up would
  // count each holding twice.
  state.institutionalHoldings = {holding(100, 5.0, DateTime::local(2026, 2, 15)), holding(50, 3.0, DateTime::local(2026, 1, 2)),
                                 holding(120, 6.0, DateTime::local(2026, 8, 14)), holding(40, 2.5, DateTime::local(2026, 9, 30))};
  // August and September share the third quarter: 6.0 + 2.5 = 8.5. January and February give 5.0 +
  // 3.0 = 8.0. No holding falls in the second quarter, so the change is taken against the latest
  // earlier quarter that has any.
  EXPECT_DOUBLE_EQ(*state.totalInstitutionalOwnership(), 8.5);
  EXPECT_DOUBLE_EQ(*institutionalOwnershipChangeOf(state.institutionalHoldings), 0.5);  // Q3 8.5 minus Q1 8.0

  // One quarter, or one holding: no change. Holdings without a percentage count 0.
  EXPECT_FALSE(institutionalOwnershipChangeOf({holding(1, 1.0, DateTime::local(2026, 4, 1)), holding(2, 2.0, DateTime::local(2026, 6, 30))}));
  EXPECT_FALSE(institutionalOwnershipChangeOf({holding(1, 1.0, DateTime::local(2026, 4, 1))}));
  state.institutionalHoldings = {holding(1, std::nullopt, DateTime::local(2026, 4, 1))};
  EXPECT_EQ(*state.totalInstitutionalOwnership(), 0);
}

TEST(InstitutionalHoldings, TopTenByShares) {
  CompanyTradesState state;
  // Added in ascending order with 1 to 12 shares, so taking the first ten would fail; the two
  // smallest must drop out.
  for (int i = 0; i < 12; ++i) state.institutionalHoldings.push_back(holding(i + 1, 1.0, kTradesNow));
  const auto top = state.topInstitutionalHoldings();
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top.front().shares, BigInt(12));
  EXPECT_EQ(top.back().shares, BigInt(3));
}

Candle candle(DateTime date, double close) {
  Candle c;
  c.date = date;
  c.close = close;
  return c;
}

TEST(PriceDominance, InterpolatesTheRatioByWholeSeconds) {
  // The series is given newest first, so the result must not depend on its order.
  const std::vector<TradingRatioPoint> series = {{DateTime::local(2026, 6, 11), 0.7}, {DateTime::local(2026, 6, 1), 0.2}};
  const std::vector<Candle> prices = {candle(DateTime::local(2026, 5, 31, 16), 9), candle(DateTime::local(2026, 6, 6, 16), 10),
                                      candle(DateTime::local(2026, 6, 11, 16), 11), candle(DateTime::local(2026, 6, 12, 16), 12)};
  const auto points = dominancePoints(prices, series);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].dominance, QStringLiteral("N/A"));  // before the series
  ASSERT_TRUE(points[1].ratio.has_value());
  // 6 June lies 5 of the 10 days between the two points: 0.2 + 0.5 * (0.7 - 0.2) = 0.45. The
  // candle's hour of 16:00 does not count, as it would push the ratio higher.
  EXPECT_NEAR(*points[1].ratio, 0.45, 1e-9);
  // The score maps the ratio from 0..1 onto -1..1: 2 * 0.45 - 1 = -0.1, and below zero means
  // sells.
  EXPECT_NEAR(*points[1].score, -0.1, 1e-9);
  EXPECT_EQ(points[1].direction, DominanceDirection::sell);
  EXPECT_EQ(points[1].dominance, QStringLiteral("More sells"));
  EXPECT_EQ(points[1].date, DateTime::local(2026, 6, 6));
  EXPECT_EQ(points[2].dominance, QStringLiteral("More buys"));  // on the last series day
  EXPECT_EQ(points[3].dominance, QStringLiteral("N/A"));        // after it
}

TEST(PriceDominance, EvenRatioGivesNoShadingAndNeighboursMerge) {
  const std::vector<TradingRatioPoint> series = {{DateTime::local(2026, 6, 1), 0.8}, {DateTime::local(2026, 6, 2), 0.8},
                                                 {DateTime::local(2026, 6, 3), 0.5}, {DateTime::local(2026, 6, 4), 0.9}};
  std::vector<Candle> prices;
  for (int d = 1; d <= 4; ++d) prices.push_back(candle(DateTime::local(2026, 6, d, 20), d));
  const auto points = dominancePoints(prices, series);
  // A ratio of 0.5 scores 0, which leans to neither side.
  EXPECT_EQ(points[2].dominance, QStringLiteral("Even"));
  const auto segments = dominanceSegments(points);
  ASSERT_EQ(segments.size(), 2u);
  // Days 1 and 2 lean the same way and merge, and the segment runs to the next point, 3 June. That
  // even day breaks the shading, so day 4 starts a second segment, which ends one day later
  // because no point follows it.
  EXPECT_EQ(segments[0], (DominanceSegment{DateTime::local(2026, 6, 1), DateTime::local(2026, 6, 3), DominanceDirection::buy}));
  EXPECT_EQ(segments[1], (DominanceSegment{DateTime::local(2026, 6, 4), DateTime::local(2026, 6, 5), DominanceDirection::buy}));

  // A single day: a point, no shading.
  EXPECT_TRUE(dominanceSegments(dominancePoints({prices.front()}, series)).empty());
}

TEST(PriceDominance, DailyPricesKeepTheLatestCandleOfADayWithinTheRange) {
  const DateTime now = DateTime::local(2026, 6, 20, 12);
  // 19 June has two candles with the later one listed first, so letting the last one read win
  // would keep the wrong close.
  const std::vector<Candle> candles = {candle(DateTime::local(2026, 6, 19, 16), 2), candle(DateTime::local(2026, 6, 19, 10), 1),
                                       candle(DateTime::local(2026, 5, 1, 16), 7), candle(DateTime::local(2026, 6, 18, 16), 3)};
  const auto all = dailyPrices(candles, TradingSummaryRange::all, now);
  ASSERT_EQ(all.size(), 3u);
  // The days come out oldest first: 1 May, 18 June, 19 June. The month range starts on 21 May and
  // so drops the first of them.
  EXPECT_EQ(all[0].close, 7);
  EXPECT_EQ(all[2].close, 2);
  EXPECT_EQ(dailyPrices(candles, TradingSummaryRange::oneMonth, now).size(), 2u);
}

}  // namespace
}  // namespace tarvolo::testing
