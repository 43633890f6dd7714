/*
 * Checks how earnings reports become a next date, a last date, a day count and a line of text,
 * with the clock pinned to one instant. Reports are dated relative to that instant, turned into
 * JSON and served by the fixture's server, so the cubit and the widget get them through a request
 * of the service. The answer has to be registered before the cubit loads or the widget is made.
 * The last test keeps a request open and destroys the widget under it.
 */
#include "support/trade_screens_fixture.h"

#include "widgets/trading/earnings_display.h"
#include "widgets/trading/earnings_display_cubit.h"
#include "services/market/earnings_service.h"
#include "services/market/market_data_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

const DateTime kNow = DateTime::utc(2026, 3, 2, 12);
constexpr std::int64_t kHourUs = 3'600LL * 1'000'000LL;

// A null time leaves reportTime as a new Earnings has it, so a test can tell a missing time from
// one that is not recognised.
Earnings report(const DateTime &date, const char *time = nullptr, std::optional<double> estimate = std::nullopt,
                std::optional<double> actual = std::nullopt) {
  Earnings e;
  e.date = date;
  if (time) e.reportTime = QString::fromLatin1(time);
  e.estimatedEPS = estimate;
  e.actualEPS = actual;
  return e;
}

// Takes negative hours for the past. inHours(30) is 18:00 UTC on 3 March 2026, 30 hours after noon
// on the 2nd.
DateTime inHours(std::int64_t hours) { return DateTime::fromMicrosecondsSinceEpoch(kNow.microsecondsSinceEpoch() + hours * kHourUs, true); }

class EarningsTest : public TradeScreensTest {
 protected:
  // The service takes its clock as a function; the fixed one keeps the day counts the same on
  // whatever day the tests run.
  void SetUp() override {
    TradeScreensTest::SetUp();
    service = std::make_shared<EarningsService>(std::make_shared<MarketDataService>(ApiClient::instance()), [] { return kNow; });
  }
  // An empty vector is answered with an empty array, a successful answer without reports. The path
  // contains the ticker that company() sets, so the two have to change together.
  void serve(const std::vector<Earnings> &reports) {
    Json list = Json::array();
    for (const Earnings &e : reports) list.push_back(e.toJson());
    server.on("GET", api(QStringLiteral("/market/AAPL/earnings")), CannedResponse::envelope(list));
  }
  Company company() const {
    Company c;
    c.ticker = QStringLiteral("AAPL");
    return c;
  }
  std::shared_ptr<EarningsService> service;
};

TEST_F(EarningsTest, DateRules) {
  // Out of order on purpose: the next date is 20 hours ahead although 30 is listed before it, and
  // the last is 5 hours ago although 48 is listed first.
  const std::vector<Earnings> reports = {report(inHours(-48)), report(inHours(30)), report(inHours(20)), report(inHours(-5))};
  EXPECT_EQ(service->nextEarningsDate(reports), inHours(20));
  EXPECT_EQ(service->lastEarningsDate(reports), inHours(-5));
  // Days are whole spans of 24 hours, cut toward zero: 30 hours are 1.25 days and give 1, 20 hours
  // give 0 although they end on the next calendar day, and -30 hours give -1, not -2.
  EXPECT_EQ(service->daysUntil(inHours(30)), 1);
  EXPECT_EQ(service->daysUntil(inHours(20)), 0);
  EXPECT_EQ(service->daysUntil(inHours(-30)), -1);
  // A missing date gives -1 as well, so -1 alone does not tell a past date from none.
  EXPECT_EQ(service->daysUntil(std::nullopt), -1);
  EXPECT_FALSE(service->nextEarningsDate({}));
  for (const auto &[time, timing] : {std::pair{"bmo", "before_market"}, {"AMC", "after_market"}, {"noon", "unknown"}})
    EXPECT_EQ(EarningsService::timingOf(report(kNow, time)), QString::fromLatin1(timing));
  EXPECT_EQ(EarningsService::timingOf(report(kNow)), QStringLiteral("unknown"));
}

