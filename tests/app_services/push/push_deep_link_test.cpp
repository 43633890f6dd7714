/*
 * Follows a ticker from a push message, or a location from program start, to the navigation calls
 * it causes. A ticker is normalised and checked first. It then opens at once when the user is
 * signed in and the router is ready, or waits in the preferences until a later consume call. The
 * fixture records navigation and keeps preferences in memory, and the tests switch the sign-in and
 * router states between calls to see what is kept, opened or dropped.
 */
#include "platform/memory_preferences.h"
#include "support/async_test.h"
#include "support/recording_navigation.h"
#include "environment/environment.h"
#include "app_services/push/push_deep_link_handler.h"
#include "app_services/links/launch_link.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class PushDeepLinkTest : public ::testing::Test {
 protected:
  // Builds a new handler for each call, so anything remembered between calls must have gone
  // through the shared store. The sign-in callback reads `loggedIn` when it is asked, so a test
  // can change it between two calls.
  PushDeepLinkHandler handler() {
    return PushDeepLinkHandler(std::make_shared<AppNavigationRouter>(), PushDeepLinkStorage(store),
                               [this]() -> QCoro::Task<bool> { co_return loggedIn; });
  }
  // Reads the raw entry instead of going through the storage class, whose read normalises the text
  // and would hide what was really written.
  std::optional<QString> parked() const { return prefs.getString(QStringLiteral("zq_pending_push_ticker")); }

  std::shared_ptr<platform::MemoryPreferences> store = std::make_shared<platform::MemoryPreferences>();
  // Bound to the object that `store` owns, so `store` has to be declared, and thus initialised,
  // before it.
  platform::MemoryPreferences &prefs = *store;
  RecordingNavigation navigation;
  bool loggedIn = true;
};

TEST_F(PushDeepLinkTest, MessageDataTickerIsValidatedBeforeItOpens) {
  struct TickerCase {
    const char *name;
    Json data;
    QString opened;  // empty: nothing opens
  };
  // " brk.b " is trimmed and upper-cased to BRK.B and opens /company/BRK.B. Ten characters pass
  // and eleven do not. A JSON number is read as its digits, while null or a missing ticker opens
  // nothing.
  const std::vector<TickerCase> cases = {
      {"trimmed and upper-cased", Json{{"ticker", " brk.b "}}, QStringLiteral("/company/BRK.B")},
      {"hyphen and digits", Json{{"ticker", "rds-a1"}}, QStringLiteral("/company/RDS-A1")},
      {"ten characters", Json{{"ticker", "abcdefghij"}}, QStringLiteral("/company/ABCDEFGHIJ")},
      {"a number", Json{{"ticker", 123}}, QStringLiteral("/company/123")},
      {"eleven characters", Json{{"ticker", "abcdefghijk"}}, {}},
      {"underscore", Json{{"ticker", "A_B"}}, {}},
      {"inner blank", Json{{"ticker", "A B"}}, {}},
      {"slash", Json{{"ticker", "A/B"}}, {}},
      {"dots alone", Json{{"ticker", ".."}}, {}},
      {"blank", Json{{"ticker", "   "}}, {}},
      {"null", Json{{"ticker", nullptr}}, {}},
      {"no ticker", Json{{"push_id", "p1"}}, {}},
  };
  for (const TickerCase &c : cases) {
    SCOPED_TRACE(c.name);
    navigation.calls.clear();
    // The current location decides which calls are made, so it is set back for every row; a
    // company page left open could turn an expected push into none.
    navigation.setLocation(QStringLiteral("/home"));
    runTask(handler().handleMessageData(c.data));
    const QStringList pushed = navigation.targets(QStringLiteral("push"));
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(pushed.isEmpty());
    } else {
      EXPECT_EQ(pushed, QStringList{c.opened});
    }
    // Holds for both outcomes: a ticker that opened leaves nothing behind, and a rejected one is
    // not kept for later.
    EXPECT_FALSE(parked().has_value());
  }
}

