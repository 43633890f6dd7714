/*
 * Reads analyst coverage, estimates, rating trends, DCF analyses and DCF sensitivity grids from
 * JSON and checks members, fallbacks and failures. Coverage, estimates and DCF analyses are also
 * written with toJson and read back, which needs the reader to accept the key names and the number
 * texts the writer chooses. Rating trends turn period texts into dates with the help of their
 * interval. The sensitivity grid is a flat list whose cells are found by row and column through
 * the lengths of the rate lists.
 */
#include "models/actors/analyst_coverage_model.h"
#include "models/actors/analyst_estimate_model.h"
#include "models/actors/analyst_rating_trend_model.h"
#include "models/actors/dcf_analysis_model.h"
#include "models/actors/dcf_sensitivity_model.h"
#include "support/trade_test_support.h"

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::ReadCase;

TEST(AnalystCoverageReader, MembersAndFailures) {
  using C = ReadCase<AnalystCoverage>;
  // When a member has two keys, the first one that is present and not null wins. A null is passed
  // over, so a null previousPriceTarget lets previousTarget supply 120.
  const std::vector<C> cases = {
      {"defaults", "{}",
       [](const AnalystCoverage &c) {
         // Rating always has a value and defaults to hold, while an absent previousRating stays
         // empty.
         EXPECT_EQ(c.rating, AnalystRating::hold);
         EXPECT_EQ(c.analystCompany, "Unknown");
         EXPECT_EQ(c.analystName, "Unknown");
         EXPECT_FALSE(c.previousRating);
       }},
      {"exact rating names", R"({"rating":"strongBuy","previousRating":"STRONG_BUY"})",
       [](const AnalystCoverage &c) {
         // Rating names are compared exactly. "STRONG_BUY" is no name, yet it is present, so
         // previousRating becomes hold and not empty.
         EXPECT_EQ(c.rating, AnalystRating::strongBuy);
         EXPECT_EQ(c.previousRating, AnalystRating::hold);
       }},
      {"BUY is no name", R"({"rating":"BUY"})", [](const AnalystCoverage &c) { EXPECT_EQ(c.rating, AnalystRating::hold); }},
      {"analystFirm wins", R"({"analystFirm":"A","analystCompany":"B","publishDate":"2024-02-01","date":"2023-01-01"})",
       [](const AnalystCoverage &c) {
         // AnalystFirm is preferred to analystCompany and publishDate to date, whatever the other
         // key holds.
         EXPECT_EQ(c.analystCompany, "A");
         EXPECT_EQ(c.date, DateTime::local(2024, 2, 1));
       }},
      {"a null firm falls back", R"({"analystFirm":null,"analystCompany":"B","rationale":5,"notes":"n"})",
       [](const AnalystCoverage &c) {
         // The null firm is skipped, and rationale is preferred to notes. The number 5 is accepted
         // there and kept as the text "5".
         EXPECT_EQ(c.analystCompany, "B");
         EXPECT_EQ(c.notes, "5");
       }},
      {"previousTarget when previousPriceTarget is null", R"({"previousPriceTarget":null,"previousTarget":120})",
       [](const AnalystCoverage &c) { EXPECT_EQ(c.previousPriceTarget, 120.0); }},
      {"priceTarget as text", R"({"priceTarget":"150"})", {}, "priceTarget"},
      {"rating as a number", R"({"rating":1})", {}, "rating"},
      {"currency as a number", R"({"currency":840})", {}, "currency"},
  };
  testing::runReadCases<AnalystCoverage>(cases, [](const Json &j) { return AnalystCoverage::fromJson(j); });

  // The input uses the alternative keys analystFirm, rationale and previousTarget. The writer puts
  // those values under analystCompany, notes and previousPriceTarget, so reading the output back
  // exercises the other key of each pair.
  const AnalystCoverage c = AnalystCoverage::fromJson(J(R"({"id":"c","analystFirm":"A","rationale":"r","previousTarget":9})"));
  const Json out = c.toJson();
  EXPECT_EQ(keysOf(out), (std::vector<std::string>{"id", "createdAt", "updatedAt", "companyId", "ticker", "date", "analystName",
                                                   "analystCompany", "rating", "previousRating", "priceTarget",
                                                   "previousPriceTarget", "currency", "notes"}));
  // The default rating is written like a given one, so the output does not show that it was
  // absent.
  EXPECT_EQ(out["rating"], "hold");
  EXPECT_EQ(AnalystCoverage::fromJson(out), c);
}