// The first report of the next date gives the timing and estimate; the
// event is reported with the days.
TEST_F(EarningsTest, LoadedStateAndEvent) {
  // Two reports share the next date and differ in time and estimate; taking the wrong one would
  // show as after_market and 9.0. The actual value 1.1 can come only from the past report.
  serve({report(inHours(-100), "AMC", 1.0, 1.1), report(inHours(3), "bmo", 2.0), report(inHours(3), "AMC", 9.0)});
  EarningsCubit cubit(service);
  runTask(cubit.loadEarnings(company()));
  // The pointer is null if the cubit is in another state; the assertion ends the test before it is
  // read.
  const auto *loaded = std::get_if<EarningsLoadedV2>(&cubit.state());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->timing, QStringLiteral("before_market"));
  EXPECT_EQ(loaded->nextEstimatedEPS, 2.0);
  EXPECT_EQ(loaded->lastActualEPS, 1.1);
  EXPECT_EQ(loaded->daysUntilEarnings, 0);
  const auto viewed = eventsNamed(QStringLiteral("Earnings Widget Viewed"));
  ASSERT_EQ(viewed.size(), 1u);
  EXPECT_EQ(viewed[0].properties["days_until_earnings"], 0);
  EXPECT_EQ(viewed[0].properties["ticker"], "AAPL");
}

TEST_F(EarningsTest, NothingUpcomingShowsNothing) {
  struct Case {
    const char *name;
    std::optional<std::vector<Earnings>> reports;  // none: the backend fails
    const char *message;
  } cases[] = {
      {"only past reports", std::vector<Earnings>{report(inHours(-10))}, "No upcoming earnings"},
      {"no reports", std::vector<Earnings>{}, "No earnings data available"},
      {"backend fails", std::nullopt, "No earnings data available"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each round without events, so that one sent in an earlier round cannot fail a later
    // one.
    events.clear();
    if (c.reports) {
      serve(*c.reports);
    } else {
      server.on("GET", api(QStringLiteral("/market/AAPL/earnings")), CannedResponse::failure(500, QStringLiteral("E"), QStringLiteral("x")));
    }
    // Nothing here calls loadEarnings: the widget starts the load, and spinUntil waits for the
    // state that follows from the answer.
    EarningsWidget widget(company(), std::make_unique<EarningsCubit>(service));
    ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<EarningsEmptyV2>(widget.cubit().state()); }));
    EXPECT_EQ(std::get<EarningsEmptyV2>(widget.cubit().state()).message, QString::fromLatin1(c.message));
    EXPECT_FALSE(widget.display());
    EXPECT_TRUE(eventsNamed(QStringLiteral("Earnings Widget Viewed")).empty());
  }
  // The failure is seen in the log only; the message on the state is the same as for an empty
  // list.
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to get earnings for AAPL")));
}

TEST_F(EarningsTest, LineShowsTheDateAsRead) {
  // Half past eleven at night: a shift to a zone an hour ahead of UTC would turn Jan 05 into Jan
  // 06. The expected text begins with a space.
  EXPECT_EQ(EarningsDisplay::textFor(DateTime::utc(2026, 1, 5, 23, 30)), QStringLiteral(" Next earnings date: Jan 05, 2026"));
  serve({report(inHours(50))});
  EarningsWidget widget(company(), std::make_unique<EarningsCubit>(service));
  ASSERT_TRUE(spinUntil([&] { return widget.display() != nullptr; }));
  EXPECT_EQ(widget.display()->text(), EarningsDisplay::textFor(inHours(50)));
}

// A widget closed while its request is out: what ends the request touches
// nothing (the sanitizer builds catch a call on the deleted holder). The
// server holds its answer, so the widget goes while the request is surely
// out; deleting it before the request left could abort it unseen.
TEST_F(EarningsTest, AnAnswerAfterTheWidgetWentIsDropped) {
  server.on("GET", api(QStringLiteral("/market/AAPL/earnings")), CannedResponse::stalled());
  // A plain pointer, as the test itself has to choose the moment of deletion.
  auto *widget = new EarningsWidget(company(), std::make_unique<EarningsCubit>(service));
  ASSERT_TRUE(spinUntil([&] { return !server.requests().isEmpty(); }));
  delete widget;
  // Gives whatever the ended request still sets off time to run while the test can notice it.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(eventsNamed(QStringLiteral("Earnings Widget Viewed")).empty());
}

}  // namespace
}  // namespace tarvolo::testing
