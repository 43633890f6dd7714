/*
 * Runs the balance sheet and cash flow tab cubits against a canned server and checks the requests
 * they send, the states they publish and what is left when a load ends. A loading test first
 * installs the server's answers, then runs the load task, then reads the recorded requests and
 * cubit.state(). Order matters in the setup: serveCompany installs the full set of answers, and a
 * later server.on replaces one of them with a failure or a stall. Two tests also listen to
 * stateChanged before loading, because the states in between cannot be read afterwards.
 */
#include "statements_fixture.h"

#include "features/company/company_details/tabs/balance_sheet/blocs/company_detail_tab_balance_sheet_cubit.h"
#include "features/company/company_details/tabs/cash_flow/blocs/company_detail_tab_cash_flow_cubit.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <vector>

namespace tarvolo::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so the cubit starts unloaded every time
// and no state passes from one test to the next.
class BalanceSheetHolderTest : public StatementsTest {
 protected:
  CompanyDetailTabBalanceSheetCubit cubit;
};

TEST_F(BalanceSheetHolderTest, AnEmptyListFetchesFiveAnnualSheetsThenMetricsAndCompetitorsBeforePublishing) {
  // The first array holds the balance sheets, the second the cash flow statements. The 2023 sheet
  // has a null total debt and the parts 10 and 5, so its debt has to be worked out as 10 + 5 = 15,
  // which the chart and question checks below rely on.
  serveCompany(Json::array({balanceSheetRow(2024), balanceSheetRow(2023, {{"totalDebt", nullptr},
                                                                          {"shortTermDebt", 10.0},
                                                                          {"longTermDebt", 5.0}})}),
               Json::array());
  std::vector<CompanyDetailTabBalanceSheetState> seen;
  // Must be connected before the load starts, or the early states are missed. Each state is copied
  // into the list, because cubit.state() has moved on by the time the test looks.
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] { seen.push_back(cubit.state()); });
  runTask(cubit.loadBalanceSheetData(acme, {}));

  const auto sheets = server.requestsTo("GET", api("/financial/ACME/balance-sheet"));
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].queryValue(QStringLiteral("limit")), QStringLiteral("5"));
  EXPECT_EQ(sheets[0].queryValue(QStringLiteral("periodType")), QStringLiteral("annual"));
  const auto metrics = server.requestsTo("GET", api("/financial/ACME/key-metrics"));
  ASSERT_EQ(metrics.size(), 1);
  // Compares the whole query string, so an added period parameter would fail here. The cash flow
  // tab's request for the same metrics does carry a period.
  EXPECT_EQ(metrics[0].query, QStringLiteral("limit=8"));
  EXPECT_EQ(server.requestsTo("GET", api("/financial/ACME/ratios"))[0].query, QStringLiteral("limit=1"));
  EXPECT_EQ(server.requestsTo("GET", api("/averages/company/ACME/financial-ratios"))[0].queryValue(QStringLiteral("period")),
            QStringLiteral("annual"));

  // Every section waits for the whole load: the data arrives in the last state only.
  ASSERT_GE(seen.size(), 4u);
  // Leaves out the last state, which is the finished one. Writing i + 1 < size() instead of i <
  // size() - 1 avoids unsigned wrap-around on an empty list.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_TRUE(seen[i].isProcessing) << i;
    EXPECT_FALSE(seen[i].balanceSheetAssetsAIQuestion.has_value()) << i;
  }
  // The competitors flag must have been up in at least one published state; the final state alone
  // could not show that.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto &s) { return s.isLoadingCompetitors; }));
  const auto &done = cubit.state();
  EXPECT_FALSE(done.isProcessing);
  EXPECT_FALSE(done.errorMessage.has_value());
  EXPECT_EQ(done.historicalBalanceSheet.size(), 2u);
  EXPECT_TRUE(done.hasFinancialPositionData());
  // Two sheets give one debt and one equity point each, so four points. They run from the earliest
  // year, which puts the 2023 debt in front although 2024 was served first.
  EXPECT_EQ(done.debtToEquityData.size(), 4u);
  EXPECT_EQ(done.debtToEquityData.front().value, 15.0);  // 2023: the debt's parts
  ASSERT_EQ(done.competitors.size(), 1u);
  EXPECT_EQ(done.competitorRatios.count(QStringLiteral("PEER")), 1u);
  ASSERT_TRUE(cubit.financialRatios().has_value());
  EXPECT_EQ(cubit.financialRatios()->size(), 1u);
  ASSERT_TRUE(cubit.industryRatios().has_value());
  EXPECT_EQ(cubit.industryRatios()->currentRatio, 1.6);
  EXPECT_FALSE(cubit.sectorRatios().has_value());

  EXPECT_EQ(cubit.getAIQuestionForHeader(QStringLiteral("Balance Sheet Assets")), done.balanceSheetAssetsAIQuestion);
  EXPECT_TRUE(done.debtToEquityAIQuestion->contains(QStringLiteral("Year 2023: 15.0")));
  // These titles have no question even after a full load, and the answer is an empty optional
  // rather than an empty string.
  for (const char *title : {"Liquidity Ratios", "Leverage & Solvency Metrics", "Net Debt Trend", "Cash vs Debt Split",
                            "Book Value per Share"})
    EXPECT_FALSE(cubit.getAIQuestionForHeader(QString::fromLatin1(title)).has_value()) << title;
}