TEST(AnalystEstimateReader, MembersAndFailures) {
  // The rows change or remove one part of this base, because an estimate without its fiscalPeriod
  // does not read at all.
  const Json base = J(R"({"id":"e","ticker":"AAPL","fiscalPeriod":"Q1","fiscalYear":2024})");
  using C = ReadCase<AnalystEstimate>;
  const std::vector<C> cases = {
      {"lenient amounts", testing::patched(base, J(R"({"revenueEstimated":"1.5e9","epsActual":"n/a","epsAnalystCount":12})")).dump(),
       [](const AnalystEstimate &e) {
         // Amounts may be text, even with an exponent, and unreadable text leaves them empty.
         // Analyst counts and fiscalYear must be JSON integers: "12" as a count or 2024.0 as a
         // year fails the read.
         EXPECT_EQ(e.revenueEstimated, 1.5e9);
         EXPECT_FALSE(e.epsActual);
         EXPECT_EQ(e.epsAnalystCount, 12);
       }},
      {"fiscalYear as a real", testing::patched(base, J(R"({"fiscalYear":2024.0})")).dump(), {}, "fiscalYear"},
      {"fiscalPeriod missing", testing::patched(base, {}, {"fiscalPeriod"}).dump(), {}, "fiscalPeriod"},
      {"analyst count as text", testing::patched(base, J(R"({"revenueAnalystCount":"12"})")).dump(), {}, "revenueAnalystCount"},
  };
  testing::runReadCases<AnalystEstimate>(cases, [](const Json &j) { return AnalystEstimate::fromJson(j); });
  const AnalystEstimate e = AnalystEstimate::fromJson(testing::patched(base, J(R"({"epsHigh":2})")));
  const Json out = e.toJson();
  // Pins the number of keys, the place where the estimates start and the last key. A swap among
  // the other keys would not be noticed here.
  EXPECT_EQ(out.size(), 29u);
  EXPECT_EQ(keysOf(out)[6], "fiscalYear");
  EXPECT_EQ(keysOf(out)[7], "revenueEstimated");
  EXPECT_EQ(keysOf(out).back(), "epsSurprisePercent");
  EXPECT_EQ(AnalystEstimate::fromJson(out), e);
}

TEST(AnalystRatingTrend, Periods) {
  // The same period text can mean different dates under different intervals, so each row gives
  // both. An empty expected value means that the period does not read.
  struct Case {
    const char *period;
    const char *interval;
    std::optional<DateTime> expected;
  };
  // Week 1 of 2024 starts on Monday 1 January, so W10 is 9 * 7 = 63 days later, 4 March. Under
  // "week" a text without a W is still read as year and month. Under "month" the day is dropped,
  // 2024-03-15 giving 1 March, and month 13 carries into January 2025. Without dashes the text is
  // read as a full date and keeps its day, so "20240315" gives 15 March.
  const std::vector<Case> cases = {
      {"2024-W01", "week", DateTime::local(2024, 1, 1)},
      {"2024-W10", "week", DateTime::local(2024, 3, 4)},
      {"2024-W01-W02", "week", {}},
      {"2024-Wxx", "week", {}},
      {"2024-10", "week", DateTime::local(2024, 10, 1)},
      {"2024-03", "month", DateTime::local(2024, 3, 1)},
      {"2024-03-15", "month", DateTime::local(2024, 3, 1)},
      {"2024-03-15T10:00:00", "month", DateTime::local(2024, 3, 1)},
      {"2024-13", "month", DateTime::local(2025, 1, 1)},
      {"2024-W05", "month", {}},
      {"20240315", "month", DateTime::local(2024, 3, 15)},
      {"", "month", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.period) + " / " + c.interval);
    EXPECT_EQ(AnalystRatingTrendEntry::periodFromText(QString::fromLatin1(c.period), QString::fromLatin1(c.interval)), c.expected);
  }
}

TEST(AnalystRatingTrend, Series) {
  // The number 1 in the series is no object and is skipped, so three elements give two entries and
  // the later ones move up.
  const AnalystRatingTrend t = AnalystRatingTrend::fromJson(
      J(R"({"interval":"week","series":[1,{"period":"2024-W02","upgrades":3,"downgrades":2.0},{"upgrades":"4"}]})"));
  ASSERT_EQ(t.series.size(), 2u);
  EXPECT_EQ(t.series[0].period, DateTime::local(2024, 1, 8));
  EXPECT_EQ(t.series[0].upgrades, 3);
  // A count that is no JSON integer reads as 0 without failing: here the real 2.0, and in the next
  // entry the text "4".
  EXPECT_EQ(t.series[0].downgrades, 0);
  EXPECT_EQ(t.series[1].upgrades, 0);
  // A missing period stays empty; it does not default to the current date.
  EXPECT_FALSE(t.series[1].period);
  // Without an interval the periods are months.
  EXPECT_EQ(AnalystRatingTrend::fromJson(J(R"({"series":[{"period":"2024-02"}]})")).series[0].period, DateTime::local(2024, 2, 1));
  // A missing series is an empty trend, but a series that is not a list throws.
  EXPECT_TRUE(AnalystRatingTrend::fromJson(J("{}")).series.empty());
  EXPECT_THROW(AnalystRatingTrend::fromJson(J(R"({"series":{}})")), JsonTypeError);
}

