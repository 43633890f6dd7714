/*
 * Checks that the market generator's records survive their own JSON writers and readers, and that
 * its documents agree with each other. A MarketGenerator is built from a seed and asked for
 * records by ticker, count and year or end date. The tests then compare the results with what the
 * app's models read from them. Later tests recompute dividend figures from the statements and hold
 * long price charts of index funds to yearly bands. Yearly lists come newest first, candles oldest
 * first, and the index arithmetic relies on both.
 */
#include "generators/etf_generators.h"
#include "generators/market_generators.h"
#include "models/company/dividend_insights_model.h"
#include "models/company/earnings_surprise_trend_model.h"
#include "models/company/forward_valuation_model.h"
#include "models/company/owner_earnings_model.h"
#include "models/company/risk_metrics_model.h"
#include "models/market/etf_exposure_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

using demo::MarketGenerator;

// Generated records go out through their writers; read back, each is itself.
template <class R>
void expectMarketRoundTrip(const std::vector<R> &records) {
  // An empty list would pass the loop without checking anything. A failed ASSERT leaves this
  // helper but not the calling test, so the other record types are still tried.
  ASSERT_FALSE(records.empty());
  for (const R &r : records) {
    const Json json = r.toJson();
    // Going through dump and parse makes the text form of the numbers part of the check, not just
    // the Json object in memory.
    EXPECT_TRUE(R::fromJson(Json::parse(json.dump())) == r) << json.dump();
  }
}

TEST(MarketGenerators, RecordsReadBackAsWritten) {
  const MarketGenerator market(3);
  expectMarketRoundTrip(market.companies(20));
  expectMarketRoundTrip(market.dailyCandles("AAB", 30, DateTime::utc(2024, 3, 1), 80));
  expectMarketRoundTrip(market.financialRatios("AAB", 3, 2023));
  expectMarketRoundTrip(market.financialMetrics("AAB", 3, 2023));
  expectMarketRoundTrip(market.earnings("AAB", 8, 2024));
  expectMarketRoundTrip(market.earningsEstimates("AAB", 3, 2024));
  expectMarketRoundTrip(market.growthEstimates("AAB", 3, 2024));
  expectMarketRoundTrip(market.executives("AAB", 4));
  expectMarketRoundTrip(market.executiveCompensation(market.executives("AAB", 4), 2023));
  expectMarketRoundTrip(market.employeeCounts("AAB", 3, 2023));
  expectMarketRoundTrip(market.shareMetrics("AAB", 6, 2024));
  // Statements are written without their period dates: those do not come back.
  for (const BalanceSheet &b : market.balanceSheets("AAB", 3, 2023)) {
    // The dates are cleared on a copy, so the remaining fields are still compared in full. A
    // balance sheet has three such dates, the other two statements one.
    BalanceSheet expected = b;
    expected.date = expected.fillingDate = expected.acceptedDate = std::nullopt;
    EXPECT_EQ(BalanceSheet::fromJson(b.toJson()), expected);
  }
  for (const IncomeStatement &i : market.incomeStatements("AAB", 3, 2023)) {
    IncomeStatement expected = i;
    expected.date = std::nullopt;
    EXPECT_EQ(IncomeStatement::fromJson(i.toJson()), expected);
  }
  for (const CashFlowStatement &c : market.cashFlowStatements("AAB", 3, 2023)) {
    CashFlowStatement expected = c;
    expected.date = std::nullopt;
    EXPECT_EQ(CashFlowStatement::fromJson(c.toJson()), expected);
  }
  // A new generator with the same seed must match one that has already served the calls above:
  // results depend on the seed and the arguments, not on what was asked before.
  EXPECT_EQ(MarketGenerator::toJsonList(market.companies(5)), MarketGenerator::toJsonList(MarketGenerator(3).companies(5)));
}