TEST_F(PushDeepLinkTest, NotificationPayloadIsJsonDataOrABareTicker) {
  struct PayloadCase {
    const char *name;
    std::optional<QString> payload;
    QString opened;
  };
  // The text "null" is dropped although its letters would pass as a ticker. A JSON value that is
  // not an object is treated as plain text: 42 opens /company/42, while the quotes around "nvda"
  // make it invalid.
  const std::vector<PayloadCase> cases = {
      {"absent", std::nullopt, {}},
      {"empty", QString(), {}},
      {"blanks", QStringLiteral("   "), {}},
      {"null text", QStringLiteral(" null "), {}},
      {"JSON object", QStringLiteral(R"({"ticker": "msft", "push_id": "p"})"), QStringLiteral("/company/MSFT")},
      {"JSON object without ticker", QStringLiteral(R"({"push_id": "p"})"), {}},
      {"JSON object with a bad ticker", QStringLiteral(R"({"ticker": "A_B"})"), {}},
      {"bare ticker", QStringLiteral(" msft "), QStringLiteral("/company/MSFT")},
      {"JSON string", QStringLiteral("\"nvda\""), {}},
      {"JSON number", QStringLiteral("42"), QStringLiteral("/company/42")},
  };
  for (const PayloadCase &c : cases) {
    SCOPED_TRACE(c.name);
    navigation.calls.clear();
    navigation.setLocation(QStringLiteral("/home"));
    runTask(handler().handleNotificationPayload(c.payload));
    const QStringList pushed = navigation.targets(QStringLiteral("push"));
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(pushed.isEmpty());
    } else {
      EXPECT_EQ(pushed, QStringList{c.opened});
    }
  }
}

TEST_F(PushDeepLinkTest, WhereTheCompanyOpensFrom) {
  struct LocationCase {
    const char *name;
    QString current;
    QStringList calls;  // kind:target, in order
  };
  // From the start, sign-in and onboarding pages the handler goes to /home first and then pushes,
  // so the company page has the home page beneath it. /onboarding is matched exactly, so
  // /onboarding/step gets a plain push.
  const std::vector<LocationCase> cases = {
      {"inside the app", QStringLiteral("/portfolio"), {QStringLiteral("push:/company/MSFT")}},
      {"already open", QStringLiteral("/company/MSFT"), {}},
      {"before any navigation", QString(), {QStringLiteral("go:/home"), QStringLiteral("push:/company/MSFT")}},
      {"root", QStringLiteral("/"), {QStringLiteral("go:/home"), QStringLiteral("push:/company/MSFT")}},
      {"sign-in", QStringLiteral("/login-verification"), {QStringLiteral("go:/home"), QStringLiteral("push:/company/MSFT")}},
      {"onboarding", QStringLiteral("/onboarding"), {QStringLiteral("go:/home"), QStringLiteral("push:/company/MSFT")}},
      {"below onboarding is the app", QStringLiteral("/onboarding/step"), {QStringLiteral("push:/company/MSFT")}},
  };
  for (const LocationCase &c : cases) {
    SCOPED_TRACE(c.name);
    navigation.calls.clear();
    navigation.setLocation(c.current);
    runTask(handler().handleTicker(QStringLiteral("MSFT")));
    QStringList calls;
    // Joining kind and target keeps the order in the comparison, so a push made before the go to
    // /home would fail.
    for (const auto &call : navigation.calls) calls.append(call.kind + QLatin1Char(':') + call.target);
    EXPECT_EQ(calls, c.calls);
  }
}

TEST_F(PushDeepLinkTest, SignedOutTickerIsParkedAndOpenedOnceAfterSignIn) {
  loggedIn = false;
  navigation.setLocation(QStringLiteral("/login"));
  runTask(handler().handleMessageData(Json{{"ticker", "aapl"}}));
  // Parked in normal form, so " brk.b " is stored as BRK.B and replaces AAPL.
  runTask(handler().handleMessageData(Json{{"ticker", " brk.b "}}));  // the newer one wins
  EXPECT_TRUE(navigation.calls.isEmpty());
  EXPECT_EQ(parked(), QStringLiteral("BRK.B"));

  // Still signed out: the parked ticker stays.
  runTask(handler().consumePendingTicker());
  // A consume call that cannot open the ticker must not clear it, or the ticker would be lost
  // before sign-in.
  EXPECT_EQ(parked(), QStringLiteral("BRK.B"));

  loggedIn = true;
  navigation.setLocation(QStringLiteral("/home"));
  runTask(handler().consumePendingTicker());
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/company/BRK.B")});
  EXPECT_FALSE(parked().has_value());
  // The entry was removed when it opened, so this call finds nothing and the count stays at one
  // push.
  runTask(handler().consumePendingTicker());
  EXPECT_EQ(navigation.targets(QStringLiteral("push")).size(), 1);
}

