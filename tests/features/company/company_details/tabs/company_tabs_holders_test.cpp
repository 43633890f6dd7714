/*
 * Runs the state holders of the Valuation and Growth tabs against the demo backend, without any
 * widget. A load is started as a task, the state is read while requests are still open, and the
 * task is then run to its end and the state read again. Scripted answers replace the backend's own
 * for one request to a path, which lets a test fail or delay a single part. The tests hold the
 * parts to being independent: one failure must not disturb the others, and neither a closed holder
 * nor an outdated request may change the state.
 */
#include "company_tabs_fixture.h"

#include "features/company/company_details/tabs/growth/blocs/company_growth_cubit_v2.h"
#include "features/company/company_details/tabs/valuation/blocs/company_valuation_cubit_v2.h"
#include "support/async_test.h"

#include "services/company/ticker_request_cache.h"
#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

// Adds request counting and one-time failures to the signed-in demo backend of the base fixture.
class CompanyTabsHoldersTest : public CompanyTabsTest {
 protected:
  // Counts what the backend has received so far, so tests compare against an earlier count rather
  // than a fixed number.
  int requestsTo(const QString &path) const { return int(demo->backend().requestsTo(path).size()); }
  // Must be called before the request it should hit. It is used up by one answer, so a later
  // request to the same path succeeds again, which the reload test relies on.
  void scriptFailure(const QString &path) {
    demo::ScriptedAnswer answer;
    answer.path = path;
    answer.status = 400;
    answer.body = R"({"success":false,"error":{"code":"BAD_REQUEST","message":"scripted failure"}})";
    answer.times = 1;
    demo->backend().script(answer);
  }
};

TEST_F(CompanyTabsHoldersTest, ValuationLoadsItsSixPartsFlagsFirst) {
  CompanyValuationCubitV2 cubit;
  // Not waited for yet: the task runs up to its first wait and returns, so the flags can be read
  // before any answer is handled.
  QCoro::Task<> load = cubit.load(msft());
  // Every part sets its flag before its first wait.
  const CompanyValuationState &first = cubit.state();
  EXPECT_TRUE(first.isLoadingKeyMetrics && first.isLoadingDcf && first.isLoadingForwardValuation && first.isLoadingDcfSensitivity &&
              first.isLoadingCompetitors && first.isLoadingAverages);
  runTask(std::move(load));
  const CompanyValuationState &s = cubit.state();
  EXPECT_FALSE(s.isLoadingKeyMetrics || s.isLoadingDcf || s.isLoadingForwardValuation || s.isLoadingDcfSensitivity ||
               s.isLoadingCompetitors || s.isLoadingAverages);
  EXPECT_EQ(s.financialRatios.size(), 5u);
  EXPECT_EQ(s.financialMetrics.size(), 5u);
  ASSERT_FALSE(s.dcf.empty());
  ASSERT_TRUE(s.dcfSensitivity.has_value());
  EXPECT_FALSE(s.dcfSensitivity->grid.empty());
  EXPECT_TRUE(s.forwardValuation.has_value());
  ASSERT_FALSE(s.competitors.empty());
  // Competitors come largest first. A missing market cap is compared as a default BigInt, so such
  // a company does not break the loop.
  for (std::size_t i = 1; i < s.competitors.size(); ++i) {
    EXPECT_GE(s.competitors[i - 1].marketCap.value_or(BigInt()).toDouble(), s.competitors[i].marketCap.value_or(BigInt()).toDouble());
  }
  // Forward valuations are keyed by ticker, and a key without a matching competitor would be a
  // figure that belongs to no listed company.
  for (const auto &entry : s.competitorForwardValuations) {
    const auto &ticker = entry.first;  // a lambda cannot capture a structured binding in clang 14
    EXPECT_TRUE(std::any_of(s.competitors.begin(), s.competitors.end(), [&](const Company &c) { return c.ticker == ticker; }));
  }
  EXPECT_TRUE(s.sectorAvgRatios && s.marketAvgRatios && s.industryAvgRatios && s.marketAvgMetrics);
  EXPECT_EQ(s.marketAvgFinancialRatios, s.marketAvgRatios);
  EXPECT_FALSE(s.keyMetricsError || s.dcfError || s.competitorsError || s.dcfSensitivityError);
}

