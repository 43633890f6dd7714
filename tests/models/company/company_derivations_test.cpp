/*
 * Checks the figures a company derives from its quote, candles and volatility data: prices, recent
 * highs, thresholds, formatted enterprise value and move percentiles. Small builders make a
 * company or candle with only the fields a case needs, and the expected numbers are worked out by
 * hand from them. The volatility tests feed percentile tables read from JSON into the same company
 * methods, then repeat the calls without data to reach the fallback estimate. The last test covers
 * how those tables are read and written.
 */
#include "models/company/company_model.h"
#include "models/company/company_volatility_data_model.h"
#include "support/model_test_support.h"

#include <limits>

namespace tarvolo {
namespace {

using testing::J;

Candle candle(DateTime date, double close, double high = 0, std::optional<double> bbUpper = std::nullopt) {
  Candle c;
  c.date = date;
  c.close = close;
  c.high = high;
  c.bbUpper = bbUpper;
  return c;
}

// The fixed time stamps matter: recentHigh counts its 14 days back from updatedAt, so the candle
// dates in these tests are chosen relative to 1 March 2024.
Company quote(std::optional<double> price, std::optional<double> bid = {}, std::optional<double> ask = {},
              std::optional<double> mid = {}) {
  Company c = Company::create("T", "T", "T", DateTime::utc(2024, 3, 1), DateTime::utc(2024, 3, 1));
  c.currentPrice = price;
  c.currentBid = bid;
  c.currentAsk = ask;
  c.currentMid = mid;
  return c;
}

TEST(CompanyPrices, UnderlyingAndDisplayPrice) {
  struct Case {
    const char *name;
    Company company;
    double underlying;
    double display;
  };
  // The candles run from old to new here and from new to old in candlesOnly, so the newest must be
  // found by date and not by position. Its close of 0 still counts for the underlying price, while
  // the display price passes over it and shows 50.
  Company newestCloses0 = quote(50);
  newestCloses0.candles = std::vector<Candle>{candle(DateTime::utc(2024, 2, 1), 7), candle(DateTime::utc(2024, 2, 2), 0)};
  Company candlesOnly = quote({});
  candlesOnly.candles = std::vector<Candle>{candle(DateTime::utc(2024, 2, 2), 8), candle(DateTime::utc(2024, 2, 1), 7)};
  Company zeroCandles = quote({});
  zeroCandles.candles = std::vector<Candle>{candle(DateTime::utc(2024, 2, 2), 0)};
  Company priceField = quote({});
  priceField.price = 33;
  // The two prices rank their sources differently. With bid 9, ask 11 and mid 12, the underlying
  // price is the mean (9 + 11) / 2 = 10, but the display price is the mid of 12. The profile price
  // of 33 reaches the display price alone.
  const std::vector<Case> cases = {
      {"newest candle closing at 0", newestCloses0, 0, 50},
      {"only the ask", quote({}, {}, 10), 10, 10},
      {"bid and ask", quote({}, 9, 11), 10, 10},
      {"mid when the price is 0", quote(0, {}, {}, 12), 12, 12},
      {"mid against bid-ask mean", quote({}, 9, 11, 12), 10, 12},
      {"candles only", candlesOnly, 8, 8},
      {"candles closing at 0 only", zeroCandles, 0, 0},
      {"profile price", priceField, 0, 33},
      {"nothing", quote({}), 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.company.underlyingPrice(), c.underlying);
    EXPECT_DOUBLE_EQ(c.company.strategyPrice(), c.underlying);
    EXPECT_DOUBLE_EQ(c.company.displayPrice(), c.display);
  }
  // Candles handed to displayPrice count even though the company has none of its own.
  const std::vector<Candle> override = {candle(DateTime::utc(2024, 1, 1), 4)};
  EXPECT_DOUBLE_EQ(quote({}).displayPrice(&override), 4);
  // Among equal dates the first candle in the list counts.
  const std::vector<Candle> ties = {candle(DateTime::utc(2024, 1, 1), 4), candle(DateTime::utc(2024, 1, 1), 5)};
  EXPECT_EQ(Company::latestCandleClose(&ties), 4.0);
  EXPECT_EQ(Company::latestCandleClose(nullptr), std::nullopt);
}

TEST(CompanyPrices, RecentHighAndThresholds) {
  Company old = quote(100);
  old.fiftyTwoWeekHigh = 120;
  EXPECT_DOUBLE_EQ(old.recentHigh(), 106);  // 0.7 * 100 + 0.3 * 120
  EXPECT_DOUBLE_EQ(quote(0).recentHigh(), 0);
  Company noPrice = quote(0);
  noPrice.fiftyTwoWeekHigh = 120;
  // With no price, the blend used above would give 0.3 * 120 = 36. The expected 114 is 0.95 * 120
  // instead, so this case follows a separate rule.
  EXPECT_DOUBLE_EQ(noPrice.recentHigh(), 114);

  // Candles older than 14 days before updatedAt fall back to the 52-week rule.
  Company stale = quote({});
  stale.fiftyTwoWeekHigh = 120;
  stale.candles = std::vector<Candle>{candle(DateTime::utc(2024, 2, 1), 100, 150)};
  EXPECT_DOUBLE_EQ(stale.recentHigh(), 106);
  // The copy keeps the candle of 1 February with its high of 150. The window reaches back to 16
  // February, so the answer is the larger of 140 and 145.
  Company recent = stale;
  recent.candles->push_back(candle(DateTime::utc(2024, 2, 20), 100, 140));
  recent.candles->push_back(candle(DateTime::utc(2024, 2, 25), 100, 145));
  EXPECT_DOUBLE_EQ(recent.recentHigh(), 145);

  Company high = quote(195);
  high.candles = std::vector<Candle>{candle(DateTime::utc(2024, 2, 28), 195, 200)};
  high.candles->front().close = 195;
  // The threshold is 200 * (1 - 0.05) = 190. Lowering the close to 189 below flips the result
  // although currentPrice stays at 195, so the newest close decides.
  EXPECT_EQ(high.isAboveHighThreshold(0.05), (ThresholdCheck{true, 190}));
  high.candles->front().close = 189;
  EXPECT_EQ(high.isAboveHighThreshold(0.05), (ThresholdCheck{false, 190}));
}

TEST(CompanyPrices, BollingerThreshold) {
  struct Case {
    const char *name;
    double price;
    std::optional<double> bbUpper;
    double maxThresholdMa;
    bool passes;
    double threshold;
  };
  // The threshold is the larger of the reduced band and a floor that depends on the price. A band
  // of 110 gives 110 * 0.95 = 104.5, above the price of 100, so the check fails. A band of 100
  // gives 95, which is under the floor, so 97.8405 applies just as it does with no band. A limit
  // of 1.7 counts as 1 and brings the threshold down to 0.
  const std::vector<Case> cases = {
      {"band above the floor", 100, 110, 0.05, false, 104.5},
      {"band below the floor", 100, 100, 0.05, true, 97.8405},
      {"no band", 100, {}, 0.05, true, 97.8405},
      {"clamped to 1", 100, 110, 1.7, true, 0},
      {"zero never passes", 100, {}, 0.0, false, 100},
      {"no price", 0, 110, 0.05, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Company co = quote({});
    // The older candle carries a band of 999 as a decoy: if it were used, 999 * 0.95 would make
    // the passing 5% rows fail.
    co.candles = std::vector<Candle>{candle(DateTime::utc(2024, 2, 1), 1, 1, 999), candle(DateTime::utc(2024, 2, 28), c.price, c.price, c.bbUpper)};
    const ThresholdCheck r = co.isAboveBollingerThreshold(c.maxThresholdMa);
    EXPECT_EQ(r.isTrue, c.passes);
    EXPECT_NEAR(r.value, c.threshold, 1e-9);
  }
  EXPECT_EQ(ThresholdCheck({true, 1.5}).toJson(), J(R"({"is_true":true,"value":1.5})"));
}

TEST(CompanyPrices, FormattedEnterpriseValue) {
  // Amounts in GBX are divided by 100 and shown in pounds, so 1500000000 becomes £15.00M. A code
  // without a symbol here, such as chf, is put in front in capitals. The 512000 and the negative
  // amount are written without scaling, and a missing currency is shown as dollars.
  const std::vector<std::tuple<const char *, std::optional<QString>, std::optional<QString>>> cases = {
      {"2450000000000", std::nullopt, "$2.45T"},
      {"980500000", QString("EUR"), "€980.50M"},
      {"512000", QString("chf"), "CHF 512000"},
      {"1500000000", QString("GBX"), "£15.00M"},
      {"-7000000000", QString("USD"), "$-7000000000"},
  };
  for (const auto &[value, currency, expected] : cases) {
    Company c = quote({});
    c.enterpriseValue = BigInt::parse(value);
    c.currency = currency;
    EXPECT_EQ(c.formattedEnterpriseValue(), expected) << value;
  }
  EXPECT_EQ(quote({}).formattedEnterpriseValue(), std::nullopt);
}

CompanyVolatilityData volatility() {
  return CompanyVolatilityData::fromJson(J(R"({"ticker":"T","percentiles":{
      "price_jumps_50_positive":{"50":0.125,"60":0.25,"61":0.5},
      "price_jumps_50_negative":{"75":0.2,"85":0.3},
      "price_jumps_100_positive":{"10":0.1,"11":0.1}}})"));
}

TEST(CompanyVolatility, PercentileForMove) {
  const CompanyVolatilityData d = volatility();
  struct Case {
    std::int64_t window;
    bool up;
    double move;
    double expected;
  };
  // Moves are given in percent and the tables hold fractions. For 37.5 the value 0.375 lies
  // halfway between 0.25 at 60 and 0.5 at 61, so the result is 60 + 0.125 / 0.25 = 60.5. Where the
  // next percentile is missing, the nearest one is returned as it is.
  const std::vector<Case> cases = {
      {50, true, 37.5, 60.5},  // 60 and 61 equally near: 60 first, 61 exists
      {50, true, 12.5, 50},    // 51 missing
      {50, true, 100, 61},     // 62 missing
      {50, true, -37.5, 60.5}, // the sign of the move does not matter
      {100, false, 5, 50},     // empty table
      {100, true, 10, 10},     // equal neighbours: no division by zero
      {51, true, 10, 10},      // windows above 50 use the 100-day tables
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(d.percentileForMove(c.window, c.up, c.move), c.expected) << c.window << " " << c.up << " " << c.move;
  }
}

TEST(CompanyVolatility, ExpectedJumpAndProbabilities) {
  const CompanyVolatilityData d = volatility();
  EXPECT_DOUBLE_EQ(expectedPriceJump(80, false, &d), 0.2);  // 75 and 85 equally near: 75 first
  EXPECT_DOUBLE_EQ(expectedPriceJump(60, true, &d), 0.25);
  // Null data and data without tables must give the same estimate, which the empty object below
  // repeats.
  EXPECT_NEAR(expectedPriceJump(80, true, nullptr), 0.042, 1e-12);
  const CompanyVolatilityData empty = CompanyVolatilityData::fromJson(J("{}"));
  EXPECT_FALSE(empty.hasData());
  EXPECT_NEAR(expectedPriceJump(80, true, &empty), 0.042, 1e-12);

  Company c = quote(100);
  // The values without data agree with 0.5 * (1 - move / (10 * beta)), held at 0 from below, where
  // a missing beta counts as 1. For a move of 5 that is 0.25, and with a beta of 2 it is 0.375.
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 5), 0.25);
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 10), 0);
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 25), 0);
  c.beta = 2;
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 5), 0.375);
  // A beta of 0 or one that is no number never yields NaN.
  c.beta = 0;
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 0), 0.5);
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 5), 0);
  Company flat = quote(100);
  flat.beta = 0;
  // The target equals the price, so the move is 0 and the likelihood 0.5. The time factor for 30
  // days is 0.1, the same as for 10 days further down, which gives (1 - 0.5 * 0.1) * 100 = 95.
  EXPECT_DOUBLE_EQ(flat.movePercentile(30, nullptr, 100), 95);  // likelihood 0.5 over the shortest time
  c.beta = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(nullptr, 5), 0.25);
  c.beta = std::nullopt;
  EXPECT_DOUBLE_EQ(c.probabilityWithinMove(&d, 37.5), (100 - 60.5) / 100);

  EXPECT_DOUBLE_EQ(quote(0).movePercentile(30, &d, 150), 0);
  // A target of 137.5 against a price of 100 is a move of 37.5 percent, the same table lookup that
  // gave 60.5 above.
  EXPECT_DOUBLE_EQ(quote(100).movePercentile(30, &d, 137.5), 60.5);
  // Without data the answer stays on the percentile scale: (1 - likelihood x time) x 100.
  const double fallback = quote(100).movePercentile(365, nullptr, 105);
  EXPECT_DOUBLE_EQ(fallback, 75);  // likelihood 0.25 over a full year
  EXPECT_DOUBLE_EQ(quote(100).movePercentile(10, nullptr, 105), 100 * (1 - 0.25 * 0.1));
  // Sweeps short and long periods and targets on both sides of the price. Without a cap on the
  // time, 1000 days and a target of 101 would push the result below 0.
  for (int days : {1, 30, 200, 1000}) {
    for (double target : {50.0, 99.0, 101.0, 300.0}) {
      const double p = quote(100).movePercentile(days, nullptr, target);
      EXPECT_GE(p, 0);
      EXPECT_LE(p, 100);
    }
  }
}

