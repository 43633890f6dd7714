/*
 * Loads the trades, earnings and dividends holders through loadData and reads the state they end
 * in. One fixture runs them against the demo backend, where the sections should fill without
 * logged errors. The other uses a loopback server with canned answers to force failures, empty
 * lists and answers that come too late. Canned routes have to be registered before loadData, since
 * a path without one answers 404 and fails its section. Log lines gathered in errorLines show what
 * went wrong behind the text kept in the state.
 */
#include "support/backend_fixture.h"
#include "support/company_data_fixture.h"
#include "features/company/company_details/tabs/dividends/blocs/company_dividends_alternative_cubit_v2.h"
#include "features/company/company_details/tabs/earnings/blocs/company_earnings_cubit_v2.h"
#include "features/company/company_details/tabs/trades/blocs/company_trades_cubit.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

// The holders against the demo backend, signed in.
class ActivityDemoTest : public CompanyDataTest {
 protected:
  // The order matters: the demo backend has to exist and be the one the app talks to before it can
  // issue the token that is stored as the session.
  void SetUp() override {
    CompanyDataTest::SetUp();
    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();
    storeSessionToken((*demo)->issueToken(QStringLiteral("user-1")));
  }
  // Undoes SetUp in reverse, so the demo backend is gone before the base fixture cleans up what it
  // was built on.
  void TearDown() override {
    demo.reset();
    CompanyDataTest::TearDown();
  }
  // Held by pointer so that SetUp and TearDown decide when the backend starts and stops, between
  // the base fixture's own steps.
  std::unique_ptr<DemoBackendFixture> demo;
};

TEST_F(ActivityDemoTest, TradesHolderLoadsEverySectionOfACompany) {
  CompanyTradesCubitV2 cubit;
  runTask(cubit.loadData(QStringLiteral("AAPL")));
  const CompanyTradesState &s = cubit.state();
  EXPECT_TRUE(s.hasLoadedData);
  // Each section has its own flag, and hasLoadedData says nothing about them. A section that
  // forgot to clear its flag would show up here.
  for (bool loading : {s.isLoadingInsiderTrading, s.isLoadingCongressionalTrading, s.isLoadingInsiderTrend, s.isLoadingCongressionalTrend,
                       s.isLoadingInstitutionalHoldings, s.isLoadingMajorShareholders, s.isLoadingInsiderSummary,
                       s.isLoadingCongressionalSummary, s.isLoadingInsiderRatioSeries, s.isLoadingCongressionalRatioSeries,
                       s.isLoadingPriceHistory}) {
    EXPECT_FALSE(loading);
  }
  EXPECT_FALSE(s.priceHistory.empty());
  // Prices run oldest first. std::is_sorted also accepts an empty list, which is why the history
  // is checked for content before this.
  EXPECT_TRUE(std::is_sorted(s.priceHistory.begin(), s.priceHistory.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; }));
  // The list holds just purchases and sales with a positive value. value_or(0) turns a missing
  // value into 0, so a trade without one fails the check too.
  for (const InsiderTrading &t : s.insiderTrading) {
    EXPECT_TRUE(t.transactionCode == TransactionCode::purchase || t.transactionCode == TransactionCode::sale);
    EXPECT_GT(t.value.value_or(0), 0);
  }
  // Newest report first, the opposite direction of the price history above.
  EXPECT_TRUE(std::is_sorted(s.insiderTrading.begin(), s.insiderTrading.end(),
                             [](const InsiderTrading &a, const InsiderTrading &b) { return a.reportedDate > b.reportedDate; }));
  EXPECT_TRUE(s.insiderSummary.has_value());
  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ActivityDemoTest, DividendsAndEarningsHoldersLoadACompany) {
  CompanyDividendsAlternativeCubitV2 dividends;
  runTask(dividends.loadData(QStringLiteral("AAPL")));
  // The flags are joined with ||, so one section still loading is enough to fail the line.
  EXPECT_FALSE(dividends.state().isLoadingStatements || dividends.state().isLoadingAverages || dividends.state().isLoadingInsights);
  EXPECT_FALSE(dividends.state().incomeStatements.empty());
  EXPECT_TRUE(dividends.state().companyDetails.has_value());
  EXPECT_FALSE(dividends.state().error.has_value());

  CompanyEarningsCubitV2 earnings;
  runTask(earnings.loadData(QStringLiteral("AAPL")));
  EXPECT_TRUE(earnings.state().companyMetrics.has_value());
  EXPECT_FALSE(earnings.state().efficiencyMetrics.empty());
  EXPECT_EQ(earnings.state().comprehensiveMetrics.size(), 1u);
  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join(QLatin1Char('\n')).toStdString();
}