TEST_F(CompanyTabsHoldersTest, ValuationPartFailsAloneAndAClosedHolderStaysSilent) {
  // Scripted before the load starts, since the request goes out during it.
  scriptFailure(QStringLiteral("/api/v2/analysis/MSFT/dcf/sensitivity"));
  CompanyValuationCubitV2 cubit;
  runTask(cubit.load(msft()));
  const CompanyValuationState &s = cubit.state();
  ASSERT_TRUE(s.dcfSensitivityError.has_value());
  // The screen's text, the failure's details in the log.
  EXPECT_EQ(*s.dcfSensitivityError, QString::fromUtf8(kSomethingWentWrongText));
  EXPECT_FALSE(s.dcfSensitivity.has_value());
  EXPECT_FALSE(s.isLoadingDcfSensitivity);
  // The other parts still have their data, so the failed request did not end the whole load.
  EXPECT_FALSE(s.financialRatios.empty());
  EXPECT_TRUE(std::any_of(errorLines.begin(), errorLines.end(),
                          [](const QString &l) { return l.startsWith(QStringLiteral("Error loading DCF sensitivity: ")) && l.contains(QStringLiteral("BAD_REQUEST")); }));

  forgetTickerAnswers();  // answered from the first load's answers, nothing would be in flight
  CompanyValuationCubitV2 closing;
  int changes = 0;
  // Counts every state change, so even a change that leaves the tested fields alike would be
  // noticed.
  QObject::connect(&closing, &CubitBase::stateChanged, &closing, [&] { ++changes; });
  QCoro::Task<> load = closing.load(msft());
  // Taken after the load has set its flags and before any answer, so the count covers just the
  // changes made while the holder was open.
  const int beforeClose = changes;
  closing.closeNow();
  runTask(std::move(load));
  EXPECT_EQ(changes, beforeClose);
  // The flag stays set because the answers that would have cleared it came after the close and
  // were not written to the state.
  EXPECT_TRUE(closing.state().isLoadingKeyMetrics);
}

TEST_F(CompanyTabsHoldersTest, ValuationToggleShowMoreFlipsOneKey) {
  CompanyValuationCubitV2 cubit;
  // Keys are independent: opening PB leaves PE closed, and a second call with the same key closes
  // it again.
  cubit.toggleShowMore(QStringLiteral("PB"));
  EXPECT_TRUE(cubit.state().isExpanded(QStringLiteral("PB")));
  EXPECT_FALSE(cubit.state().isExpanded(QStringLiteral("PE")));
  cubit.toggleShowMore(QStringLiteral("PB"));
  EXPECT_FALSE(cubit.state().isExpanded(QStringLiteral("PB")));
}

TEST_F(CompanyTabsHoldersTest, GrowthLoadsTwelvePartsOnQuarters) {
  CompanyGrowthCubitV2 cubit;
  EXPECT_EQ(cubit.state().periodType, QStringLiteral("QUARTERLY"));
  QCoro::Task<> load = cubit.loadData(msft());
  // Set as soon as the load starts, not when the data is there; the loading flags tell whether
  // answers are still awaited.
  EXPECT_TRUE(cubit.state().hasLoadedData);
  EXPECT_TRUE(cubit.state().isLoadingEstimates && cubit.state().isLoadingIncomeStatements && cubit.state().isLoadingCompetitors);
  runTask(std::move(load));
  const CompanyGrowthState &s = cubit.state();
  EXPECT_FALSE(s.isLoadingAnything());
  EXPECT_FALSE(s.incomeStatements.empty());
  EXPECT_FALSE(s.annualIncomeStatements.empty());
  EXPECT_FALSE(s.analystCoverage.empty());
  EXPECT_EQ(s.growthMetrics.size(), 8u);
  EXPECT_TRUE(s.marketAvgAnalystEstimates.has_value());
  // Statements are ordered newest first, and equal dates are allowed.
  for (std::size_t i = 1; i < s.incomeStatements.size(); ++i) {
    EXPECT_GE(s.incomeStatements[i - 1].date.value_or(DateTime()), s.incomeStatements[i].date.value_or(DateTime()));
  }
  const QString query = demo->backend().requestsTo(QStringLiteral("/api/v2/financial/MSFT/income-statement")).front().query;
  // Either period is accepted, so the test does not depend on which request is sent first, only on
  // the period being named.
  EXPECT_TRUE(query.contains(QStringLiteral("QUARTERLY")) || query.contains(QStringLiteral("ANNUAL"))) << query.toStdString();

  // A company without a ticker is not loaded, and the holder does not claim to have loaded data.
  CompanyGrowthCubitV2 empty;
  Company none;
  runTask(empty.loadData(none));
  EXPECT_FALSE(empty.state().hasLoadedData);
}