TEST_F(BalanceSheetHolderTest, HandedInSheetsAreUsedWithoutAStatementRequest) {
  // The server has no sheets to give, so the 9.0 checked below can only come from the list handed
  // in.
  serveCompany(Json::array(), Json::array());
  // Only equity: still a balance sheet to show.
  const Json rows = Json::array({record(QStringLiteral("only"), {{"date", "2024-06-30"}, {"totalEquity", 9.0}})});
  runTask(cubit.loadBalanceSheetData(acme, balanceSheets(rows)));
  EXPECT_EQ(server.count("GET", api("/financial/ACME/balance-sheet")), 0);
  EXPECT_FALSE(cubit.state().errorMessage.has_value());
  EXPECT_TRUE(cubit.state().debtToEquityAIQuestion->contains(QStringLiteral("Year 2024: 9.0")));
}

// No statements is the tab's empty look, not a failure: no error, no rows.
TEST_F(BalanceSheetHolderTest, NoUsableSheetIsTheEmptyLookAndLoadsNothingElse) {
  // Two ways to have nothing to show: no rows at all, and a row whose only amount is totalAssets,
  // which does not make a sheet usable on its own.
  const struct {
    const char *name;
    Json rows;
  } cases[] = {{"no statements", Json::array()},
               {"no amounts", Json::array({record(QStringLiteral("bare"), {{"totalAssets", 5.0}})})}};
  for (const auto &c : cases) {
    // Both cases share one server, so routes and recorded requests are cleared each time;
    // otherwise the zero counts below would include the previous case's traffic. A new cubit per
    // case keeps its state apart too.
    server.clearRoutes();
    server.clearRequests();
    serveCompany(c.rows, Json::array());
    CompanyDetailTabBalanceSheetCubit holder;
    runTask(holder.loadBalanceSheetData(acme, {}));
    EXPECT_FALSE(holder.state().errorMessage.has_value()) << c.name;
    EXPECT_FALSE(holder.state().latestStatement().has_value()) << c.name;
    EXPECT_FALSE(holder.state().isProcessing) << c.name;
    // Without a usable sheet the load ends before the follow-up requests for metrics and
    // competitors.
    EXPECT_EQ(server.count("GET", api("/financial/ACME/key-metrics")), 0) << c.name;
    EXPECT_EQ(server.count("GET", api("/companies/ACME/competitors")), 0) << c.name;
  }
}

TEST_F(BalanceSheetHolderTest, AFailedFetchIsTheErrorsTextAndClearErrorRemovesIt) {
  server.on("GET", api("/financial/ACME/balance-sheet"),
            CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no such company")));
  runTask(cubit.loadBalanceSheetData(acme, {}));
  ASSERT_TRUE(cubit.state().errorMessage.has_value());
  // The screen's text; the failure itself goes to the log and the reporter.
  EXPECT_EQ(*cubit.state().errorMessage, QString::fromUtf8(kSomethingWentWrongText));
  EXPECT_FALSE(reports->messages.isEmpty());
  // Exactly one error line may carry the server's message: none would lose the cause, two would
  // mean the same failure was logged twice.
  EXPECT_TRUE(errorLines.filter(QStringLiteral("no such company")).size() == 1) << errorLines.join(QLatin1Char('\n')).toStdString();
  cubit.clearError();
  EXPECT_FALSE(cubit.state().errorMessage.has_value());
}

TEST_F(BalanceSheetHolderTest, AFailingKeyMetricsRequestDropsEveryLoadedValueButNotTheTab) {
  serveCompany(Json::array({balanceSheetRow(2024)}), Json::array());
  // Comes after serveCompany so that it replaces the good key metrics answer; the other routes
  // still succeed.
  server.on("GET", api("/financial/ACME/key-metrics"),
            CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("boom")));
  runTask(cubit.loadBalanceSheetData(acme, {}));
  EXPECT_FALSE(cubit.state().errorMessage.has_value());
  EXPECT_FALSE(cubit.state().isProcessing);
  // One failed request empties all four values, including the ratios whose own request was
  // answered. The group is kept whole or not at all, while the tab itself shows no error.
  EXPECT_FALSE(cubit.financialMetrics().has_value());
  EXPECT_FALSE(cubit.financialRatios().has_value());
  EXPECT_FALSE(cubit.industryRatios().has_value());
  EXPECT_FALSE(cubit.marketMetrics().has_value());
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading financial metrics and ratios: ")));
}

