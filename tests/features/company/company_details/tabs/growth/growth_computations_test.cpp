/*
 * Checks the arithmetic behind the growth tab: the future growth service and the free functions in
 * the growth namespace. The service cases feed it estimates dated relative to a fixed moment, and
 * read back expected income, return on equity, growth rates and chart series. The others cover
 * compound and yearly growth, label and size choices for charts, price targets and earnings
 * surprises. Lists often come in an order that matters, so several cases exist to pin whether
 * position or date decides. Missing values, zeros and negative incomes appear throughout because
 * they would otherwise end in a division by zero or a NaN.
 */
#include "features/company/company_details/tabs/growth/growth_rules.h"
#include "features/company/company_details/tabs/growth/services/company_detail_tab_future_growth_service.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo::testing {
namespace {

// Estimates are dated in days from this moment, which is also passed to the service, so a window
// edge such as 730 days is hit exactly.
const DateTime kNow = DateTime::local(2025, 3, 1, 12);
CompanyDetailTabFutureGrowthService &service() { return CompanyDetailTabFutureGrowthService::instance(); }

// A negative daysAhead makes an estimate that already lies in the past.
EarningsEstimate earningsEstimate(std::int64_t daysAhead, std::optional<double> netIncome) {
  EarningsEstimate e;
  e.periodEndDate = kNow.addDays(daysAhead);
  e.netIncomeEstimateAvg = netIncome;
  return e;
}

AnalystEstimate analystEstimate(std::int64_t daysAhead, std::optional<double> netIncome, std::optional<double> revenue = std::nullopt) {
  AnalystEstimate e;
  e.reportDate = kNow.addDays(daysAhead);
  e.netIncomeEstimated = netIncome;
  e.revenueEstimated = revenue;
  return e;
}

// Lists built with this are mostly newest first, and several rules rely on that position, not on
// the date, which is often left out.
IncomeStatement statement(std::optional<double> netIncome, std::optional<double> revenue = std::nullopt,
                          std::optional<DateTime> date = std::nullopt) {
  IncomeStatement s;
  s.netIncome = netIncome;
  s.totalRevenue = revenue;
  s.date = date;
  return s;
}

TEST(FutureGrowth, ExpectedFutureIncome) {
  struct Case {
    const char *name;
    std::vector<EarningsEstimate> estimates;
    double expected;
  };
  // The target is two and a half years ahead at 5 % a year. An estimate at 365 days has 1.5 years
  // left to grow, 100 x 1.05^1.5 = 107.59; one at 730 days has half a year left. Beyond the target
  // nothing is discounted back, so 1095 and 1300 days return the amount as it is.
  const Case cases[] = {
      {"one year ahead grows for one and a half years", {earningsEstimate(365, 100)}, 100 * std::pow(1.05, 1.5)},
      {"far ahead is used unchanged", {earningsEstimate(1300, 100)}, 100},
      {"the first in the window wins", {earningsEstimate(900, 50), earningsEstimate(800, 70)}, 50},
      // The window's ends are outside it: both fall back to the latest future estimate.
      {"exactly 730 days", {earningsEstimate(730, 40)}, 40 * std::pow(1.05, 0.5)},
      {"exactly 1095 days", {earningsEstimate(1095, 40)}, 40},
      {"past estimates only", {earningsEstimate(-10, 40)}, 0},
      {"none", {}, 0},
  };
  for (const Case &c : cases) EXPECT_NEAR(service().expectedFutureIncome(c.estimates, kNow), c.expected, 1e-9) << c.name;
  EXPECT_NEAR(service().expectedFutureIncome({earningsEstimate(365, 100)}, kNow), 107.59, 0.005);
}

TEST(FutureGrowth, AnalystIncomeTakesTheLastInTheWindow) {
  // 800 and 900 days are both inside the window and the later entry in the list wins, giving 2.
  // This differs from expectedFutureIncome, which takes the first. The entry at 100 days is
  // outside.
  EXPECT_EQ(service().analystIncomeTwoToThreeYears({analystEstimate(800, 1), analystEstimate(900, 2), analystEstimate(100, 3)}, kNow), 2);
  // Day 730 itself is outside the window and day 731 is inside, as the next line shows. No match
  // gives 0.
  EXPECT_EQ(service().analystIncomeTwoToThreeYears({analystEstimate(730, 1)}, kNow), 0);
  EXPECT_TRUE(service().hasAnalystIncomeTwoToThreeYears({analystEstimate(731, 1)}, kNow));
  // An estimate in the window without an income does not count, which lets a caller tell "no
  // figure" from the 0 returned above.
  EXPECT_FALSE(service().hasAnalystIncomeTwoToThreeYears({analystEstimate(731, std::nullopt)}, kNow));
}

TEST(FutureGrowth, FutureRoeWithoutCompetitorsOrBalanceSheets) {
  // The first five entries are averaged and the empty one is skipped: (8 + 12 + 10 + 10) / 4 = 10.
  // The 1000 in sixth place would distort the result if it were taken in.
  const std::vector<IncomeStatement> statements = {statement(8), statement(12), statement(std::nullopt), statement(10), statement(10),
                                                   statement(1000)};
  BalanceSheet sheet;
  sheet.totalAssets = 300;
  sheet.totalLiabilities = 100;
  // The only estimate lies five days in the past, so it is not used and the company's income comes
  // from the statements' average instead.
  const FutureRoe roe = service().futureRoe(&sheet, {}, {earningsEstimate(-5, 50)}, statements, std::nullopt, std::nullopt,
                                            std::nullopt, kNow);
  // The average of 10 grows for two and a half years, at 7 % for the company and 8 % for the
  // industry, so the company reaches about 11.84.
  EXPECT_NEAR(roe.expectedIncome.company, 10 * std::pow(1.07, 2.5), 1e-9);
  EXPECT_NEAR(roe.expectedIncome.industry, 10 * std::pow(1.08, 2.5), 1e-9);
  // Parties without equity borrow the company's.
  EXPECT_DOUBLE_EQ(roe.shareholdersEquity.market, 200);
  // Equity is 300 - 100 = 200, so the return is about 11.84 x 100 / 200 = 5.92 %.
  EXPECT_NEAR(roe.roe.company, 10 * std::pow(1.07, 2.5) * 100 / 200, 1e-9);

  // Without a balance sheet there is no equity to divide by; each return becomes 0 instead of
  // infinite.
  const FutureRoe none = service().futureRoe(nullptr, {}, {}, statements, std::nullopt, std::nullopt, std::nullopt, kNow);
  EXPECT_EQ(none.roe, (PartyValues{0, 0, 0, 0}));
  const FutureRoe analysts = service().futureRoeFromAnalystEstimates(nullptr, {analystEstimate(800, 5)}, std::nullopt, std::nullopt,
                                                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, kNow);
  EXPECT_EQ(analysts.roe, (PartyValues{0, 0, 0, 0}));
  // The income estimate is still passed through even though no return can be made from it.
  EXPECT_EQ(analysts.expectedIncome.company, 5);
}

TEST(FutureGrowth, FutureRoeCompetitorGrowthNeverGoesThroughANegativePower) {
  // A competitor whose income collapsed below zero: growth below -100 %.
  const CompetitorStatements competitors = {{QStringLiteral("RIV"), {statement(-50), statement(100)}}};
  const FutureRoe roe = service().futureRoe(nullptr, competitors, {}, {statement(10)}, std::nullopt, std::nullopt, std::nullopt, kNow);
  EXPECT_TRUE(std::isfinite(roe.expectedIncome.industry));
  EXPECT_TRUE(std::isfinite(roe.expectedIncome.sector));
  EXPECT_TRUE(std::isfinite(roe.expectedIncome.company));
}

TEST(FutureGrowth, ExpectedGrowthIsAlwaysAGrowthRate) {
  // With no input at all the last of the four values still falls back to a fixed rate, 5 for
  // earnings and 7 for revenue, while the others stay 0.
  const ExpectedGrowth empty = service().expectedGrowth({}, {}, {}, {}, std::nullopt, std::nullopt, std::nullopt, kNow);
  EXPECT_EQ(empty.earnings, (PartyValues{0, 0, 0, 5}));
  EXPECT_EQ(empty.revenue, (PartyValues{0, 0, 0, 7}));

  // The market's estimates ahead grow from 100 to 130: 30 %, a rate like the
  // others, not a sum of amounts.
  const std::vector<AnalystEstimate> market = {analystEstimate(400, 130, 1300), analystEstimate(40, 100, 1000)};
  const CompetitorStatements competitors = {{QStringLiteral("ONE"), {statement(120, 240, DateTime::local(2024, 1, 1))}},
                                            {QStringLiteral("TWO"), {statement(110, 200, DateTime::local(2024, 1, 1)),
                                                                     statement(100, 160, DateTime::local(2023, 1, 1))}}};
  // The market estimates are listed with the later date first, so the 30 % comes out only if
  // dates, not positions, decide which is the start.
  const ExpectedGrowth g = service().expectedGrowth({}, competitors, {}, {}, std::nullopt, market, std::nullopt, kNow);
  EXPECT_NEAR(g.earnings.market, 30, 1e-9);
  EXPECT_NEAR(g.revenue.market, 30, 1e-9);
  // A competitor with one statement is ignored; TWO gives 10 % and 25 %.
  EXPECT_NEAR(g.earnings.industry, 10, 1e-9);
  // The sector is expected at 9 where the industry has 10, so this pins it at nine tenths of the
  // industry's rate.
  EXPECT_NEAR(g.earnings.sector, 9, 1e-9);
  EXPECT_NEAR(g.revenue.industry, 25, 1e-9);
}

TEST(FutureGrowth, SeriesSkipPastEstimatesAndSortByDate) {
  EarningsEstimate past = earningsEstimate(-40, 5);
  EarningsEstimate ahead = earningsEstimate(40, 7);
  // Only the average and the high are set, so this estimate can give two points and not three.
  ahead.epsEstimateAvg = 1.5;
  ahead.epsEstimateHigh = 2;
  IncomeStatement s = statement(3, 30, DateTime::local(2024, 6, 15));
  s.eps = 0.5;
  const LinePoints eps = service().epsSeries({past, ahead}, {s}, kNow);
  // One point from the statement and two from the estimate ahead; the past estimate adds none.
  ASSERT_EQ(eps.size(), 3u);
  EXPECT_EQ(eps[0].name, QStringLiteral("eps"));
  // Points are moved to the first of their month: 15 June is plotted at 1 June.
  EXPECT_EQ(eps[0].dateTime(), DateTime::local(2024, 6, 1));
  EXPECT_EQ(eps[1].name, QStringLiteral("estimatedEps"));
  EXPECT_TRUE(service().revenueEarningsSeries({}, {}, kNow).empty());
  const LinePoints fromAnalysts = service().revenueEarningsSeriesFromAnalystEstimates({analystEstimate(-400, 9, 90)}, {}, kNow);
  // Here an estimate dated 400 days ago is kept: its revenue and its income become two points, and
  // the first is named as an actual revenue.
  ASSERT_EQ(fromAnalysts.size(), 2u);
  EXPECT_EQ(fromAnalysts[0].name, QStringLiteral("revenue"));
}

TEST(GrowthRates, CompoundGrowthRate) {
  struct Case {
    std::vector<std::optional<double>> values;
    std::optional<double> rate;
  };
  // Values are newest first and zeros and gaps are removed before the periods are counted. 120, 0,
  // 100, 80 becomes three values over two periods: the square root of 120 / 80, less 1, is 22.47
  // %. A negative end is accepted for a single period, -50 / 100 - 1 = -150 %, but over two
  // periods the root would not be real, so there is no rate.
  const Case cases[] = {
      {{120, 0, 100, 80}, (std::sqrt(120.0 / 80.0) - 1) * 100},
      {{-50, 100}, -150},
      {{100, 100}, 0},
      {{100}, std::nullopt},
      {{0, std::nullopt, 0}, std::nullopt},
      {{100, 50, -20}, std::nullopt},
      {{-50, 20, 100}, std::nullopt},
  };
  for (const Case &c : cases) {
    const std::optional<double> got = growth::calculateGrowthRate(c.values);
    // Stops the test on a mismatch, so that neither optional is dereferenced while empty.
    ASSERT_EQ(got.has_value(), c.rate.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.rate, 1e-9);
    }
  }
  EXPECT_NEAR(*growth::calculateGrowthRate({120, 0, 100, 80}), 22.47, 0.005);
}