TEST(CompanyVolatility, ReadsAndWritesTheBackendShape) {
  // The last "bb" entry supplies the current bands, and its "3.5" is read although it is text.
  // Percentile keys are read as whole numbers, so " 0x0A " is 10 and "5x" is dropped. The values
  // are stricter: the text "0.1" under "7" is left out.
  const auto d = CompanyVolatilityData::fromJson(J(R"({"ticker":"T","is_market_open":true,
      "bb":[{"upper":1},{"upper":2},{"upper":"3.5","middle":3,"lower":null}],
      "percentiles":{"price_jumps_50_positive":{"5x":0.1,"05":0.2," 0x0A ":0.3,"7":"0.1","5":0.25},"bb_50":{"20":1.5}}})"));
  EXPECT_EQ(d.id, "T");
  EXPECT_EQ(d.currentBollingerUpper, 3.5);
  EXPECT_EQ(d.currentBollingerMiddle, 3.0);
  EXPECT_EQ(d.currentBollingerLower, std::nullopt);
  EXPECT_EQ(d.isMarketOpen, true);
  // "05" and "5" name the same percentile: the later value, the first position.
  EXPECT_EQ(d.priceJumps50Positive.entries, (std::vector<std::pair<std::int64_t, double>>{{5, 0.25}, {10, 0.3}}));
  EXPECT_EQ(d.bb50.at(20), 1.5);

  const Json j = d.toJson();
  std::vector<std::string> keys;
  for (const auto &[k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "createdAt", "updatedAt", "ticker", "percentiles", "currentBollingerUpper",
                                            "currentBollingerMiddle", "currentBollingerLower", "isMarketOpen"}));
  EXPECT_EQ(j["percentiles"]["price_jumps_50_positive"], J(R"({"5":0.25,"10":0.3})"));
  // Six tables are written although the input named two, so empty ones appear as well.
  EXPECT_EQ(j["percentiles"].size(), 6u);
  const auto back = CompanyVolatilityData::fromJson(j);
  EXPECT_EQ(back.priceJumps50Positive, d.priceJumps50Positive);
  EXPECT_EQ(back.currentBollingerUpper, std::nullopt);  // the reader looks under "bb"

  EXPECT_EQ(CompanyVolatilityData::fromJson(J(R"({"bb":[]})")).currentBollingerUpper, std::nullopt);
  // A container or member of the wrong kind throws, unlike a bad entry inside a percentile table,
  // which is skipped. An empty "bb" list is still valid, as the line above shows.
  for (const char *bad : {R"({"bb":{}})", R"({"bb":[1]})", R"({"percentiles":[]})", R"({"ticker":5})",
                          R"({"is_market_open":"yes"})", R"({"percentiles":{"bb_100":[1]}})"}) {
    EXPECT_THROW(CompanyVolatilityData::fromJson(J(bad)), JsonTypeError) << bad;
  }
}

}  // namespace
}  // namespace tarvolo