TEST(MarketGenerators, DocumentsReadIntoWhatTheyDescribe) {
  const MarketGenerator market(3);
  const std::vector<Earnings> earnings = market.earnings("AAB", 8, 2024);
  const EarningsSurpriseTrend trend = EarningsSurpriseTrend::fromJson(MarketGenerator::earningsSurpriseTrend("AAB", earnings));
  ASSERT_EQ(trend.records.size(), earnings.size());
  ASSERT_TRUE(trend.streak && trend.streak->length);
  EXPECT_GE(*trend.streak->length, 1);
  EXPECT_EQ(trend.records.front().epsActual, earnings.front().actualEPS);

  const Json holdings = market.etfHoldings("SPYX", 12);
  std::vector<EtfHolding> read;
  for (const Json &h : holdings) read.push_back(EtfHolding::fromJson(h));
  // The reader takes the holdings as a second input, because the exposure document itself does not
  // list the companies.
  const EtfExposure exposure = EtfExposure::fromJson(market.etfExposure("SPYX"), read);
  // The exposure leaves the companies to the holdings: one item per holding, largest first.
  ASSERT_EQ(exposure.companies.size(), read.size());
  // Holds only if the generator also writes its largest holding first.
  EXPECT_EQ(exposure.companies.front().key, *read.front().matchedTicker);
  for (std::size_t i = 1; i < exposure.companies.size(); ++i) {
    EXPECT_GE(exposure.companies[i - 1].percentage, exposure.companies[i].percentage);
  }
  double sectors = 0;
  for (const ExposureItem &s : exposure.sectors) sectors += s.percentage;
  // The tolerance leaves room for sector percentages that were rounded one by one.
  EXPECT_NEAR(sectors, 100, 0.1);

  const auto candles = market.dailyCandles("AAB", 60, DateTime::utc(2024, 3, 1), 80);
  const RiskMetrics risk = RiskMetrics::fromJson(MarketGenerator::riskMetrics("AAB", candles, 20));
  ASSERT_EQ(risk.series.size(), candles.size());
  // The first candle has no earlier return to measure volatility from, so its value stays unset.
  EXPECT_FALSE(risk.series.front().rollingVolatility);
  ASSERT_TRUE(risk.summary && risk.summary->maxDrawdown);
  // A drawdown is written as a negative number, or zero when the price never fell below an earlier
  // high.
  EXPECT_LE(*risk.summary->maxDrawdown, 0);

  const DividendInsights dividends = DividendInsights::fromJson(market.dividendInsights("KO", DateTime::utc(2024, 6, 3)));
  ASSERT_TRUE(dividends.nextDividend && dividends.nextDividend->exDividendDate && dividends.nextDividend->paymentDate);
  EXPECT_TRUE(dividends.nextDividend->paymentDate->isAfter(*dividends.nextDividend->exDividendDate));
  EXPECT_TRUE(dividends.growthStreakYears);
  // A company that pays no dividend has no insights.
  EXPECT_TRUE(market.dividendInsights("AMZN", DateTime::utc(2024, 6, 3)).empty());

  const ForwardValuation forward = ForwardValuation::fromJson(market.forwardValuation("AAB"));
  ASSERT_TRUE(forward.forwardPe && forward.forwardEps);
  for (const Json &year : market.ownerEarnings("AAB", 3, 2024)) EXPECT_TRUE(OwnerEarnings::fromJson(year).ownerEarnings);
}