TEST(GrowthRates, CompetitorRatesChartSizesAndLabels) {
  IncomeStatement a = statement(10, 100);
  const CompetitorStatements competitors = {{QStringLiteral("TWO"), {a, a}}, {QStringLiteral("THREE"), {a, a, a}}};
  const auto rates = growth::competitorCagrs(competitors);
  // A competitor needs three statements for a rate; the one with two is left out and not listed
  // with an empty rate.
  ASSERT_EQ(rates.size(), 1u);
  EXPECT_EQ(rates[0].first, QStringLiteral("THREE"));

  EXPECT_EQ(growth::cagrChartHeight(3, false, 6), 380);
  // Compared with the line above only the flag changes, and it takes 100 off the height.
  EXPECT_EQ(growth::cagrChartHeight(3, true, 6), 280);
  EXPECT_EQ(growth::cagrChartHeight(1, false, 2), 300);
  EXPECT_TRUE(growth::showCagrBarLabels(24, true));
  EXPECT_FALSE(growth::showCagrBarLabels(27, true));
  // Collects the indexes that get a label, so the whole pattern can be compared at once.
  const auto shown = [](int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
      if (growth::shouldShowAxisLabel(i, count)) out.push_back(i);
    }
    return out;
  };
  EXPECT_EQ(shown(7), (std::vector<int>{0, 2, 4, 6}));
  // With 15 entries each fourth index is labelled, and the last one, 14, is added although it is
  // not on the step, so the axis always names its end.
  EXPECT_EQ(shown(15), (std::vector<int>{0, 4, 8, 12, 14}));
  // An index outside the range or an empty axis gives no label.
  EXPECT_FALSE(growth::shouldShowAxisLabel(-1, 3));
  EXPECT_FALSE(growth::shouldShowAxisLabel(0, 0));

  EXPECT_EQ(growth::growthRateText(12.345), QStringLiteral("12.35%"));
  EXPECT_EQ(growth::growthRateText(std::nullopt), QStringLiteral("N/A"));
  // NaN is neither above nor below 0, so it must not fall into the up or down tone.
  EXPECT_EQ(growth::growthRateTone(std::nan("")), growth::RateTone::flat);
  EXPECT_EQ(growth::growthRateTone(-1), growth::RateTone::down);
}

