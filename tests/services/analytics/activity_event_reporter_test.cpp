/*
 * Follows an analytics event from the call that reports it to the request the backend receives.
 * Fixture tests send through ActivityEventReporter to a canned server and read back the body, the
 * log lines and the crash messages. Others call the property sanitising alone, or catch the events
 * of TickerInterestTracker with a reporter of their own. The last test goes the whole way, from
 * Environment::trackEvent to the demo backend's log. A session token has to be stored before an
 * event is reported, otherwise no request is made.
 */
#include "support/analytics_fixture.h"

#include "routes/activity_routes.h"
#include "services/analytics/activity_event_reporter.h"
#include "services/analytics/ticker_interest_tracker.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>

#include <cmath>
#include <limits>

namespace tarvolo::testing {
namespace {

// Stands for an arbitrary type held in a QVariant that has no JSON counterpart, which makes
// sanitising fall back to text.
struct EventValueWithoutJsonForm {
  int x = 0;
};

class ActivityEventReporterTest : public AnalyticsTest {
 protected:
  // Answers the event route with success by default; a test that wants a failure registers another
  // answer for the same route, which takes over from this one.
  void SetUp() override {
    AnalyticsTest::SetUp();
    server.on("POST", api("/activity/events"), CannedResponse::envelope(Json{{"accepted", true}}));
  }