// The dividend tab sets the backend's safety figures beside its own, read
// from the statements: they are the same figures of the same year, and the
// dividend per share grows steadily (no year of a tenth of the next).
TEST(MarketGenerators, DividendInsightsAgreeWithTheStatements) {
  const MarketGenerator market(3);
  for (const char *ticker : {"KO", "AAPL", "PG"}) {
    SCOPED_TRACE(ticker);
    const std::vector<IncomeStatement> income = market.incomeStatements(ticker, 10, 2024);
    const std::vector<CashFlowStatement> cash = market.cashFlowStatements(ticker, 10, 2024);
    ASSERT_EQ(income.size(), cash.size());
    for (std::size_t i = 0; i < income.size(); ++i) {
      // Net income appears in both statements and must be the same number, or the payout figures
      // would depend on which one is read.
      EXPECT_EQ(cash[i].netIncome, income[i].netIncome);
      ASSERT_TRUE(income[i].dividendPerShare && income[i].weightedAverageShares && cash[i].dividendsPaid);
      // Dividends paid are a cash outflow and therefore negative: 2.00 per share on 1000 shares is
      // written as -2000. The tolerance is one currency unit on the whole sum.
      EXPECT_NEAR(-*cash[i].dividendsPaid, *income[i].dividendPerShare * *income[i].weightedAverageShares, 1);
      if (i > 0) {
        // Index 0 is the newest year, so this says the dividend never falls from one year to the
        // next. An unchanged dividend passes.
        EXPECT_GE(*income[i - 1].dividendPerShare, *income[i].dividendPerShare);
      }
    }
    // The 2024 passed here is the newest year of the statements above, which makes front() the
    // year the insights describe.
    const DividendInsights insights = DividendInsights::fromJson(market.dividendInsights(ticker, DateTime::utc(2025, 6, 3), 2024));
    ASSERT_TRUE(insights.safetyMetrics && insights.dividendCagr5y);
    const double paid = -*cash.front().dividendsPaid, earned = *income.front().netIncome;
    // Coverage and payout ratio are reciprocals: 100 earned and 40 paid give 2.5 and 0.4.
    EXPECT_NEAR(*insights.safetyMetrics->dividendCoverage, earned / paid, 1e-3);
    EXPECT_NEAR(*insights.safetyMetrics->dividendPayoutRatio, paid / earned, 1e-3);
    const double cap = market.companyFor(ticker).marketCap->toDouble();
    EXPECT_NEAR(*insights.safetyMetrics->fcfYield, *cash.front().freeCashFlow / cap, 1e-3);
    // Index 5 lies five years before index 0, hence the exponent 1/5. A dividend that went from
    // 1.00 to 1.2763 grew by 5 % a year.
    const double growth = std::pow(*income[0].dividendPerShare / *income[5].dividendPerShare, 0.2) - 1;
    EXPECT_NEAR(*insights.dividendCagr5y, growth, 1e-3);
    EXPECT_GT(growth, 0.0);
    EXPECT_LT(growth, 0.1);
  }
}

// The index funds' years read like a market's whatever the seed: each year
// (252 trading days back from the newest) ends within a band around the
// fund's growth (a free walk gave SPY -29 % over the last year), and a short
// chart is the end of a long one.
TEST(MarketGenerators, IndexFundYearsAreBelievableAndChartsAgree) {
  // One fund's limits, as fractions: -0.10 is a loss of ten percent. Both limits are exclusive,
  // and an upYears of 0 leaves the number of rising years unchecked.
  struct Band {
    const char *ticker;
    double low, high;  // the change over one year
    int upYears;       // of ten, at least
  };
  const DateTime end = DateTime::utc(2026, 12, 15);
  for (std::uint32_t seed : {1u, 7u, 42u, 2026u, 90210u}) {
    const MarketGenerator market(seed);
    // A generated fund of the explorer moves like a diversified fund too.
    const std::string explorerFund = demo::etfSearchUniverse(seed).back()["ticker"].get<std::string>();
    const Band bands[] = {{"SPY", -0.10, 0.30, 5},
                          {"QQQ", -0.12, 0.38, 5},
                          {"IWM", -0.25, 0.30, 0},
                          {"AGG", -0.07, 0.07, 0},
                          {explorerFund.c_str(), -0.20, 0.35, 0}};
    for (const Band &b : bands) {
      SCOPED_TRACE(std::string(b.ticker) + " seed " + std::to_string(seed));
      const std::vector<Candle> decade = market.dailyCandles(b.ticker, 252 * 10, end, 100);
      ASSERT_EQ(decade.size(), 2520u);
      int up = 0;
      for (int y = 0; y < 10; ++y) {
        // Year 0 is the newest and runs from the open of candle 2268 to the close of candle 2519;
        // year 9 runs from candle 0 to candle 251. The ten years therefore use up the 2520 candles
        // without overlapping.
        const double last = decade[std::size_t(2519 - 252 * y)].close;
        const double first = decade[std::size_t(2520 - 252 * (y + 1))].open;
        const double change = last / first - 1;
        EXPECT_GT(change, b.low) << "year " << y;
        EXPECT_LT(change, b.high) << "year " << y;
        up += change > 0;
      }
      EXPECT_GE(up, b.upYears);
      for (int count : {21, 300}) {
        const std::vector<Candle> part = market.dailyCandles(b.ticker, count, end, 100);
        ASSERT_EQ(part.size(), std::size_t(count));
        // Both charts end on the same day, so they are aligned from the back: with 21 candles,
        // part[0] is compared with decade[2499]. A path that depended on the number of candles
        // asked for would fail here.
        for (std::size_t i = 0; i < part.size(); ++i)
          ASSERT_EQ(part[i].close, decade[decade.size() - part.size() + i].close) << count << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tarvolo
