#include "support/company_data_fixture.h"

#include "features/company/companies_list/blocs/companies_list_data_cubit.h"
#include "models/actors/institutional_holding_v2_model.h"
#include "services/analysis/analysis_service.h"
#include "services/company/analysis_service.h"
#include "services/company/competitor_selection_service.h"
#include "services/company/financial_service.h"
#include "services/company/ticker_search_service.h"
#include "services/market/market_data_service.h"
#include "services/market/market_service.h"
#include "services/market/shareholder_returns_service.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The app's services against the demo backend, signed in.
class DemoCompanyDataTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();
    storeSessionToken((*demo)->issueToken(QStringLiteral("user-1")));
  }
  void TearDown() override {
    demo.reset();
    CompanyDataTest::TearDown();
  }
  std::unique_ptr<DemoBackendFixture> demo;
};

TEST_F(DemoCompanyDataTest, TheListHasAFewHundredCompaniesAndItsEdgeCases) {
  const CompanyList list = runTask(companies().getCompanies());
  ASSERT_GE(list.size(), 300);
  for (qsizetype i = 1; i < list.size(); ++i) {
    ASSERT_GE(list[i - 1].marketCap.value_or(BigInt()).toDouble(), list[i].marketCap.value_or(BigInt()).toDouble());
  }
  const auto find = [&](const char *ticker) {
    return std::find_if(list.begin(), list.end(), [&](const Company &c) { return c.ticker == QLatin1String(ticker); });
  };
  ASSERT_NE(find("AAPL"), list.end());
  EXPECT_EQ(find("AAPL")->name, QStringLiteral("Apple Inc."));
  ASSERT_NE(find("BRK.B"), list.end());
  ASSERT_NE(find("NOPRC"), list.end());
  EXPECT_FALSE(find("NOPRC")->currentPrice.has_value());
  EXPECT_EQ(find("NOPRC")->displayPrice(), 0.0);

  // The same seed gives the same data.
  DemoBackendFixture other;
  other.useForApp();
  storeSessionToken(other->issueToken(QStringLiteral("user-1")));
  const CompanyList again = runTask(companies().getCompanies(true));
  ASSERT_EQ(again.size(), list.size());
  // Logo addresses name the backend that serves them; everything else must match exactly.
  const auto withoutHost = [](const Company &company, const QString &base) {
    return QString::fromStdString(company.toJson().dump()).replace(base, QStringLiteral("BASE"));
  };
  for (qsizetype i = 0; i < list.size(); ++i)
    ASSERT_EQ(withoutHost(again[i], other.baseUrl()), withoutHost(list[i], demo->baseUrl())) << i;
}

TEST_F(DemoCompanyDataTest, EdgeTickersReadAsTheyAre) {
  const std::optional<Company> noPrice = runTask(companies().getCompanyForOptions(QStringLiteral("NOPRC")));
  ASSERT_TRUE(noPrice.has_value());
  EXPECT_FALSE(noPrice->currentPrice.has_value());
  const std::vector<Json> valuations = runTask(companies().getValuations({QStringLiteral("NOPRC"), QStringLiteral("BRK.B")}));
  ASSERT_EQ(valuations.size(), 2u);
  EXPECT_TRUE(valuations[0]["price"].is_null());

  const CompanyWithMetadata dotted = runTask(companies().getCompanyDetails(QStringLiteral("BRK.B")));
  EXPECT_EQ(dotted.company.ticker, QStringLiteral("BRK.B"));
  EXPECT_TRUE(dotted.metadata.has_value());
  EXPECT_FALSE(runTask(companies().getPeers(QStringLiteral("BRK.B"))).isEmpty());

  FinancialService financials;
  EXPECT_TRUE(runTask(financials.getIncomeStatements(QStringLiteral("NOSTMT"), 5)).empty());
  EXPECT_FALSE(runTask(financials.getForwardValuation(QStringLiteral("NOSTMT"))).has_value());
  EXPECT_EQ(runTask(financials.getIncomeStatements(QStringLiteral("BRK.B"), 5)).size(), 5u);
  EXPECT_EQ(expectApiFailure(companies().getCompanyDetails(QStringLiteral("ZZZZZZ"))).code(), QStringLiteral("NOT_FOUND"));
}