TEST_F(CompanyTabsHoldersTest, GrowthLateAnswerOfAnOlderToggleIsDropped) {
  CompanyGrowthCubitV2 cubit;
  runTask(cubit.loadData(msft()));
  const std::size_t quarterly = cubit.state().incomeStatements.size();
  // The late answer carries one statement, so there must be more than one here for an overwrite to
  // be visible in the size.
  ASSERT_GT(quarterly, 1u);

  // The first toggle's income statements answer late, with one statement.
  const QString path = QStringLiteral("/api/v2/financial/MSFT/income-statement");
  // Serves one request only, 600 ms late, so the second toggle gets the backend's normal answer.
  demo::ScriptedAnswer late;
  late.path = path;
  late.delayMs = 600;
  late.times = 1;
  late.body = R"({"success":true,"data":[{"id":"late","financialStatementId":"late","date":"2001-12-31","totalRevenue":1}]})";
  demo->backend().script(late);
  const int before = requestsTo(path);
  QCoro::Task<> toAnnual = cubit.togglePeriodType(msft());
  EXPECT_EQ(cubit.state().periodType, QStringLiteral("ANNUAL"));
  EXPECT_TRUE(cubit.state().incomeStatements.empty());  // the old period's figures are gone at once
  // The first toggle's request must have reached the backend before the second toggle starts;
  // otherwise the second one could take the delayed answer and the test would check the wrong
  // order.
  ASSERT_TRUE(spinUntil([&] { return requestsTo(path) > before; }));
  QCoro::Task<> backToQuarters = cubit.togglePeriodType(msft());
  // Finishes while the first toggle is still waiting, so the quarterly figures are in place when
  // the older answer comes.
  runTask(std::move(backToQuarters));
  EXPECT_EQ(cubit.state().incomeStatements.size(), quarterly);
  runTask(std::move(toAnnual));  // the late answer arrives now
  EXPECT_EQ(cubit.state().periodType, QStringLiteral("QUARTERLY"));
  EXPECT_EQ(cubit.state().incomeStatements.size(), quarterly);
  EXPECT_FALSE(cubit.state().isLoadingIncomeStatements);
}

TEST_F(CompanyTabsHoldersTest, GrowthFailedReloadClearsTheOldPeriodsData) {
  CompanyGrowthCubitV2 cubit;
  runTask(cubit.loadData(msft()));
  ASSERT_FALSE(cubit.state().incomeStatements.empty());
  // Two parts fail in the same reload. Their lists must end up empty, because quarterly figures
  // under an annual heading would be wrong.
  scriptFailure(QStringLiteral("/api/v2/financial/MSFT/income-statement"));
  scriptFailure(QStringLiteral("/api/v2/financial/MSFT/earnings-estimates"));
  runTask(cubit.togglePeriodType(msft()));
  const CompanyGrowthState &s = cubit.state();
  EXPECT_EQ(s.periodType, QStringLiteral("ANNUAL"));
  EXPECT_TRUE(s.incomeStatements.empty());
  EXPECT_TRUE(s.earningsEstimates.empty());
  ASSERT_TRUE(s.incomeStatementsError.has_value());
  EXPECT_FALSE(s.isLoadingIncomeStatements);
  EXPECT_FALSE(s.annualIncomeStatements.empty());  // not period-dependent: kept

  // The next reload succeeds and clears the error.
  runTask(cubit.togglePeriodType(msft()));
  // Both scripted failures are used up by now, so this toggle back to quarters gets real answers.
  EXPECT_FALSE(cubit.state().incomeStatements.empty());
  EXPECT_FALSE(cubit.state().incomeStatementsError.has_value());
}

}  // namespace
}  // namespace tarvolo::testing