TEST_F(BalanceSheetHolderTest, ShowMoreFlipsAndQuestionsWaitForTheLoad) {
  // This title does get a question from a load, but before one there is nothing to return.
  EXPECT_FALSE(cubit.getAIQuestionForHeader(QStringLiteral("Debt to Equity History")).has_value());
  // A key that was never toggled counts as collapsed, so the first call sets it to true and the
  // second to false. The key stays in the map, and its presence is asserted first because at()
  // throws on a missing key.
  cubit.toggleShowMore(QStringLiteral("de"));
  EXPECT_TRUE(cubit.state().isDebtToEquityExpanded());
  cubit.toggleShowMore(QStringLiteral("de"));
  ASSERT_EQ(cubit.state().showMore.count(QStringLiteral("de")), 1u);
  EXPECT_FALSE(cubit.state().showMore.at(QStringLiteral("de")));
}

TEST_F(BalanceSheetHolderTest, AClosedHolderIgnoresTheAnswersStillOnTheirWay) {
  serveCompany(Json::array({balanceSheetRow(2024)}), Json::array());
  // The stalled answer keeps the load suspended at its first request, which is the moment the
  // holder is deleted below.
  server.on("GET", api("/financial/ACME/balance-sheet"), CannedResponse::stalled());
  auto *holder = new CompanyDetailTabBalanceSheetCubit();
  auto task = holder->loadBalanceSheetData(acme, {});
  // Waits until the request has reached the server, so the deletion really happens in mid-load and
  // not before it began.
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(holder->state().isProcessing);
  delete holder;  // the tab went away
  // Runs the event loop for a while so that leftover callbacks get their chance to fire on the
  // deleted holder. There is no value to check: reaching the end without a crash is the result.
  spinFor(std::chrono::milliseconds(50));
  SUCCEED();
}

class CashFlowHolderTest : public StatementsTest {
 protected:
  CompanyDetailTabCashFlowCubit cubit;
};

TEST_F(CashFlowHolderTest, AnEmptyListFetchesFiveAnnualStatementsAndTheSupplementalLoadsTogether) {
  serveCompany(Json::array(), Json::array({cashFlowRow(2024), cashFlowRow(2023)}));
  std::vector<CompanyDetailTabCashFlowState> seen;
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] { seen.push_back(cubit.state()); });
  runTask(cubit.loadCashFlowData(acme, {}));

  const auto statements = server.requestsTo("GET", api("/financial/ACME/cash-flow"));
  ASSERT_EQ(statements.size(), 1);
  EXPECT_EQ(statements[0].queryValue(QStringLiteral("limit")), QStringLiteral("5"));
  EXPECT_EQ(statements[0].queryValue(QStringLiteral("period")), QStringLiteral("annual"));
  const auto metrics = server.requestsTo("GET", api("/financial/ACME/key-metrics"));
  ASSERT_EQ(metrics.size(), 1);
  EXPECT_EQ(metrics[0].queryValue(QStringLiteral("limit")), QStringLiteral("8"));
  EXPECT_EQ(metrics[0].queryValue(QStringLiteral("period")), QStringLiteral("annual"));
  EXPECT_EQ(server.count("GET", api("/financial/ACME/owner-earnings")), 1);

  // While the statements were on their way the supplemental loads had not begun.
  ASSERT_GE(seen.size(), 2u);
  // The first published state belongs to the statement fetch. The supplemental flags may rise only
  // in later states, which the any_of below confirms for owner earnings.
  EXPECT_FALSE(seen[0].isLoadingMetrics || seen[0].isLoadingOwnerEarnings);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto &s) { return s.isLoadingOwnerEarnings; }));
  const auto &done = cubit.state();
  EXPECT_FALSE(done.isProcessing);
  EXPECT_TRUE(done.hasActivitiesData());
  // Two statements with three series each: operating cash flow, free cash flow and capital
  // expenditures.
  EXPECT_EQ(done.freeCashFlowTrendsData.size(), 6u);
  EXPECT_EQ(done.financialRatios.size(), 1u);
  EXPECT_EQ(done.ownerEarnings.size(), 2u);
  EXPECT_FALSE(done.isLoadingMetrics || done.isLoadingRatios || done.isLoadingOwnerEarnings);
  EXPECT_EQ(cubit.getAIQuestionForHeader(QStringLiteral("Cash Flow Quality")), done.cashFlowQualityAIQuestion);
  EXPECT_TRUE(done.cashFlowQualityAIQuestion->contains(QStringLiteral("2023: Operating CF/Net Income = 1.30x")));
  for (const char *title : {"FCF & Capex Efficiency", "Owner Earnings"})
    EXPECT_FALSE(cubit.getAIQuestionForHeader(QString::fromLatin1(title)).has_value()) << title;
}

