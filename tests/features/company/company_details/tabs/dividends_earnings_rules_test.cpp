/*
 * Checks the calculations behind the dividends and earnings tabs on hand-built records, with no
 * widget and no request. The small builders fill only the fields a case needs and leave the rest
 * unset, which is how missing data is tested. The dividend cases put statements and a company into
 * a state object and read growth, yield, payout, sustainability and chart points from it. The
 * earnings cases call free functions for merged returns, sector verdicts, margin bands and the
 * schedule. The current time is passed in where a rule depends on it, so results do not change
 * with the day of the run.
 */
#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_state.h"
#include "features/company/company_details/tabs/earnings/blocs/company_earnings_state.h"
#include "features/company/company_details/tabs/earnings/widgets/earnings_schedule_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tarvolo::testing {
namespace {

// A null date or dividend is a case of its own here: an undated statement cannot be placed in
// time, and an absent dividend differs from one of 0.
IncomeStatement income(std::optional<DateTime> date, std::optional<double> dps, std::optional<double> netIncome = std::nullopt) {
  IncomeStatement s;
  s.date = date;
  s.dividendPerShare = dps;
  s.netIncome = netIncome;
  return s;
}

// Payments are passed as negative amounts, as in cashFlow(-50); the expected ratios further down
// use their size without the sign.
CashFlowStatement cashFlow(std::optional<double> paid, std::optional<double> capex = std::nullopt,
                           std::optional<double> fcf = std::nullopt, std::optional<double> operating = std::nullopt) {
  CashFlowStatement s;
  s.dividendsPaid = paid;
  s.capitalExpenditures = capex;
  s.freeCashFlow = fcf;
  s.netCashFromOperating = operating;
  return s;
}

// One fixed moment shared by the dividend and earnings cases, so ages in days come out the same on
// each run.
const DateTime kDividendsNow = DateTime::local(2026, 3, 10, 12);

TEST(DividendGrowthRate, FiveYearCompoundGrowth) {
  const DateTime latest = DateTime::local(2025, 12, 31);
  CompanyDividendsAlternativeState state;
  // 1825 days is 5 x 365, so the dividend doubles from 0.50 to 1.00 over five years. The yearly
  // rate is the fifth root of 2 less 1, about 14.87 %.
  state.incomeStatements = {income(latest, 1.00), income(latest.addDays(-1825), 0.50)};
  ASSERT_TRUE(state.dividendGrowthRate(kDividendsNow).has_value());
  EXPECT_NEAR(*state.dividendGrowthRate(kDividendsNow), (std::pow(2.0, 1.0 / 5) - 1) * 100, 1e-9);
  EXPECT_NEAR(*state.dividendGrowthRate(kDividendsNow), 14.87, 0.005);

  struct Case {
    const char *name;
    std::vector<IncomeStatement> statements;
  };
  // Each list lacks two usable points in the right order. In the second, the older statement has
  // no dividend, which leaves one statement to serve as both ends. In the third, the first entry
  // is 900 days older than the second, so the time span would be negative.
  const std::vector<Case> none = {
      {"one statement", {income(latest, 1.0)}},
      {"newer and older are the same statement", {income(latest, 1.0), income(latest.addDays(-400), std::nullopt)}},
      {"older point dated after the newer", {income(latest.addDays(-900), 1.0), income(latest, 0.5)}},
      {"an undated point", {income(latest, 1.0), income(std::nullopt, 0.5)}},
  };
  for (const Case &c : none) {
    state.incomeStatements = c.statements;
    EXPECT_FALSE(state.dividendGrowthRate(kDividendsNow).has_value()) << c.name;
  }
}

TEST(DividendFigures, YieldPayoutAndPayingDividends) {
  CompanyDividendsAlternativeState state;
  EXPECT_FALSE(state.paysDividends());
  // Neither statement shows a dividend per share, one being unset and the other 0, so only the
  // cash flow can prove a payment. The payout is 50 paid against a loss of 100, which gives -50 %.
  state.incomeStatements = {income(kDividendsNow, std::nullopt, -100), income(kDividendsNow.addDays(-365), 0)};
  state.cashFlowStatements = {cashFlow(-50)};
  EXPECT_DOUBLE_EQ(*state.payoutRatio(), -50);  // a loss: not clamped
  EXPECT_TRUE(state.paysDividends());            // through the cash flow
  // Dividends that are unset or 0 make no history entry, even though paysDividends() is true.
  EXPECT_TRUE(state.dividendHistory().empty());

  state.incomeStatements = {income(kDividendsNow, 2.0, 100), income(kDividendsNow.addDays(-365), 1.5)};
  Company company;
  company.currentPrice = 0;
  state.companyDetails = company;
  EXPECT_FALSE(state.currentDividendYield().has_value());  // a price of 0 gives no yield
  state.companyDetails->currentPrice = 50;
  // The newest dividend per share over the price: 2.0 / 50 x 100 = 4 %.
  EXPECT_DOUBLE_EQ(*state.currentDividendYield(), 4.0);
  const auto history = state.dividendHistory();
  ASSERT_EQ(history.size(), 2u);
  // The statements were given newest first, so the history turns their order round.
  EXPECT_EQ(history.front().value, 1.5);  // oldest first
}

TEST(DividendSustainability, ScoreAndRating) {
  struct Case {
    std::optional<double> fcfCover, earningsCover, fcfYield;
    int score;
    const char *rating;
  };
  // The totals fit up to 3 points for each cover and up to 2 for the yield: 1.3, 2.5 and 4 give 3
  // + 3 + 1 = 7. Limits are strict: 0.8, 1.0 and 3 score nothing, while 0.81 and 1.51 already
  // score 3. A missing figure adds no points and does not void the others.
  const std::vector<Case> cases = {
      {1.3, 2.5, 4, 7, "Excellent"},  {std::nullopt, std::nullopt, 6, 2, "Poor"},
      {1.1, 1.6, 3.5, 5, "Good"},     {0.9, 1.1, 1, 2, "Poor"},
      {0.8, 1.0, 3, 0, "N/A"},        {1.21, 2.01, 5.01, 8, "Excellent"},
      {0.81, 1.51, std::nullopt, 3, "Fair"},
  };
  for (const Case &c : cases) {
    const int score = dividendSustainabilityScore(c.fcfCover, c.earningsCover, c.fcfYield);
    EXPECT_EQ(score, c.score);
    // The rating depends on the score alone, and a score of 0 reads "N/A" rather than "Poor".
    EXPECT_EQ(dividendRatingText(dividendRatingOf(score)), QString::fromLatin1(c.rating)) << score;
  }
}

TEST(DividendSustainability, FiguresFromTheLatestStatements) {
  CompanyDividendsAlternativeState state;
  state.incomeStatements = {income(kDividendsNow, 1.0, 250)};
  // The figures for one dividend total of 100: free cash flow cover 130 / 100 = 1.3, earnings
  // cover 250 / 100 = 2.5, and yield 130 / 3250 = 4 %.
  state.cashFlowStatements = {cashFlow(-100, -40, 130)};
  Company company;
  company.marketCap = BigInt(3250);
  state.companyDetails = company;
  const DividendSustainability figures = dividendSustainabilityOf(state, kDividendsNow);
  EXPECT_DOUBLE_EQ(*figures.fcfCoverage, 1.3);
  EXPECT_DOUBLE_EQ(*figures.earningsCoverage, 2.5);
  EXPECT_DOUBLE_EQ(*figures.fcfYield, 4.0);
  EXPECT_EQ(figures.score, 7);

  // A company paying no dividend has no coverage.
  state.cashFlowStatements = {cashFlow(0, -40, 195)};
  const DividendSustainability none = dividendSustainabilityOf(state, kDividendsNow);
  // This tests whether the optionals hold a value, not whether the value is 0: a cover of 0 would
  // fail here.
  EXPECT_FALSE(none.fcfCoverage || none.earningsCoverage);
  // The yield still counts without any cover: 195 / 3250 = 6 %, worth 2 points.
  EXPECT_EQ(none.score, 2);
}

TEST(DividendSustainability, BandsByTitle) {
  struct Case {
    const char *title;
    std::optional<double> value;
    MetricBand band;
  };
  // The title text picks the limits, so rewording a title on screen has to be matched in
  // sustainabilityBand. The lower limit of "fair" is inclusive for earnings cover: 1.0 is fair and
  // 0.99 is bad.
  const std::vector<Case> cases = {
      {"Free Cash Flow Coverage", 1.5, MetricBand::good}, {"Earnings Coverage", 1.0, MetricBand::fair},
      {"Earnings Coverage", 0.99, MetricBand::bad},        {"Free Cash Flow Yield", 3, MetricBand::fair},
      {"Dividend Growth Rate (5Y)", -1.0, MetricBand::bad}, {"Dividend Growth Rate (5Y)", 0.0, MetricBand::fair},
      {"Free Cash Flow Yield", std::nullopt, MetricBand::none},
  };
  for (const Case &c : cases) EXPECT_EQ(sustainabilityBand(QString::fromLatin1(c.title), c.value), c.band) << c.title;
}

TEST(DividendPaymentsHistory, PairsByPositionAndPlotsTheCoverRatioOfItsExplanation) {
  CompanyDividendsAlternativeState state;
  // Three income statements meet two cash flows. Pairing goes by index, so the third income
  // statement has no partner and gives no points.
  state.incomeStatements = {income(kDividendsNow, 2.0, 200), income(kDividendsNow.addDays(-365), 1.0, 100), income(kDividendsNow.addDays(-730), 1.0, 100)};
  // For the newest pair the cover is 400 / (50 + 150) = 2. The second cash flow has no figures at
  // all.
  state.cashFlowStatements = {cashFlow(-50, -150, std::nullopt, 400), cashFlow(std::nullopt)};
  Company company;
  company.currentPrice = 100;
  state.companyDetails = company;
  const auto points = paymentsHistory(state);
  ASSERT_EQ(points.size(), 6u);  // two pairs, three points each
  // Points run oldest first although the statements are newest first: indexes 0 to 2 belong to the
  // older pair and 3 to 5 to the newer one.
  EXPECT_EQ(points[0].date, kDividendsNow.addDays(-365));
  EXPECT_EQ(points[3].name, QStringLiteral("Dividend Yield"));
  EXPECT_DOUBLE_EQ(points[3].value, 2.0);
  // Payout of the newer pair: 50 paid out of a net income of 200 is 25 %.
  EXPECT_DOUBLE_EQ(points[4].value, 25.0);
  // Operating cash flow / (dividends paid + capital expenditures).
  EXPECT_DOUBLE_EQ(points[5].value, 2.0);
  // With no cash flow figures the older pair still gets its cover point, with the value 0, so each
  // pair keeps three points.
  EXPECT_DOUBLE_EQ(points[2].value, 0.0);

  // A point needs a date for the axis, so an undated statement is dropped even with a dividend.
  state.incomeStatements = {income(std::nullopt, 1.0)};
  EXPECT_TRUE(paymentsHistory(state).empty());
}

TEST(DividendYieldVerdict, AgainstTheSector) {
  // The verdict needs a real distance from the sector: 15 % below 2.0 is lower and 15 % above is
  // higher. A sector yield of 0 gives no verdict, as there is nothing to compare with.
  EXPECT_EQ(dividendYieldVerdict(2.0, 2.0), PeerVerdict::inLine);
  EXPECT_EQ(dividendYieldVerdict(1.7, 2.0), PeerVerdict::lower);
  EXPECT_EQ(dividendYieldVerdict(2.3, 2.0), PeerVerdict::higher);
  EXPECT_FALSE(dividendYieldVerdict(2.3, 0).has_value());
}

TEST(EarningsReturns, RatioValuesWinOverKeyMetrics) {
  FinancialMetrics metrics;
  metrics.id = QStringLiteral("m1");
  metrics.returnOnEquity = 0.12;
  metrics.returnOnAssets = 0.05;
  metrics.sgaToRevenue = 0.2361;
  FinancialRatios ratios;
  ratios.returnOnEquity = 0.18;
  const FinancialMetrics merged = mergeReturnRatios(metrics, ratios);
  EXPECT_EQ(merged.returnOnEquity, 0.18);
  EXPECT_EQ(merged.returnOnAssets, 0.05);  // the ratio record has none
  EXPECT_EQ(merged.id, metrics.id);
  // An empty ratio record changes nothing: the merge overwrites a field only where the ratios have
  // a value.
  EXPECT_EQ(mergeReturnRatios(metrics, FinancialRatios{}), metrics);
  // Ratios are stored as fractions, so 0.2361 is multiplied by 100 and shown with one decimal.
  EXPECT_EQ(costRatioText(merged.sgaToRevenue), QStringLiteral("23.6%"));
  EXPECT_EQ(costRatioText(std::nullopt), QStringLiteral("N/A"));
}

TEST(EarningsReturns, SectorVerdictAndMarginBands) {
  struct Case {
    double company, sector;
    SectorVerdict verdict;
  };
  // A sector value of 0 allows no relative comparison, so the first three rows go by the company's
  // sign, with 0 itself counted as higher.
  const std::vector<Case> cases = {
      {5, 0, SectorVerdict::higher}, {-5, 0, SectorVerdict::lower},  {0, 0, SectorVerdict::higher},
      {-10, -10, SectorVerdict::lower}, {11, 10, SectorVerdict::higher}, {9, 10, SectorVerdict::higher},
      {10, 10, SectorVerdict::inLine}, {8.9, 10, SectorVerdict::lower},
  };
  for (const Case &c : cases) EXPECT_EQ(sectorVerdict(c.company, c.sector), c.verdict) << c.company << " vs " << c.sector;
  // The limits belong to the band below: exactly 20 is still fair and exactly 10 is still bad.
  EXPECT_EQ(marginBand(20.0), MarginBand::fair);
  EXPECT_EQ(marginBand(20.01), MarginBand::good);
  EXPECT_EQ(marginBand(10.0), MarginBand::bad);
  EXPECT_EQ(marginBand(std::nullopt), MarginBand::none);
}

Earnings earningsReport(DateTime date, std::optional<double> actual = std::nullopt, std::optional<double> estimate = std::nullopt) {
  Earnings e;
  e.date = date;
  e.actualEPS = actual;
  e.estimatedEPS = estimate;
  return e;
}

// Five reports count as upcoming and eight as past, so both lists are cut. The report dated now is
// added last yet must come first, which proves that split() sorts instead of keeping input order.
TEST(EarningsSchedule, SplitsIntoThreeUpcomingAndFivePast) {
  std::vector<Earnings> reports;
  for (int i = 1; i <= 4; ++i) reports.push_back(earningsReport(kDividendsNow.addDays(i * 90)));
  for (int i = 1; i <= 8; ++i) reports.push_back(earningsReport(kDividendsNow.addDays(-i * 90)));
  reports.push_back(earningsReport(kDividendsNow));  // dated exactly now: upcoming
  const EarningsScheduleData data = EarningsScheduleUtils::split(reports, kDividendsNow);
  ASSERT_EQ(data.upcoming.size(), 3u);
  ASSERT_EQ(data.past.size(), 5u);
  EXPECT_EQ(data.upcoming.front().date, kDividendsNow);
  // Nearest first: now, 90 and 180 days ahead are kept; 270 and 360 are cut.
  EXPECT_EQ(data.upcoming.back().date, kDividendsNow.addDays(180));
  // The past list runs the other way, most recent first, so the cut removes the oldest reports.
  EXPECT_EQ(data.past.front().date, kDividendsNow.addDays(-90));
  EXPECT_TRUE(EarningsScheduleUtils::split({}, kDividendsNow).isEmpty());
}

TEST(EarningsSchedule, StatusAndReportTime) {
  EXPECT_EQ(earningsStatus(earningsReport(kDividendsNow, 1.25, 1.25), false), EarningsStatus::meet);
  EXPECT_EQ(earningsStatusText(earningsStatus(earningsReport(kDividendsNow, 1.25, 1.25), false)), QStringLiteral("Meet"));
  EXPECT_EQ(earningsStatus(earningsReport(kDividendsNow, 1.3, 1.25), false), EarningsStatus::beat);
  EXPECT_EQ(earningsStatus(earningsReport(kDividendsNow, 1.2, 1.25), false), EarningsStatus::miss);
  // Without an estimate there is nothing to beat or miss, so the status only says that a figure
  // was reported.
  EXPECT_EQ(earningsStatus(earningsReport(kDividendsNow, 1.2), false), EarningsStatus::reported);
  // The flag outranks the figures: 1.2 against 1.0 would be a beat, but with true the status stays
  // expected.
  EXPECT_EQ(earningsStatus(earningsReport(kDividendsNow, 1.2, 1.0), true), EarningsStatus::expected);
  EXPECT_EQ(earningsReportTimeText(QStringLiteral("bmo")), QStringLiteral("Before market open"));
  // Codes match in either case, and a code without a wording of its own is shown as it came.
  EXPECT_EQ(earningsReportTimeText(QStringLiteral("AMC")), QStringLiteral("After market close"));
  EXPECT_EQ(earningsReportTimeText(QStringLiteral("during")), QStringLiteral("during"));
}

}  // namespace
}  // namespace tarvolo::testing
