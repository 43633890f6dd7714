/*
 * Tests the demo backend's pattern search, first its arithmetic and then its route. The arithmetic
 * tests call the generator's functions with short series whose results can be worked out by hand.
 * The route tests start a demo server for each test, point the app at it and call
 * CorrelationService, so request, route and reader are covered together.
 */
#include "support/backend_fixture.h"

#include "generators/correlation_generator.h"
#include "services/correlation/correlation_service.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo::testing {
namespace {

TEST(DemoCorrelationGenerator, RankCorrelationAndBeta) {
  EXPECT_DOUBLE_EQ(demo::rankCorrelation({1, 2, 3, 4}, {10, 20, 30, 40}), 1);
  EXPECT_DOUBLE_EQ(demo::rankCorrelation({1, 2, 3, 4}, {1, 8, 27, 64}), 1);  // ranks, not values
  EXPECT_DOUBLE_EQ(demo::rankCorrelation({1, 2, 3, 4}, {4, 3, 2, 1}), -1);
  // A constant series has no ranking to compare; the result must be 0, not a division by zero.
  EXPECT_DOUBLE_EQ(demo::rankCorrelation({1, 1, 1}, {1, 2, 3}), 0);
  // y moves twice as much as x each day.
  EXPECT_NEAR(demo::returnsBeta({100, 110, 99, 108.9}, {100, 120, 96, 115.2}), 2, 1e-9);
}

// The pattern search against the demo backend's AI prefix.
class DemoCorrelationRouteTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    demoServer = std::make_unique<DemoBackendFixture>();
    // Comes after the base set-up, so the demo server is the last backend the app is pointed at.
    demoServer->useForApp();
  }
  void TearDown() override {
    demoServer.reset();
    BackendTest::TearDown();
  }
  std::vector<Correlation> search(const QString &second, const QString &strategy = QStringLiteral("close_spearman")) {
    const CorrelationAnswer answer = runTask(CorrelationService::getCorrelations(QStringLiteral("AAPL"), second, strategy));
    EXPECT_TRUE(answer.correlations.has_value());
    // A failed search is reported above and then returns an empty list, so the caller does not
    // dereference a missing value.
    return answer.correlations.value_or(std::vector<Correlation>{});
  }
  std::unique_ptr<DemoBackendFixture> demoServer;
};

TEST_F(DemoCorrelationRouteTest, BestWindowsDoNotOverlapAndLeaveTheMoveAfter) {
  const std::vector<Correlation> matches = search(QStringLiteral("SPY"));
  ASSERT_EQ(matches.size(), 4u);
  const std::vector<Correlation> again = search(QStringLiteral("SPY"));  // deterministic
  ASSERT_EQ(again.size(), matches.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].id, matches[i].id);
    EXPECT_EQ(again[i].beta, matches[i].beta);
  }
  EXPECT_EQ(search(QStringLiteral("SPY"), QStringLiteral("all_spearman")).size(), 8u);
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const Correlation &m = matches[i];
    SCOPED_TRACE(m.id.toStdString());
    EXPECT_EQ(m.second_ticker, QStringLiteral("SPY"));
    EXPECT_EQ(m.symbol, QStringLiteral("AAPL"));
    // A window ending on 1 March has its target on 31 March. The next check requires that day to
    // have passed, so the move after the window can be known.
    EXPECT_EQ(m.target_date, m.end_date.addDays(30));
    EXPECT_LT(m.target_date, DateTime::nowUtc());
    // No growth at all counts as not bullish.
    EXPECT_EQ(m.prediction_bullish, m.prediction_growth_percent > 0);
    if (i > 0) {
      EXPECT_GE(matches[i - 1].beta, m.beta);
    }
    for (std::size_t j = 0; j < i; ++j) {
      // Both comparisons are strict: a window ending on the 10th and another starting on the 10th
      // overlap, one starting on the 11th does not.
      const bool apart = matches[j].end_date < m.start_date || m.end_date < matches[j].start_date;
      EXPECT_TRUE(apart) << matches[j].id.toStdString();
    }
  }
}

TEST_F(DemoCorrelationRouteTest, ScriptedStatusIsNoSuccessAndABadBodyIsRefused) {
  // The scripted answer applies once and is used up by the service call below, so the later bad
  // request reaches the real route. The service must return no correlations for a 201, although it
  // lies in the 2xx range.
  const auto scripted = demoServer->requestJson("POST", QStringLiteral("/__demo/script"),
                                                Json{{"method", "POST"}, {"path", "/ai-backend/correlation"}, {"status", 201}, {"times", 1},
                                                     {"body", Json{{"data", Json{{"betas", Json::array()}}}}}});
  ASSERT_EQ(scripted.status, 200);
  EXPECT_FALSE(runTask(CorrelationService::getCorrelations(QStringLiteral("AAPL"), QStringLiteral("SPY"), QStringLiteral("close_spearman")))
                   .correlations.has_value());
  const auto bad = demoServer->requestJson("POST", QStringLiteral("/ai-backend/correlation"), Json{{"ticker", "AAPL"}});
  EXPECT_EQ(bad.status, 422);
}

}  // namespace
}  // namespace tarvolo::testing