TEST_F(DemoCompanyDataTest, EveryReadOfTheDataServicesAcceptsWhatTheBackendServes) {
  const QString t = QStringLiteral("MSFT");
  FinancialService fin;
  AnalysisService an;
  MarketDataService data;
  MarketService market;
  EXPECT_FALSE(runTask(companies().getExecutives(t)).empty());
  EXPECT_FALSE(runTask(companies().getExecutiveCompensation(t)).empty());
  EXPECT_FALSE(runTask(companies().getEmployeeCounts(t)).empty());
  EXPECT_FALSE(runTask(companies().searchCompanies(QStringLiteral("micro"), true)).isEmpty());
  EXPECT_TRUE(runTask(companies().addCompany(QStringLiteral("NEWCO"))));

  EXPECT_EQ(runTask(fin.getKeyMetrics(t, 5, QStringLiteral("annual"))).size(), 5u);
  EXPECT_FALSE(runTask(fin.getMetricsAndRatios(t, 3)).ratios.empty());
  EXPECT_FALSE(runTask(fin.getCashFlowStatements(t, 5)).empty());
  EXPECT_FALSE(runTask(fin.getBalanceSheets(t)).empty());
  const CompanyAverageMetrics metrics = runTask(fin.getAverageMetrics(t, QStringLiteral("annual")));
  EXPECT_TRUE(metrics.market && metrics.sector && metrics.industry);
  const CompanyAverageRatios ratios = runTask(fin.getAverageRatios(t, QStringLiteral("annual")));
  EXPECT_TRUE(ratios.market && ratios.sector && ratios.industry);
  EXPECT_FALSE(runTask(fin.getOwnerEarnings(t)).empty());
  EXPECT_TRUE(runTask(fin.getDividendInsights(t)).has_value());
  const BalanceSheetAverages sheets = runTask(fin.getBalanceSheetAverages(t));
  EXPECT_TRUE(sheets.market && sheets.sector && sheets.industry);
  EXPECT_FALSE(runTask(fin.getAnalystEstimateAverages(t, QStringLiteral("QUARTERLY"))).market.empty());
  EXPECT_FALSE(runTask(fin.getGrowthEstimates(t)).empty());
  EXPECT_FALSE(runTask(fin.getEarningsEstimates(t, QStringLiteral("ANNUAL"))).empty());
  EXPECT_FALSE(runTask(fin.getShareMetrics(t)).empty());
  EXPECT_TRUE(runTask(fin.getForwardValuation(t)).has_value());

  EXPECT_FALSE(runTask(an.getCongressionalTrading(t, 100)).empty());
  EXPECT_FALSE(runTask(an.getInsiderTrading(t, 100)).empty());
  EXPECT_FALSE(runTask(an.getDcfAnalyses(t)).empty());
  EXPECT_TRUE(runTask(an.getLatestDcf(t)).has_value());
  EXPECT_TRUE(runTask(an.getDcfSensitivity(t)).has_value());
  EXPECT_FALSE(runTask(an.getAnalystCoverage(t, 20)).empty());
  EXPECT_FALSE(runTask(an.getAnalystEstimates(t, 10)).empty());
  EXPECT_TRUE(runTask(an.getAnalystRatingTrend(t)).has_value());
  for (const Json &row : runTask(an.getMajorShareholders(t))) EXPECT_NO_THROW(MajorShareholder::fromJson(row));
  for (const Json &row : runTask(an.getInstitutionalHoldings(t))) EXPECT_NO_THROW(InstitutionalHoldingV2::fromJson(row));
  EXPECT_FALSE(runTask(an.getCongressionalRatioSeries(t, TradingSummaryRange::oneYear)).empty());
  EXPECT_FALSE(runTask(an.getInsiderRatioSeries(t, TradingSummaryRange::oneMonth)).empty());
  runTask(an.getCongressionalSummaryRange(t, TradingSummaryRange::all));
  runTask(an.getInsiderSummaryRange(t, TradingSummaryRange::oneYear));
  EXPECT_TRUE(runTask(an.getCongressionalTrend(t)).has_value());
  EXPECT_TRUE(runTask(an.getInsiderTrend(t)).has_value());
  const std::vector<CongressionalTrading> senate = runTask(an.getRecentSenateTrades(std::nullopt, DateTime::nowUtc()));
  ASSERT_FALSE(senate.empty());
  const std::vector<CongressionalTrading> next = runTask(an.getRecentSenateTrades(senate.back().id, DateTime::nowUtc()));
  if (!next.empty()) {
    EXPECT_NE(next.front().id, senate.front().id);
  }
  const QString senator = senate.front().fullName();
  EXPECT_FALSE(runTask(an.getCongressTrades(senator)).empty());
  runTask(an.getCongressProfile(senator, QStringLiteral("senate")));
  const std::vector<InsiderTrading> insiders = runTask(an.getRecentInsiderTrades(std::nullopt, DateTime::nowUtc()));
  ASSERT_FALSE(insiders.empty());
  EXPECT_FALSE(runTask(an.getInsiderTrades(insiders.front().insiderName)).empty());
  runTask(an.getInsiderProfile(insiders.front().insiderName));
  runTask(an.getShareholderHoldings(std::nullopt, QStringLiteral("Nobody")));

  EXPECT_FALSE(runTask(data.getCandles(t, DateTime::nowUtc().addDays(-40), std::nullopt, std::nullopt)).empty());
  const auto batch = runTask(data.getCandlesBatch({t, QStringLiteral("BRK.B")}));
  EXPECT_EQ(batch.size(), 2u);
  EXPECT_FALSE(runTask(data.getEarnings(t)).empty());
  EXPECT_TRUE(runTask(data.getEarningsSurpriseTrend(t)).has_value());
  EXPECT_TRUE(runTask(data.getRiskMetrics(t)).has_value());
  EXPECT_TRUE(runTask(ShareholderReturnsService().getShareholderReturns(t)).contains("returns"));

  EXPECT_FALSE(runTask(market.getMarketCandles()).empty());
  EXPECT_FALSE(runTask(market.getTickerCandles(QStringLiteral("2y"), t)).empty());
  EXPECT_TRUE(runTask(market.getQuote(t)).has_value());
  EXPECT_FALSE(runTask(market.getTechnicalIndicators(QStringLiteral("us")))["overbought"].empty());
  EXPECT_FALSE(runTask(market.getMarketMovers(QStringLiteral("us")))["gainers"].empty());
  EXPECT_TRUE(runTask(market.getMarketBreadth()).contains("advances"));
  EXPECT_FALSE(runTask(market.getSectorPerformance()).empty());
  EXPECT_FALSE(runTask(market.getMarketIndices()).empty());
  runTask(market.isMarketOpen());

  EtfService etfs;
  const std::vector<EtfSummary> summaries = runTask(etfs.searchSummaries(EtfSearchFilters::defaults()));
  ASSERT_FALSE(summaries.empty());
  const EtfDetails details = runTask(etfs.getEtfDetails(summaries.front().ticker.toLower() + QStringLiteral(" ")));
  EXPECT_EQ(details.company.ticker, summaries.front().ticker);
  EXPECT_FALSE(details.holdings.empty());

  // Nothing above was a failure the services swallowed.
  EXPECT_TRUE(reports->messages.isEmpty()) << reports->messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(logsContain(QStringLiteral("Error loading")));
}

TEST_F(DemoCompanyDataTest, CompetitorsSearchAndRowsOverTheDemoBackend) {
  const Company apple = *runTask(companies().getCompany(QStringLiteral("AAPL")));
  const std::vector<CompetitorData> competitors =
      runTask(CompetitorSelectionServiceV2Simplified().selectCompetitors(apple, false, true));
  EXPECT_EQ(competitors.size(), 5u);
  for (const CompetitorData &c : competitors) EXPECT_EQ(c.company.sector, apple.sector);

  const std::vector<TickerSearchOption> options = runTask(TickerSearchService().search(QStringLiteral(" aapl")));
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options.front().symbol, QStringLiteral("AAPL"));

  CompaniesListDataCubit rows;
  rows.loadForTickers({QStringLiteral("AAPL"), QStringLiteral("NOPRC"), QStringLiteral("BRK.B")});
  ASSERT_TRUE(spinUntil([&] {
    return rows.state().candles.size() == 3 && rows.state().valuations.size() == 3 && rows.state().senators.size() == 3;
  }, 10000));
  EXPECT_TRUE(rows.state().valuations.at(QStringLiteral("NOPRC"))["price"].is_null());
  runTask(rows.close());
}

}  // namespace
}  // namespace tarvolo::testing
