/*
 * Checks the generators of trades, insider and congressional activity, analyst data and posts. The
 * generators take a seed and a fixed time and return typed records, which are sent through their
 * JSON writer and reader and must come back equal. Summary documents such as profiles and trends
 * are built from those same records, so the tests count and add the records themselves and compare
 * the totals. The trade checks also fix the units: figures are per share, and expected moves are
 * price levels.
 */
#include "generators/activity_generators.h"
#include "generators/known_companies.h"
#include "generators/trade_generators.h"
#include "models/actors/analyst_rating_trend_model.h"
#include "models/actors/dcf_sensitivity_model.h"
#include "models/actors/trade_actor_profile_model.h"
#include "models/actors/trading_activity_model.h"
#include "support/trade_test_support.h"

#include <set>

namespace tarvolo {
namespace {

using namespace tarvolo::demo;

// Fixed, because the trend and window tests expect particular dates counted back from it. The last
// argument gives it a part finer than a second.
const DateTime kNow = DateTime::utc(2024, 5, 1, 12, 30, 0, 250);

// Every generated record is written with its writer and must read back as
// itself: the demo backend then sends exactly what the app reads.
template <class R>
void expectRoundTrip(const std::vector<R> &records) {
  // An empty list would pass without a single comparison. The ASSERT ends this helper but not the
  // test that called it.
  ASSERT_FALSE(records.empty());
  for (const R &r : records) {
    const Json json = r.toJson();
    const R back = R::fromJson(Json::parse(json.dump()));
    EXPECT_TRUE(back == r) << "written: " << json.dump() << "\nread back and rewritten: " << back.toJson().dump();
  }
}

TEST(TradeGenerators, RecordsReadBackAsWritten) {
  // Kept in a variable because the shared trades are generated from them and the checks at the end
  // look at them again.
  const std::vector<Trade> trades = generateTrades(7, "u1", {"AAPL", "MSFT"}, 40, kNow);
  expectRoundTrip(trades);
  expectRoundTrip(generateInsiderTrades(7, "AAPL", 20, kNow));
  expectRoundTrip(generateCongressionalTrades(7, "", 20, kNow));
  expectRoundTrip(generateMajorShareholders(7, "AAPL", 10, kNow));
  expectRoundTrip(generateInstitutionalHoldings(7, "AAPL", 10, kNow));
  expectRoundTrip(generateAnalystCoverage(7, "AAPL", 10, kNow));
  expectRoundTrip(generateAnalystEstimates(7, "AAPL", 8, kNow));
  expectRoundTrip(std::vector<DCFAnalysis>{generateDcfAnalysis(7, "AAPL", kNow)});
  expectRoundTrip(generatePosts(7, 6, kNow));
  expectRoundTrip(generateSharedTrades(7, trades, kNow));
  expectRoundTrip(generateTradeLog(7, "u1", {}, 12, kNow));
  expectRoundTrip(generateCorrelations(7, "AAPL", 8, kNow));
  expectRoundTrip(generateFollows(7, "u1", {"u2", "u3"}, kNow));

  // The trades cover every shape and both open and closed positions.
  std::set<TradeType> types;
  std::set<TradeStatus> statuses;
  for (const Trade &t : trades) {
    types.insert(t.type);
    statuses.insert(t.status);
    // The stored rating must equal the points of the best rating, worked out again from the trade
    // that holds it.
    EXPECT_EQ(t.tradeRating, t.getBestTradeRating().points);
    for (const TradeLegV2 &leg : t.legs) {
      // A leg with an option type must carry its contract; a leg without one is not checked.
      if (leg.optionType) {
        ASSERT_TRUE(leg.option);
      }
    }
  }
  EXPECT_EQ(types.size(), 3u);
  EXPECT_TRUE(statuses.count(TradeStatus::OPEN));
  EXPECT_TRUE(statuses.count(TradeStatus::CLOSED));
}

// A trade holds its figures per share and its expected move as the prices
// the move reaches; on a well-known company it is priced near the company.
TEST(TradeGenerators, TradesArePricedNearTheirCompanyAndHoldPerShareFigures) {
  // Dereferenced without a check, so this test needs AAPL to stay in the list of known companies.
  const double apple = *knownCompanyPrice(QStringLiteral("AAPL"));
  for (const Trade &t : generateTrades(7, "u1", {"AAPL"}, 40, kNow)) {
    SCOPED_TRACE(t.id.toStdString());
    ASSERT_TRUE(t.underlyingPriceAtEntry.has_value());
    const double price = *t.underlyingPriceAtEntry;
    EXPECT_DOUBLE_EQ(price, apple);
    if (t.expectedMoveUp && t.expectedMoveDown) {
      // At a price of 100 the upper level must lie between 100 and 120 and the lower between 80
      // and 100. A move stored as a distance, such as 5 instead of 105, would fail.
      EXPECT_GT(*t.expectedMoveUp, price);
      EXPECT_LT(*t.expectedMoveDown, price);
      EXPECT_GT(*t.expectedMoveDown, price * 0.8);
      EXPECT_LT(*t.expectedMoveUp, price * 1.2);
    }
    // Per share: at most the width between strikes, far below the price.
    if (t.maxProfit) {
      // At a price of 100 the limit is 50: a profit of 3 per share passes, while the 300 of a
      // contract on 100 shares does not.
      EXPECT_LT(*t.maxProfit, price * 0.5);
    }
    if (t.maxLoss) {
      EXPECT_LT(*t.maxLoss, price * 0.5);
    }
    if (t.maxProfit && t.maxLoss && t.type == TradeType::MULTI_LEG && t.legs.size() == 2) {
      const double width = std::abs(*t.legs[0].strike - *t.legs[1].strike);
      // In a spread of two strikes, one side's gain and loss share the width: strikes 100 and 105
      // with a credit of 1.50 give a profit of 1.50 and a loss of 3.50, together 5. The tolerance
      // allows both figures to be rounded to the cent.
      EXPECT_NEAR(*t.maxProfit + *t.maxLoss, width, 0.011);
    }
  }
}

TEST(TradeGenerators, SameSeedSameData) {
  EXPECT_EQ(toJsonList(generateTrades(3, "u1", {}, 10, kNow)), toJsonList(generateTrades(3, "u1", {}, 10, kNow)));
  // Without this line a generator that ignored its seed would pass the test.
  EXPECT_NE(toJsonList(generateTrades(3, "u1", {}, 10, kNow)), toJsonList(generateTrades(4, "u1", {}, 10, kNow)));
  EXPECT_EQ(toJsonList(generatePosts(3, 5, kNow)), toJsonList(generatePosts(3, 5, kNow)));
  EXPECT_EQ(generateAnalystRatingTrend(3, "AAPL", 12, kNow), generateAnalystRatingTrend(3, "AAPL", 12, kNow));
}

TEST(TradeGenerators, TrendAndSensitivityObjectsReadBack) {
  const AnalystRatingTrend trend = AnalystRatingTrend::fromJson(generateAnalystRatingTrend(3, "AAPL", 12, kNow));
  ASSERT_EQ(trend.series.size(), 12u);
  // Twelve months counting the current one: June 2023 to May 2024, each dated on its first day in
  // local time.
  EXPECT_EQ(trend.series.back().period, DateTime::local(2024, 5, 1));
  EXPECT_EQ(trend.series.front().period, DateTime::local(2023, 6, 1));

  const DCFAnalysis dcf = generateDcfAnalysis(3, "AAPL", kNow);
  const DcfSensitivity s = DcfSensitivity::fromJson(generateDcfSensitivity(dcf, 2));
  // Two steps to either side of the centre give 2 * 2 + 1 = 5 rates on each axis and 25 cells,
  // with the centre at (2, 2).
  EXPECT_EQ(s.discountRates.size(), 5u);
  EXPECT_EQ(s.growthRates.size(), 5u);
  ASSERT_EQ(s.grid.size(), 25u);
  // The centre cell is the analysis itself.
  ASSERT_NE(s.cellAt(2, 2), nullptr);
  EXPECT_NEAR(*s.cellAt(2, 2)->impliedUpside, *dcf.upsidePercent, 0.01);
}

// The read-only documents (profiles, trends, ratio series, summaries) read
// with their readers into figures that agree with the trades they came from.
TEST(TradeGenerators, ActorDocumentsAgreeWithTheirTrades) {
  const std::vector<InsiderTrading> insider = generateInsiderTrades(5, "AAPL", 30, kNow);
  int purchases = 0, sales = 0;
  double bought = 0, sold = 0;
  for (const InsiderTrading &t : insider) {
    // The comma keeps count and sum under the same condition. Trades with other transaction codes
    // enter neither the counts nor the sums.
    if (t.transactionCode == TransactionCode::purchase) ++purchases, bought += *t.value;
    if (t.transactionCode == TransactionCode::sale) ++sales, sold += *t.value;
  }
  const TradeActorProfile profile = TradeActorProfile::fromJson(insiderActorProfile(insider));
  EXPECT_EQ(profile.summary.totalBuys, purchases);
  EXPECT_EQ(profile.summary.totalSells, sales);
  // The trades are all in one company, so they must merge into a single holding.
  ASSERT_EQ(profile.holdings.size(), 1u);
  EXPECT_EQ(profile.holdings.front().ticker, "AAPL");

  const InsiderTrend trend = InsiderTrend::fromJson(insiderTrend("AAPL", insider, 30, kNow));
  std::int64_t buys = 0, sells = 0;
  for (const InsiderTrendEntry &e : trend.series) {
    buys += e.buys;
    sells += e.sells;
    EXPECT_TRUE(e.date);
  }
  // The periods must add up to the full counts: a trade lost between two periods, or counted in
  // both, would show here.
  EXPECT_EQ(buys, purchases);
  EXPECT_EQ(sells, sales);
  ASSERT_TRUE(trend.buySellRatio);
  // The ratio compares numbers of trades, not their value: 6 purchases and 4 sales give 1.5. It
  // needs a seed that yields at least one sale.
  EXPECT_NEAR(*trend.buySellRatio, static_cast<double>(purchases) / sales, 1e-4);

  const TradingSummaryData summary = TradingSummaryData::fromJson(tradingSummary(insider));
  EXPECT_NEAR(summary.netValue, bought - sold, 0.01);

  std::vector<CongressionalTrading> member;
  for (const CongressionalTrading &t : generateCongressionalTrades(5, "", 40, kNow)) {
    // The first trade picks the member, and later ones join by last name. The empty() test comes
    // first because front() must not be called on an empty vector.
    if (member.empty() || t.lastName == member.front().lastName) member.push_back(t);
  }
  const TradeActorProfile politician = TradeActorProfile::fromJson(congressionalActorProfile(member));
  EXPECT_EQ(politician.displayName, member.front().fullName());
  EXPECT_EQ(politician.chamber, member.front().chamber);
  EXPECT_EQ(politician.party, member.front().party);
  EXPECT_EQ(CongressionalTrend::fromJson(congressionalTrend("AAPL", member, 90, kNow)).series.empty(), member.empty());

  const Json ratios = tradingRatioSeries(5, "AAPL", 10, kNow);
  ASSERT_EQ(ratios["series"].size(), 10u);
  for (const Json &point : ratios["series"]) {
    const TradingRatioPoint p = TradingRatioPoint::fromJson(point);
    EXPECT_GE(p.ratio, 0.0);
    EXPECT_LE(p.ratio, 1.0);
  }
}

// A 90-day trend counts only the trades of those 90 days and has an entry
// for each of its periods, so its chart spans the 90 days and no more.
TEST(TradeGenerators, AWindowedTrendSpansItsWindow) {
  const std::vector<InsiderTrading> insider = generateInsiderTrades(5, "AAPL", 60, kNow);
  int inWindow = 0;
  for (const InsiderTrading &t : insider) {
    const bool recent = t.transactionDate.isAfter(kNow.addDays(-90));
    // Trades with other codes are left out because a trend entry holds just buys and sells.
    if (recent && (t.transactionCode == TransactionCode::purchase || t.transactionCode == TransactionCode::sale)) ++inWindow;
  }
  ASSERT_LT(inWindow, 60);  // the trades reach further back than the window
  const InsiderTrend trend = InsiderTrend::fromJson(insiderTrend("AAPL", insider, 15, kNow, 90));
  // 90 days in periods of 15 make 6 entries, and a period without trades still has to be there.
  ASSERT_EQ(trend.series.size(), 6u);
  std::int64_t counted = 0;
  for (const InsiderTrendEntry &e : trend.series) {
    ASSERT_TRUE(e.date);
    // An entry may be dated exactly at the start of the window, but not before it.
    EXPECT_FALSE(e.date->isBefore(kNow.addDays(-90)));
    counted += e.buys + e.sells;
  }
  EXPECT_EQ(counted, inWindow);
}

}  // namespace
}  // namespace tarvolo