// Sign-in and a ready router are both required. Each is withheld in turn, and the parked location
// must survive both failed attempts to be opened by the third.
TEST_F(PushDeepLinkTest, TheLaunchLocationOpensOnceSignedInAndReady) {
  parkLaunchLocation(QStringLiteral("/heatmap"));
  loggedIn = false;
  navigation.setLocation(QStringLiteral("/login"));
  runTask(handler().consumeLaunchLocation());
  EXPECT_TRUE(navigation.calls.isEmpty()) << "kept until signed in";

  loggedIn = true;
  navigation.ready = false;
  runTask(handler().consumeLaunchLocation());
  EXPECT_TRUE(navigation.calls.isEmpty()) << "kept until the router is ready";

  navigation.ready = true;
  navigation.setLocation(QStringLiteral("/home"));
  runTask(handler().consumeLaunchLocation());
  // The second call shows that opening took the location out of its holding place.
  runTask(handler().consumeLaunchLocation());
  EXPECT_EQ(navigation.targets(QStringLiteral("push")), QStringList{QStringLiteral("/heatmap")}) << "once";

  // The page already shown is not opened a second time.
  navigation.calls.clear();
  parkLaunchLocation(QStringLiteral("/home"));
  runTask(handler().consumeLaunchLocation());
  EXPECT_TRUE(navigation.calls.isEmpty());
}

TEST_F(PushDeepLinkTest, RouterNotReadyParksOnlyWhenAskedTo) {
  navigation.ready = false;
  // The user is signed in here, so it is the router alone that causes the parking.
  runTask(handler().handleTicker(QStringLiteral("TSLA")));
  EXPECT_EQ(parked(), QStringLiteral("TSLA"));
  EXPECT_TRUE(navigation.calls.isEmpty());

  // Consuming needs a ready router; opening without storing drops the ticker.
  runTask(handler().consumePendingTicker());
  EXPECT_EQ(parked(), QStringLiteral("TSLA"));
  // Clears the entry left by the steps above, so that the last check speaks only of openTicker.
  prefs.remove(QStringLiteral("zq_pending_push_ticker"));
  // With false as the second argument, a ticker that cannot be opened now is not stored.
  runTask(handler().openTicker(QStringLiteral("TSLA"), false));
  EXPECT_FALSE(parked().has_value());
}

TEST_F(PushDeepLinkTest, ParkedEntryIsNormalisedAndAnInvalidOneDropped) {
  // Written straight to the preferences, past the checks made before parking, so it is the read
  // that has to trim and upper-case. Blank text reads as no ticker.
  prefs.setString(QStringLiteral("zq_pending_push_ticker"), QStringLiteral(" msft "));
  EXPECT_EQ(PushDeepLinkStorage(store).read(), QStringLiteral("MSFT"));
  prefs.setString(QStringLiteral("zq_pending_push_ticker"), QStringLiteral("  "));
  EXPECT_FALSE(PushDeepLinkStorage(store).read().has_value());

  prefs.setString(QStringLiteral("zq_pending_push_ticker"), QStringLiteral("../settings"));
  runTask(handler().consumePendingTicker());
  EXPECT_TRUE(navigation.calls.isEmpty());
  // The invalid entry is removed as well as ignored, so it does not come back at every later
  // consume call.
  EXPECT_FALSE(prefs.containsKey(QStringLiteral("zq_pending_push_ticker")));
}

TEST(PushDeepLinkDefaults, DefaultStorageNeedsTheEnvironment) {
  // The environment is shared by the whole process and an earlier test may have initialised it, so
  // it is reset before the check.
  Environment::instance().resetForTesting();
  try {
    PushDeepLinkHandler::fromAppRouter();
    // Without this line, a call that does not throw would let the test pass unnoticed.
    ADD_FAILURE() << "built a handler without an environment";
  } catch (const std::exception &e) {
    EXPECT_STREQ(e.what(), "Environment not initialized. Call Environment().init() first.");
  }
}

}  // namespace
}  // namespace tarvolo::testing