// The holders against canned answers of the loopback server.
class ActivityHolderTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    storeSessionToken(QStringLiteral("token-1"));
  }
  // Builds a summary whose selling is fixed at 1, so the buying figure alone tells the answers
  // apart: summary(365) has a net value of 364.
  static CannedResponse summary(double buying) {
    return CannedResponse::envelope({{"totalBuying", buying}, {"totalSelling", 1.0}, {"netValue", buying - 1}});
  }
};

TEST_F(ActivityHolderTest, EmptyTickerLoadsNothing) {
  CompanyTradesCubitV2 trades;
  CompanyEarningsCubitV2 earnings;
  CompanyDividendsAlternativeCubitV2 dividends;
  // A default QString is null, which Qt also treats as empty. The holders have to return before
  // any request, so the server's record stays empty and hasLoadedData stays false.
  runTask(trades.loadData(QString()));
  runTask(earnings.loadData(QString()));
  runTask(dividends.loadData(QString()));
  EXPECT_FALSE(trades.state().hasLoadedData || earnings.state().hasLoadedData || dividends.state().hasLoadedData);
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ActivityHolderTest, ALateSummaryOfAnEarlierRangeIsDropped) {
  const QString path = api(QStringLiteral("/analysis/AAPL/insider-summary-range"));
  // The handler runs per request and picks its answer by range, so each figure names its origin:
  // 365 is the one-year answer, and 10 is the answer to the range of the first load.
  server.onRequest("GET", path, [](const RecordedRequest &request) {
    // The one-year answer comes at once; the one-month answer never does.
    const QString range = request.queryValue(QStringLiteral("range"));
    if (range == QLatin1String("1m")) return CannedResponse::stalled();
    return summary(range == QLatin1String("1y") ? 365 : 10);
  });
  server.on("GET", api(QStringLiteral("/analysis/AAPL/insider-ratio-series")), CannedResponse::envelope({{"series", Json::array()}}));
  CompanyTradesCubitV2 cubit;
  runTask(cubit.loadData(QStringLiteral("AAPL")));  // everything else answers 404 and fails on its own
  ASSERT_FALSE(cubit.state().isLoadingInsiderSummary);
  // Establishes the starting point. The 10 has to be in the state first, or its disappearance
  // after the switch below would prove nothing.
  ASSERT_EQ(cubit.state().insiderSummary->totalBuying, 10);

  // The two switches follow each other without a wait, so the one-year request is still open when
  // one month becomes the current range.
  cubit.setInsiderSummaryRange(TradingSummaryRange::oneYear);
  cubit.setInsiderSummaryRange(TradingSummaryRange::oneMonth);
  EXPECT_EQ(cubit.state().insiderSummaryRange, TradingSummaryRange::oneMonth);
  // Switching clears the old summary at once, so the 10 of the former range is not shown under the
  // new label.
  EXPECT_FALSE(cubit.state().insiderSummary.has_value());
  // The target is the number of requests recorded so far plus two more. Waiting for them makes
  // sure the switches reached the server before the test looks for a late answer.
  ASSERT_TRUE(server.waitForRequests(int(server.requests().size()) + 2));
  // The one-year answer arrives, but its range is no longer shown.
  EXPECT_FALSE(pollUntil([&] { return cubit.state().insiderSummary.has_value(); }, 800));
  // The one-month request is still stalled, so the section has to keep loading. The dropped
  // one-year answer must not clear the flag on its behalf.
  EXPECT_TRUE(cubit.state().isLoadingInsiderSummary);
  EXPECT_EQ(cubit.state().insiderTotalBuying(), 0);
  // Switching back to a range asks again and takes that answer.
  cubit.setInsiderSummaryRange(TradingSummaryRange::oneYear);
  ASSERT_TRUE(spinUntil([&] { return cubit.state().insiderSummary.has_value(); }));
  // 365 can come from nothing but the one-year branch of the handler, so this is the newly
  // requested answer and not a leftover of the first load.
  EXPECT_EQ(cubit.state().insiderSummary->totalBuying, 365);
  EXPECT_FALSE(cubit.state().isLoadingInsiderSummary);
}

