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
  ASSERT_FALSE(records.empty());
  for (const R &r : records) {
    const Json json = r.toJson();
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
  const EtfExposure exposure = EtfExposure::fromJson(market.etfExposure("SPYX"), read);
  // The exposure leaves the companies to the holdings: one item per holding, largest first.
  ASSERT_EQ(exposure.companies.size(), read.size());
  EXPECT_EQ(exposure.companies.front().key, *read.front().matchedTicker);
  for (std::size_t i = 1; i < exposure.companies.size(); ++i) {
    EXPECT_GE(exposure.companies[i - 1].percentage, exposure.companies[i].percentage);
  }
  double sectors = 0;
  for (const ExposureItem &s : exposure.sectors) sectors += s.percentage;
  EXPECT_NEAR(sectors, 100, 0.1);

  const auto candles = market.dailyCandles("AAB", 60, DateTime::utc(2024, 3, 1), 80);
  const RiskMetrics risk = RiskMetrics::fromJson(MarketGenerator::riskMetrics("AAB", candles, 20));
  ASSERT_EQ(risk.series.size(), candles.size());
  EXPECT_FALSE(risk.series.front().rollingVolatility);
  ASSERT_TRUE(risk.summary && risk.summary->maxDrawdown);
  EXPECT_LE(*risk.summary->maxDrawdown, 0);

  const DividendInsights dividends = DividendInsights::fromJson(market.dividendInsights("AAB", DateTime::utc(2024, 6, 3)));
  ASSERT_TRUE(dividends.nextDividend && dividends.nextDividend->exDividendDate && dividends.nextDividend->paymentDate);
  EXPECT_TRUE(dividends.nextDividend->paymentDate->isAfter(*dividends.nextDividend->exDividendDate));
  EXPECT_TRUE(dividends.growthStreakYears);

  const ForwardValuation forward = ForwardValuation::fromJson(market.forwardValuation("AAB"));
  ASSERT_TRUE(forward.forwardPe && forward.forwardEps);
  for (const Json &year : market.ownerEarnings("AAB", 3, 2024)) EXPECT_TRUE(OwnerEarnings::fromJson(year).ownerEarnings);
}

}  // namespace
}  // namespace tarvolo