TEST(GrowthRates, YearOverYearEntriesAndLabels) {
  std::vector<IncomeStatement> statements;
  // Oldest first on purpose, with net income 1 to 6 and revenue 100 to 600, so the function has to
  // sort by itself.
  for (int year = 2019; year <= 2024; ++year) statements.push_back(statement(year - 2018, 100.0 * (year - 2018), DateTime::local(year, 12, 31)));
  statements.push_back(statement(99, 99, DateTime::local(2024, 3, 31)));  // an older one of the same year
  const std::vector<IncomeStatement> yearly = growth::latestYearlyStatements(statements);
  // Six years go in and five come out: 2019 is dropped, and the March 2024 statement loses to the
  // December one.
  ASSERT_EQ(yearly.size(), 5u);
  EXPECT_EQ(yearly.front().date, DateTime::local(2024, 12, 31));
  EXPECT_EQ(yearly.back().date, DateTime::local(2020, 12, 31));
  const std::vector<growth::YoyEntry> entries = growth::yoyEntries(yearly);
  // Five statements make four comparisons, since the oldest year, 2020, has nothing before it.
  // Entries then run oldest first, the reverse of the statements.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries.front().year, QStringLiteral("2021"));
  // 2021 against 2020: revenue of 300 after 200 is +50 %.
  EXPECT_NEAR(entries.front().revenue, 50, 1e-9);
  // Against the absolute previous value: -10 to -5 is +50 %.
  const auto rise = growth::yoyEntries({statement(-5, std::nullopt, DateTime::local(2024, 1, 1)), statement(-10, std::nullopt, DateTime::local(2023, 1, 1))});
  ASSERT_EQ(rise.size(), 1u);
  EXPECT_NEAR(rise[0].netIncome, 50, 1e-9);

  // The flag picks the long or the short prefix. An unknown metric shows the bare percentage
  // instead of a wrong name.
  const std::tuple<const char *, bool, const char *> labels[] = {
      {"Revenue", true, "Rev: 12.5%"}, {"Revenue", false, "R: 12.5%"}, {"Net Income", false, "NI: 12.5%"},
      {"EBITDA", true, "EBITDA: 12.5%"}, {"EPS", false, "EPS: 12.5%"}, {"Other", true, "12.5%"},
  };
  for (const auto &[metric, wide, text] : labels) EXPECT_EQ(growth::yoyBarLabel(QString::fromLatin1(metric), 12.5, wide), QString::fromLatin1(text));
  // A change of exactly 0 gets no text at all, not "0.0%".
  EXPECT_EQ(growth::yoyBarLabel(QStringLiteral("Revenue"), 0, true), QString());
}