TEST_F(ActivityHolderTest, FailuresStayInTheirSections) {
  // The text "no trades" serves as a marker: it has to turn up in the log and stay out of the
  // error kept for the section.
  server.on("GET", api(QStringLiteral("/analysis/AAPL/insider-trading")), CannedResponse::failure(400, "BAD_REQUEST", "no trades"));
  CongressionalTrading member;
  member.id = QStringLiteral("c1");
  member.ticker = QStringLiteral("AAPL");
  member.amount = 1000;
  member.transactionDate = DateTime::utc(2026, 1, 2);
  member.disclosureDate = DateTime::utc(2026, 1, 10);
  server.on("GET", api(QStringLiteral("/analysis/AAPL/congressional-trading")), CannedResponse::envelope(Json::array({member.toJson()})));
  Candle day;
  day.id = QStringLiteral("k1");
  day.ticker = QStringLiteral("AAPL");
  day.date = DateTime::utc(2026, 1, 5);
  day.close = 10;
  // The first candle request gets an empty list and the second gets one day. An empty success, not
  // a failure, is what triggers the second request.
  server.onSequence("GET", api(QStringLiteral("/market/AAPL/candles")),
                    {CannedResponse::envelope(Json::array()), CannedResponse::envelope(Json::array({day.toJson()}))});
  CompanyTradesCubitV2 cubit;
  runTask(cubit.loadData(QStringLiteral("AAPL")));
  const CompanyTradesState &s = cubit.state();
  ASSERT_TRUE(s.insiderTradingError.has_value());
  // The state carries the general text while the server's own message goes to the log, which the
  // next line looks up by its marker.
  EXPECT_EQ(*s.insiderTradingError, QString::fromUtf8(kSomethingWentWrongText));
  EXPECT_FALSE(errorLines.filter(QStringLiteral("no trades")).isEmpty()) << errorLines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(s.insiderTrading.empty());
  EXPECT_EQ(s.congressionalTrading.size(), 1u) << errorLines.join(QLatin1Char('\n')).toStdString();
  // An empty five-year answer asks for two years.
  const auto candleRequests = server.requestsTo("GET", api(QStringLiteral("/market/AAPL/candles")));
  // Guards the two index accesses below and also pins that the holder stops after the second
  // period.
  ASSERT_EQ(candleRequests.size(), 2);
  EXPECT_EQ(candleRequests[0].queryValue(QStringLiteral("period")), QStringLiteral("5y"));
  EXPECT_EQ(candleRequests[1].queryValue(QStringLiteral("period")), QStringLiteral("2y"));
  EXPECT_EQ(s.priceHistory.size(), 1u);
  EXPECT_FALSE(s.priceHistoryError.has_value());
  // Failed holdings and shareholders leave empty lists and no error text.
  EXPECT_TRUE(s.institutionalHoldings.empty());
  EXPECT_FALSE(s.institutionalHoldingsError.has_value());
  EXPECT_TRUE(errorLines.join(QLatin1Char('\n')).contains(QLatin1String("Error loading insider trading: ")));
  EXPECT_GE(reports->messages.size(), 1);
}