TEST(DCFAnalysisReader, MembersAndFailures) {
  // Lower bound for the analysis date, which is the time of reading when the JSON has none.
  const DateTime before = DateTime::now();
  using C = ReadCase<DCFAnalysis>;
  const std::vector<C> cases = {
      {"empty object", "{}",
       [before](const DCFAnalysis &d) {
         EXPECT_EQ(d.id, "");
         EXPECT_EQ(d.ticker, "");
         EXPECT_EQ(d.dcfValue, 0.0);
         EXPECT_EQ(d.recommendation, "HOLD");
         EXPECT_TRUE(testing::takenDuring(d.date, before, DateTime::now()));
       }},
      {"large amounts as text", R"({"enterpriseValue":"2.5e12","terminalValue":"n/a","dcfValue":150})",
       [](const DCFAnalysis &d) {
         // Large amounts take text and become empty when it is unreadable, but dcfValue and wacc
         // must be JSON numbers, so text there fails the read.
         EXPECT_EQ(d.enterpriseValue, 2.5e12);
         EXPECT_FALSE(d.terminalValue);
         // Written as text in plain digits, without the exponent of the input. DcfValue stays a
         // JSON number, so the two kinds of amount differ in the output as well.
         EXPECT_EQ(d.toJson()["enterpriseValue"], "2500000000000.0");
         EXPECT_EQ(d.toJson()["dcfValue"], 150.0);
       }},
      {"dcfValue as text", R"({"dcfValue":"123.4"})", {}, "dcfValue"},
      {"wacc as text", R"({"wacc":"0.09"})", {}, "wacc"},
      {"assumptions not an object", R"({"assumptions":[1]})", {}, "assumptions"},
      {"recommendation as a number", R"({"recommendation":1})", {}, "recommendation"},
  };
  testing::runReadCases<DCFAnalysis>(cases, [](const Json &j) { return DCFAnalysis::fromJson(j); });
  // SharesOutstanding comes in as an integer and goes out as the text "15000.0", so the round trip
  // below holds only while the reader accepts text for it.
  const DCFAnalysis d = DCFAnalysis::fromJson(J(R"({"id":"d","sharesOutstanding":15000,"assumptions":{"years":5}})"));
  const Json out = d.toJson();
  EXPECT_EQ(out["sharesOutstanding"], "15000.0");
  // Assumptions have to be an object, and its content passes through unchanged.
  EXPECT_EQ(out["assumptions"], J(R"({"years":5})"));
  EXPECT_EQ(keysOf(out).size(), 20u);
  EXPECT_EQ(DCFAnalysis::fromJson(out), d);
}

TEST(DcfSensitivityReader, RatesAndGrid) {
  // Unreadable rates and unreadable cells are treated differently. The rate "n/a" becomes 0.0 and
  // keeps its place, so the rows stay aligned. The number 2 in the grid is dropped, so the two
  // cells after it move forward by one. The odd values of base and steps do not fail the read.
  const DcfSensitivity s = DcfSensitivity::fromJson(J(R"({"ticker":"A","base":"x","steps":1.5,
      "discountRates":[0.08,"0.09","n/a"],"growthRates":[0.02,0.025,0.03],
      "grid":[{"impliedUpside":12.5},{"impliedUpside":"3"},2,{"impliedUpside":null},{}]})"));
  EXPECT_EQ(s.discountRates, (std::vector<double>{0.08, 0.09, 0.0}));
  ASSERT_EQ(s.grid.size(), 4u);
  EXPECT_EQ(s.grid[1].impliedUpside, 3.0);
  // A cell's position is row * number of growth rates + column. With three growth rates, (1, 0) is
  // position 3, which after the drop holds the empty object: a cell without an upside, not a
  // missing cell. (0, 3) would also give 3, so the column has to be checked against the growth
  // rates before the position is used.
  ASSERT_NE(s.cellAt(0, 0), nullptr);
  EXPECT_EQ(s.cellAt(0, 0)->impliedUpside, 12.5);
  EXPECT_NE(s.cellAt(1, 0), nullptr);  // position 3
  EXPECT_FALSE(s.cellAt(1, 0)->impliedUpside);
  EXPECT_EQ(s.cellAt(1, 1), nullptr);  // positions 4 to 8 have no cell
  EXPECT_EQ(s.cellAt(2, 2), nullptr);
  EXPECT_EQ(s.cellAt(0, 3), nullptr);  // beyond the growth rates
  EXPECT_THROW(DcfSensitivity::fromJson(J(R"({"grid":{}})")), JsonTypeError);
  EXPECT_THROW(DcfSensitivity::fromJson(J(R"({"growthRates":"0.02"})")), JsonTypeError);
  // Nothing is filled in from the clock: an empty object equals a default-built value.
  EXPECT_EQ(DcfSensitivity::fromJson(J("{}")), DcfSensitivity{});
}

}  // namespace
}  // namespace tarvolo