TEST(GrowthPriceTargets, DispersionPriceAtDateAndTheToggle) {
  AnalystCoverage none, low, high;
  low.priceTarget = 90;
  high.priceTarget = 110;
  // The coverage without a target is skipped and not counted as 0: the average is (90 + 110) / 2 =
  // 100, not 200 / 3.
  const auto d = growth::targetDispersion({none, low, high});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->count, 2);
  EXPECT_EQ(d->average, 100);
  EXPECT_FALSE(growth::targetDispersion({none}).has_value());

  Company company;
  company.currentMid = 42;
  // Without candles there is no history to search, so the company's currentMid is the fallback.
  EXPECT_EQ(growth::priceAtDate({}, company, kNow), 42);
  Candle before, after;
  before.date = kNow.addDays(-1);
  before.close = 1;
  after.date = kNow.addDays(1);
  after.close = 2;
  EXPECT_EQ(growth::priceAtDate({before, after}, company, kNow), 1);  // equally near: the first

  // Collapsed, eight targets show five rows. The toggle below follows the same limit: with five
  // nothing is hidden, with six there is something to expand.
  EXPECT_EQ(growth::visiblePriceTargetRows(8, false), 5);
  EXPECT_EQ(growth::visiblePriceTargetRows(8, true), 8);
  EXPECT_FALSE(growth::showsPriceTargetToggle(5));
  EXPECT_TRUE(growth::showsPriceTargetToggle(6));
}