  ActivityEventReporter reporter{ApiClient::instance()};
};

TEST_F(ActivityEventReporterTest, BodyHoldsEventTimeAndSanitisedProperties) {
  struct BodyCase {
    const char *name;
    Json properties;
    std::optional<Json> expected;  // nullopt: no "properties" member
  };
  // Only nulls at the top level are dropped: "a" disappears, while the null "k" inside "map" is
  // sent as it is. When nothing is left, as with a lone null, the whole "properties" member is
  // omitted instead of being sent as an empty object.
  const std::vector<BodyCase> cases = {
      {"no properties", Json::object(), std::nullopt},
      {"only a null", Json{{"a", nullptr}}, std::nullopt},
      {"nulls dropped, order kept",
       Json{{"z", 1}, {"a", nullptr}, {"m", "text"}, {"b", true}, {"list", {1, 2}}, {"map", {{"k", nullptr}}}},
       Json{{"z", 1}, {"m", "text"}, {"b", true}, {"list", {1, 2}}, {"map", {{"k", nullptr}}}}},
  };
  storeSessionToken(QStringLiteral("session-1"));
  for (const BodyCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the requests of earlier rows, so the count of one below belongs to this row alone.
    server.clearRequests();
    // The two clock readings enclose the send. The event's time must lie between them, which
    // proves it is in milliseconds since the epoch without fixing an exact value.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    runTask(reporter.report(QStringLiteral("Screen Open"), c.properties));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const auto sent = server.requestsTo("POST", api("/activity/events"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("Authorization"), QByteArray("Bearer session-1"));
    const Json body = sent[0].json();
    ASSERT_TRUE(body.is_object());
    // Comparing the full list of keys also catches a member that should not be there, which checks
    // on single members would miss.
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    std::vector<std::string> expectedKeys{"event", "occurredAt"};
    if (c.expected) expectedKeys.push_back("properties");
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(body["event"], "Screen Open");
    ASSERT_TRUE(body["occurredAt"].is_number_integer());
    EXPECT_GE(body["occurredAt"].get<qint64>(), before);
    EXPECT_LE(body["occurredAt"].get<qint64>(), after);
    if (c.expected) {
      EXPECT_EQ(body["properties"], *c.expected);
    } else {
      EXPECT_FALSE(body.contains("properties"));
    }
  }
}

// A missing session is an expected state: the event is dropped with a log line and nothing reaches
// the crash reporter. The round without an entry has to run first, because the empty entry stored
// by the second round stays in the store.
TEST_F(ActivityEventReporterTest, WithoutASessionNothingIsSent) {
  // No entry, or an empty one: neither is a session.
  for (const bool emptyEntry : {false, true}) {
    SCOPED_TRACE(emptyEntry ? "empty entry" : "no entry");
    if (emptyEntry) storeSessionToken(QString());
    logLines.clear();
    runTask(reporter.report(QStringLiteral("Login Start"), Json{{"a", 1}}));
    EXPECT_EQ(server.count("POST", api("/activity/events")), 0);
    EXPECT_TRUE(logLines.contains(QStringLiteral("Skipping analytics event \"Login Start\" because no auth token is present.")));
    EXPECT_TRUE(crash->messages.isEmpty());
  }
}

// Sorts failures in two groups. A 401 is only logged, whatever code comes with it; a 500 is passed
// to the crash reporter.
TEST_F(ActivityEventReporterTest, AuthFailuresAreOnlyLoggedOthersReportedAndNotRepeated) {
  storeSessionToken(QStringLiteral("session-1"));

  server.on("POST", api("/activity/events"), CannedResponse::failure(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Session expired")));
  runTask(reporter.report(QStringLiteral("Screen Open")));
  EXPECT_TRUE(logsContain(QStringLiteral("Received auth error while sending analytics event \"Screen Open\": ApiException: [UNAUTHORIZED] Session expired")));
  EXPECT_TRUE(crash->messages.isEmpty());

  // An answer with another code but the 401 status is an auth failure too.
  server.on("POST", api("/activity/events"), CannedResponse::failure(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Expired")));
  runTask(reporter.report(QStringLiteral("Tool Selected")));
  EXPECT_TRUE(logsContain(QStringLiteral("Received auth error while sending analytics event \"Tool Selected\"")));
  EXPECT_TRUE(crash->messages.isEmpty());

  // A server failure goes to the crash reporter; the event may have been
  // stored, so it is not posted again.
  server.clearRequests();
  server.on("POST", api("/activity/events"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  runTask(reporter.report(QStringLiteral("Screen Open")));
  // One request and no recorded waits together show that there was neither a second attempt nor a
  // pause in preparation for one.
  EXPECT_EQ(server.count("POST", api("/activity/events")), 1);
  ASSERT_EQ(crash->messages.size(), 1);
  EXPECT_TRUE(crash->messages[0].startsWith(QStringLiteral("[ActivityEventReporter] ")));
  EXPECT_TRUE(waits.empty());
}

// JSON cannot express infinity, and a serialiser may quietly write null in its place. The send has
// to fail before the request leaves, and the failure is reported once.
TEST_F(ActivityEventReporterTest, NonFiniteNumberFailsTheSendInsteadOfPostingNull) {
  storeSessionToken(QStringLiteral("session-1"));
  runTask(reporter.report(QStringLiteral("Screen Open"), Json{{"ratio", std::numeric_limits<double>::infinity()}}));
  EXPECT_EQ(server.count("POST", api("/activity/events")), 0);
  EXPECT_EQ(crash->messages.size(), 1);
}

TEST(ActivityEventSanitising, QtValuesBecomeTheirJsonFormOrText) {
  // The two times differ in kind to show both text forms. The UTC one keeps its 250 milliseconds
  // and ends in "Z"; the local one is written with ".000" and carries no zone mark.
  const QDateTime utc(QDate(2024, 3, 1), QTime(10, 30, 0, 250), Qt::UTC);
  const QDateTime local(QDate(2024, 3, 1), QTime(10, 30, 0), Qt::LocalTime);
  // A list of pairs keeps the order given here, whereas a QVariantMap would sort by key. Of the 13
  // entries the invalid variant and the nullptr are dropped, which leaves the 11 keys expected
  // below.
  const QList<QPair<QString, QVariant>> properties = {
      {QStringLiteral("none"), QVariant()},
      {QStringLiteral("nullptr"), QVariant::fromValue(nullptr)},
      {QStringLiteral("count"), 3},
      {QStringLiteral("flag"), false},
      {QStringLiteral("name"), QStringLiteral("AAPL")},
      {QStringLiteral("utc"), utc},
      {QStringLiteral("local"), local},
      {QStringLiteral("day"), QDate(2024, 3, 1)},
      {QStringLiteral("numbers"), QVariantList{1, 2.5}},
      {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}},
      {QStringLiteral("datesInList"), QVariantList{utc}},
      {QStringLiteral("object"), QVariant::fromValue(EventValueWithoutJsonForm{})},
      {QStringLiteral("nan"), std::nan("")},
  };
  const Json result = ActivityEventReporter::sanitizeProperties(properties);
  std::vector<std::string> keys;
  for (auto it = result.begin(); it != result.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"count", "flag", "name", "utc", "local", "day", "numbers", "map",
                                            "datesInList", "object", "nan"}));
  EXPECT_EQ(result["count"], 3);
  EXPECT_EQ(result["flag"], false);
  EXPECT_EQ(result["utc"], "2024-03-01T10:30:00.250Z");
  EXPECT_EQ(result["local"], "2024-03-01T10:30:00.000");
  EXPECT_EQ(result["day"], "2024-03-01");
  EXPECT_EQ(result["numbers"], Json::parse("[1, 2.5]"));
  EXPECT_EQ(result["map"], Json::parse(R"({"k": "v"})"));
  // A list stays a JSON array only if its items have a JSON form, as "numbers" does. One date
  // inside turns the whole list into a single string with brackets.
  EXPECT_EQ(result["datesInList"], "[2024-03-01T10:30:00.250Z]");
  // Only the type is checked, as the exact text for such an object is left open.
  ASSERT_TRUE(result["object"].is_string());
  // Sanitising lets NaN through as a number. Non-finite values are dealt with later, when the
  // event is sent.
  EXPECT_TRUE(result["nan"].is_number_float());
  EXPECT_TRUE(std::isnan(result["nan"].get<double>()));
}

// Three calls give two events: " aapl " is trimmed and put in capitals as "AAPL", and the ticker
// of three spaces is skipped.
TEST_F(ActivityEventReporterTest, TickerInterestCleansTheTickerAndSkipsBlanks) {
  std::vector<std::pair<QString, Json>> tracked;
  Environment::instance().setEventReporter(
      [&](const QString &name, const Json &props) { tracked.push_back({name, props}); });
  const TickerInterestTracker tracker;
  tracker.track(QStringLiteral(" aapl "), TickerInterestSource::fundamentals, QStringLiteral("company_details"));
  tracker.track(QStringLiteral("   "), TickerInterestSource::correlation, QStringLiteral("correlation_results"));
  tracker.track(QStringLiteral("msft"), TickerInterestSource::seasonality);
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[0].first, QStringLiteral("Ticker Interest"));
  // Comparing the dumped text also fixes the order of the members. In the second event, tracked
  // without a context, the "context" member is absent rather than empty or null.
  EXPECT_EQ(tracked[0].second.dump(),
            R"({"ticker":"AAPL","source":"fundamentals","context":"company_details","matomoName":"Ticker Interest","matomoAction":"fundamentals","platform":"osx"})");
  EXPECT_EQ(tracked[1].second.dump(),
            R"({"ticker":"MSFT","source":"seasonality","matomoName":"Ticker Interest","matomoAction":"seasonality","platform":"osx"})");
}

// A signed-in app records its screen events at the backend.
class ActivityEndToEndTest : public DemoSessionTest {};

// Tracks one event before signing in and two after, so exactly two may arrive.
TEST_F(ActivityEndToEndTest, TrackedScreenOpenReachesTheBackendWithThePlatform) {
  Environment::instance().trackEvent(QStringLiteral("Login Start"));
  signIn(QStringLiteral("user-42"));
  // The caller's "web" is meant to lose: the platform the app sets itself, "osx", replaces it in
  // what the backend stores.
  Environment::instance().trackEvent(QStringLiteral("Screen Open"), Json{{"screen", "HomeScreen"}, {"platform", "web"}});
  Environment::instance().trackEvent(QStringLiteral("Screen Open"));
  auto &log = demo->state<demo::ActivityLog>();
  ASSERT_TRUE(spinUntil([&] { return log.events.size() >= 2; }));
  // Waits a little longer after the second event, so that a wrongly sent third one would have time
  // to arrive and break the count.
  spinFor(std::chrono::milliseconds(50));
  const auto screens = log.named("Screen Open");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(log.events.size(), 2u);  // "Login Start" had no session
  EXPECT_TRUE(consoleLines.contains(QStringLiteral("Skipping analytics event \"Login Start\" because no auth token is present.")));
  std::vector<Json> properties;
  for (const Json &event : screens) {
    EXPECT_EQ(event["userId"], "user-42");
    properties.push_back(event["properties"]);
  }
  // Both were sent at once; either may arrive first.
  EXPECT_TRUE(std::count(properties.begin(), properties.end(), Json{{"screen", "HomeScreen"}, {"platform", "osx"}}) == 1);
  // An event tracked without properties still arrives with the platform as its only one.
  EXPECT_TRUE(std::count(properties.begin(), properties.end(), Json{{"platform", "osx"}}) == 1);
  EXPECT_TRUE(crash->messages.isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