// Both rows carry a return on equity, 0.12 in the metrics and 0.18 in the ratios, and the ratio's
// figure has to win. The ratios leave return on assets unset, so the 0.04 of the metrics has to
// survive the merge.
TEST_F(ActivityHolderTest, EarningsMetricsTakeTheRatioReturnsAndFailuresStayApart) {
  FinancialMetrics metrics;
  metrics.id = QStringLiteral("m1");
  metrics.financialStatementId = QStringLiteral("s1");
  metrics.returnOnEquity = 0.12;
  metrics.returnOnAssets = 0.04;
  metrics.sgaToRevenue = 0.2361;
  FinancialRatios ratios;
  ratios.id = QStringLiteral("r1");
  ratios.financialStatementId = QStringLiteral("s1");
  ratios.returnOnEquity = 0.18;
  const Json metricsRow = metrics.toJson();
  // One path serves two outcomes: annual rows fail while other periods return the row. That lets
  // the efficiency section fail although the company metrics from the same path load. The row is
  // captured by value, so the handler owns its copy.
  server.onRequest("GET", api(QStringLiteral("/financial/AAPL/key-metrics")), [metricsRow](const RecordedRequest &request) {
    if (request.queryValue(QStringLiteral("period")) == QLatin1String("annual")) return CannedResponse::failure(400, "BAD_REQUEST", "no years");
    return CannedResponse::envelope(Json::array({metricsRow}));
  });
  server.on("GET", api(QStringLiteral("/financial/AAPL/ratios")), CannedResponse::envelope(Json::array({ratios.toJson()})));
  CompanyEarningsCubitV2 cubit;
  runTask(cubit.loadData(QStringLiteral("AAPL")));
  const CompanyEarningsState &s = cubit.state();
  ASSERT_TRUE(s.companyMetrics.has_value()) << s.metricsError.value_or(QString()).toStdString();
  EXPECT_EQ(s.companyMetrics->returnOnEquity, 0.18);
  EXPECT_EQ(s.companyMetrics->returnOnAssets, 0.04);
  EXPECT_TRUE(s.efficiencyMetrics.empty());
  ASSERT_TRUE(s.efficiencyError.has_value());
  EXPECT_EQ(s.comprehensiveMetrics.size(), 1u);
  EXPECT_FALSE(s.isLoadingEfficiency || s.isLoadingMetrics || s.isLoadingAverages || s.isLoadingComprehensive);

  cubit.toggleShowMore(QStringLiteral("roe"));
  EXPECT_TRUE(cubit.state().isShown(QStringLiteral("roe")));
  cubit.toggleShowMore(QStringLiteral("roe"));
  EXPECT_FALSE(cubit.state().isShown(QStringLiteral("roe")));
  // After closing, a toggle has to leave the state as it was. The state itself can still be read.
  cubit.closeNow();
  cubit.toggleShowMore(QStringLiteral("roa"));
  EXPECT_FALSE(cubit.state().isShown(QStringLiteral("roa")));
}

// Both requests succeed with empty lists, so no failure supplies a message. The holder has to set
// its own text and still end the loading, or the section would wait with nothing to show.
TEST_F(ActivityHolderTest, EmptyKeyMetricsTellWhy) {
  server.on("GET", api(QStringLiteral("/financial/AAPL/key-metrics")), CannedResponse::envelope(Json::array()));
  server.on("GET", api(QStringLiteral("/financial/AAPL/ratios")), CannedResponse::envelope(Json::array()));
  CompanyEarningsCubitV2 cubit;
  runTask(cubit.loadData(QStringLiteral("AAPL")));
  EXPECT_EQ(cubit.state().metricsError, QStringLiteral("No financial metrics available"));
  EXPECT_FALSE(cubit.state().companyMetrics.has_value());
  EXPECT_FALSE(cubit.state().isLoadingMetrics);
}

// The income statement route answers with a valid row, yet the list stays empty because the cash
// flow request of the same group failed. The insights are loaded apart from that group and arrive
// regardless.
TEST_F(ActivityHolderTest, DividendStatementsFailTogetherWhileInsightsArrive) {
  server.on("GET", api(QStringLiteral("/financial/AAPL/cash-flow")), CannedResponse::failure(400, "BAD_REQUEST", "no cash flow"));
  IncomeStatement statement;
  statement.id = QStringLiteral("i1");
  statement.financialStatementId = QStringLiteral("s1");
  statement.dividendPerShare = 1.0;
  server.on("GET", api(QStringLiteral("/financial/AAPL/income-statement")), CannedResponse::envelope(Json::array({statement.toJson()})));
  server.on("GET", api(QStringLiteral("/financial/AAPL/dividend-insights")),
            CannedResponse::envelope({{"growthStreakYears", 12}, {"dividendCagr5y", 0.05}}));
  CompanyDividendsAlternativeCubitV2 cubit;
  runTask(cubit.loadData(QStringLiteral("AAPL")));
  const CompanyDividendsAlternativeState &s = cubit.state();
  ASSERT_TRUE(s.error.has_value());
  EXPECT_TRUE(s.incomeStatements.empty());  // one failed request fails the three
  EXPECT_FALSE(s.isLoadingStatements);
  ASSERT_TRUE(s.dividendInsights.has_value());
  EXPECT_EQ(s.dividendInsights->growthStreakYears, 12);
  EXPECT_FALSE(s.isLoadingAverages);

  // The section toggles work although the statements carry an error. The payout ratio description
  // has a flag of its own and is not addressed by a key.
  cubit.toggleShowMore(QStringLiteral("divYield"));
  cubit.toggleDescriptionPayoutRatio();
  EXPECT_TRUE(cubit.state().isShown(QStringLiteral("divYield")));
  EXPECT_TRUE(cubit.state().descriptionPayoutRatioShown);
}

}  // namespace
}  // namespace tarvolo::testing