TEST(GrowthSurprises, SummaryOfTheRecords) {
  // Three records with different gaps: one has no date, one has only the fiscal date and one has a
  // surprise of 0 but no actual EPS.
  EarningsSurpriseTrend trend;
  EarningsSurpriseRecord undated, fiscalOnly, latest;
  undated.epsSurprisePercent = 4;
  fiscalOnly.fiscalDateEnding = DateTime::local(2024, 3, 31);
  fiscalOnly.epsActual = 1;
  fiscalOnly.epsSurprisePercent = 2;
  latest.date = DateTime::local(2024, 9, 30);
  latest.epsSurprisePercent = 0;
  trend.records = {latest, undated, fiscalOnly};
  trend.streak = EarningsSurpriseStreak{QStringLiteral("beat"), 3};
  const growth::SurpriseSummary s = growth::surpriseSummary(trend);
  // Only fiscalOnly has an actual EPS, and it becomes the single point, dated by its fiscal end
  // because its own date is missing.
  ASSERT_EQ(s.points.size(), 1u);
  EXPECT_EQ(s.points[0].dateTime(), DateTime::local(2024, 3, 31));
  // The average takes all three percentages, including the undated record and the zero: (0 + 4 +
  // 2) / 3 = 2.
  EXPECT_EQ(s.average, 2);
  EXPECT_EQ(s.latest, 0);
  // A surprise of 0 is a real value: latest holds it instead of being empty, and it is written
  // with a plus sign.
  EXPECT_EQ(growth::signedPercent(*s.latest), QStringLiteral("+0.0%"));
  EXPECT_EQ(s.streak, QStringLiteral("BEAT x3"));
}

}  // namespace
}  // namespace tarvolo::testing