TEST_F(CashFlowHolderTest, AStatementWithOnlyFreeCashFlowIsAcceptedAndOneWithNoTotalIsNoData) {
  serveCompany(Json::array(), Json::array());
  // Free cash flow alone is enough for a statement to count, whereas the net income in the second
  // half is not a cash flow total and leaves the tab empty.
  const Json only = Json::array({record(QStringLiteral("fcf"), {{"freeCashFlow", 12.0}})});
  runTask(cubit.loadCashFlowData(acme, cashFlows(only)));
  EXPECT_EQ(server.count("GET", api("/financial/ACME/cash-flow")), 0);
  EXPECT_FALSE(cubit.state().errorMessage.has_value());

  CompanyDetailTabCashFlowCubit empty;
  const Json bare = Json::array({record(QStringLiteral("bare"), {{"netIncome", 3.0}})});
  runTask(empty.loadCashFlowData(acme, cashFlows(bare)));
  EXPECT_FALSE(empty.state().errorMessage.has_value());
  EXPECT_FALSE(empty.state().latestStatement().has_value());
  EXPECT_FALSE(empty.state().isProcessing);
}

// A failed fetch is a failure the tab offers to retry, never the empty look.
TEST_F(CashFlowHolderTest, AFailedStatementFetchIsTheFailureNotNoData) {
  server.on("GET", api("/financial/ACME/cash-flow"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("down")));
  runTask(cubit.loadCashFlowData(acme, {}));
  // Comparing the optional with a plain string also fails when it is empty, so no separate
  // has_value check is needed.
  EXPECT_EQ(cubit.state().errorMessage, QString::fromUtf8(kSomethingWentWrongText));
  EXPECT_FALSE(cubit.state().isProcessing);
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading cash flow statements: ")));
}

TEST_F(CashFlowHolderTest, SupplementalFailuresStopTheirFlagsWithoutFailingTheTab) {
  serveCompany(Json::array(), Json::array({cashFlowRow(2024)}));
  server.on("GET", api("/financial/ACME/ratios"), CannedResponse::failure(500, QStringLiteral("X"), QStringLiteral("down")));
  server.on("GET", api("/financial/ACME/owner-earnings"),
            CannedResponse::failure(500, QStringLiteral("Y"), QStringLiteral("gone")));
  runTask(cubit.loadCashFlowData(acme, {}));
  const auto &s = cubit.state();
  EXPECT_FALSE(s.errorMessage.has_value());
  EXPECT_FALSE(s.isLoadingMetrics || s.isLoadingRatios || s.isLoadingOwnerEarnings);
  // Only the ratios route fails, yet the metrics error is set as well: the two are loaded as one
  // step and fail together. Owner earnings has its own error and its own log line.
  EXPECT_TRUE(s.metricsError.has_value());
  EXPECT_TRUE(s.ratiosError.has_value());
  EXPECT_EQ(s.ownerEarningsError, QString::fromUtf8(kSomethingWentWrongText));  // the details go to the log
  EXPECT_TRUE(logsContain(QStringLiteral("gone")));
  EXPECT_TRUE(s.financialRatios.empty());
  EXPECT_TRUE(s.hasActivitiesData());
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading cash flow supplemental metrics: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading owner earnings: ")));
}

TEST_F(CashFlowHolderTest, ShowMoreTwiceLeavesTheKeyFalse) {
  cubit.toggleShowMore(QStringLiteral("fcf"));
  cubit.toggleShowMore(QStringLiteral("fcf"));
  // Asserting the key shows that the second toggle stored false instead of erasing the entry.
  ASSERT_EQ(cubit.state().showMore.count(QStringLiteral("fcf")), 1u);
  EXPECT_FALSE(cubit.state().isFcfExpanded());
}

}  // namespace
}  // namespace tarvolo::testing
