/*
 * Checks the application-wide Environment: starting it once, storing the user, passing the user
 * and errors to the crash reporter, and shaping analytics events. Fakes for preferences, package
 * info and crash reporting are put in the platform registry before each test, and two sinks
 * collect the log and console lines that the assertions read. The fixture leaves the environment
 * uninitialised, so a test that needs stored data calls init() itself. Layout width and cache age
 * are checked at their exact limits, without the fixture.
 */
#include "platform/crash_reporter.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "platform/preferences_store.h"
#include "services/api/api_exception.h"
#include "utils/async/async.h"
#include "utils/async/cached_requests.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "support/async_test.h"

#include <QElapsedTimer>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <map>

using namespace tarvolo;
using namespace std::chrono_literals;

namespace {

// Minimal preferences fake: text values only are needed here, plus a switch
// that makes writes fail.
class FakePrefs : public platform::PreferencesStore {
 public:
  std::map<QString, QString> text;
  // Compared with the count of successful writes: at 1 the first setString() is stored and every
  // later one returns false, because a refused write does not raise the count.
  int failAfterWrites = -1;  // -1: never fail
  int writes = 0;

  std::optional<QString> getString(const QString &k) const override {
    auto it = text.find(k);
    return it == text.end() ? std::nullopt : std::optional<QString>(it->second);
  }
  // The other typed getters find nothing, and their setters below report success without storing,
  // so only text values survive a round trip.
  std::optional<bool> getBool(const QString &) const override { return std::nullopt; }
  std::optional<qint64> getInt(const QString &) const override { return std::nullopt; }
  std::optional<double> getDouble(const QString &) const override { return std::nullopt; }
  std::optional<QStringList> getStringList(const QString &) const override { return std::nullopt; }
  bool containsKey(const QString &k) const override { return text.count(k) > 0; }
  // The map is sorted, so the keys come out in alphabetical order and not in the order they were
  // written.
  QStringList keys() const override {
    QStringList out;
    for (auto &[k, v] : text) out << k;
    return out;
  }
  bool setString(const QString &k, const QString &v) override {
    if (failAfterWrites >= 0 && writes >= failAfterWrites) return false;
    ++writes;
    text[k] = v;
    return true;
  }
  bool setBool(const QString &, bool) override { return true; }
  bool setInt(const QString &, qint64) override { return true; }
  bool setDouble(const QString &, double) override { return true; }
  bool setStringList(const QString &, const QStringList &) override { return true; }
  // Returns false for a key that is not there, unlike clear(), which succeeds on an empty map too.
  bool remove(const QString &k) override { return text.erase(k) > 0; }
  bool clear() override {
    text.clear();
    return true;
  }
};

class CountingPackageInfo : public platform::PackageInfoProvider {
 public:
  // Mutable because packageInfo() is const in the interface but has to be counted.
  mutable int calls = 0;
  platform::PackageInfo packageInfo() const override {
    ++calls;
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("1.0.0"), QStringLiteral("1")};
  }
};

class RecordingCrashReporter : public platform::CrashReporter {
 public:
  // The three lists grow together, so the same index in each describes one report.
  std::vector<QString> messages;
  std::vector<QString> types;
  std::vector<QString> stacks;
  std::optional<platform::CrashUser> scopeUser;
  void init(const platform::CrashReporterOptions &) override {}
  platform::CrashReporterOptions options() const override { return {}; }
  void captureException(const QString &type, const QString &message, const QString &stack) override {
    types.push_back(type);
    messages.push_back(message);
    stacks.push_back(stack);
  }
  // An empty optional takes the user away again, so scopeUser shows the latest call and not a
  // history.
  void setUser(const std::optional<platform::CrashUser> &u) override { scopeUser = u; }
  std::optional<platform::CrashUser> user() const override { return scopeUser; }
};

// Drives the event loop until the task is done and hands on its result. An exception from the task
// comes out here too, which the EXPECT_THROW checks rely on.
template <typename T>
T run(QCoro::Task<T> task) {
  return tarvolo::testing::runTask(std::move(task));
}

class EnvironmentTest : public ::testing::Test {
 protected:
  // The fakes are registered before any test calls init(), which takes them from the registry.
  // init() is left out here so that behaviour before it can be tested.
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    prefs = std::make_shared<FakePrefs>();
    package = std::make_shared<CountingPackageInfo>();
    crash = std::make_shared<RecordingCrashReporter>();
    registry.provide<platform::PreferencesStore>(prefs);
    registry.provide<platform::PackageInfoProvider>(package);
    registry.provide<platform::CrashReporter>(crash);
    env().resetForTesting();
    env().logger().setSink([this](LogLevel level, const QString &line) { logLines.push_back({level, line}); });
    setDebugConsoleSink([this](const QString &line) { consoleLines.push_back(line); });
  }
  // The console sink captures this fixture, so an empty one replaces it before the fixture is
  // destroyed.
  void TearDown() override {
    env().resetForTesting();
    setDebugConsoleSink({});
    platform::PlatformRegistry::instance().clear();
  }
  static Environment &env() { return Environment::instance(); }

  std::shared_ptr<FakePrefs> prefs;
  std::shared_ptr<CountingPackageInfo> package;
  std::shared_ptr<RecordingCrashReporter> crash;
  std::vector<std::pair<LogLevel, QString>> logLines;
  std::vector<QString> consoleLines;
};

// Builds a user through the same JSON reading the app uses. A field that is not given is left out
// of the object altogether instead of being set to null, and the id is u-1 throughout.
User userWith(std::optional<QString> email, std::optional<QString> phone, std::optional<QString> name = std::nullopt,
              std::optional<QString> username = std::nullopt) {
  Json j = {{"id", "u-1"}};
  if (email) j["email"] = email->toStdString();
  if (phone) j["phoneNumber"] = phone->toStdString();
  if (name) j["displayName"] = name->toStdString();
  if (username) j["username"] = username->toStdString();
  return User::fromJson(j);
}

}  // namespace

TEST_F(EnvironmentTest, AccessBeforeInitFailsWithTheExactText) {
  const std::string expected = "Environment not initialized. Call Environment().init() first.";
  // Each accessor is wrapped in a function so that one loop can require the same exception type
  // and text from all of them.
  std::vector<std::function<void()>> accessors = {
      [] { (void)env().prefs(); },
      [] { (void)env().packageInfo(); },
      [] { (void)env().userId(); },
      [] { (void)env().getStoredUserJson(); },
  };
  for (auto &access : accessors) {
    try {
      access();
      FAIL() << "accessor did not fail";
    } catch (const StateError &e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
  // The catching helpers log the same text instead of failing.
  EXPECT_FALSE(env().getLocalUser().has_value());
  run(env().saveUser(userWith(QStringLiteral("a@b.c"), std::nullopt)));
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_EQ(logLines[0].second, QStringLiteral("Failed to get local user data: ") + QString::fromStdString(expected));
  EXPECT_EQ(logLines[1].second, QStringLiteral("Failed to save user data: ") + QString::fromStdString(expected));
}

TEST_F(EnvironmentTest, InitRunsOnceAndCanBeRetriedAfterAFailure) {
  // Taking the preferences away makes the first init() fail. It must leave the environment
  // uninitialised, or the retry below would be skipped as already done.
  platform::PlatformRegistry::instance().remove<platform::PreferencesStore>();
  EXPECT_THROW(run(env().init()), std::runtime_error);
  EXPECT_FALSE(env().isInitialized());

  platform::PlatformRegistry::instance().provide<platform::PreferencesStore>(prefs);
  run(env().init());
  run(env().init());
  EXPECT_TRUE(env().isInitialized());
  // Three calls to init() read the package info once in all: the second successful call finds the
  // work done.
  EXPECT_EQ(package->calls, 1);
  EXPECT_EQ(env().packageInfo().version, QStringLiteral("1.0.0"));
}

TEST_F(EnvironmentTest, SaveUserKeyRules) {
  run(env().init());
  // One row per way of choosing the login: the email if there is one, else the phone, else the
  // stored value is left as it was.
  struct Case {
    const char *name;
    std::optional<QString> email, phone, displayName, username;
    QString expectedLogin;  // what "user_login_nodejs" holds afterwards
    bool nameWritten, usernameWritten;
  };
  const std::vector<Case> cases = {
      {"email wins over phone", QStringLiteral("a@b.c"), QStringLiteral("+100"), QStringLiteral("Ann"), QStringLiteral("ann"),
       QStringLiteral("a@b.c"), true, true},
      {"phone when no email", std::nullopt, QStringLiteral("+4915"), std::nullopt, std::nullopt, QStringLiteral("+4915"), false,
       false},
      {"neither keeps the earlier login", std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("earlier"),
       false, false},
  };
  for (const Case &c : cases) {
    prefs->text.clear();
    // Seeded anew for each row, so a login that was not written can be told from one that was
    // emptied.
    prefs->text[QStringLiteral("user_login_nodejs")] = QStringLiteral("earlier");
    run(env().saveUser(userWith(c.email, c.phone, c.displayName, c.username)));
    SCOPED_TRACE(c.name);
    EXPECT_EQ(prefs->text[QStringLiteral("user_id_nodejs")], QStringLiteral("u-1"));
    EXPECT_EQ(prefs->text[QStringLiteral("user_login_nodejs")], c.expectedLogin);
    // Uses containsKey() because the map's index operator, as in the lines above, would create the
    // missing entry and hide that nothing was written.
    EXPECT_EQ(prefs->containsKey(QStringLiteral("user_name_nodejs")), c.nameWritten);
    EXPECT_EQ(prefs->containsKey(QStringLiteral("unique_username_nodejs")), c.usernameWritten);
    const Json stored = Json::parse(prefs->text[QStringLiteral("user")].toStdString());
    // The stored text keeps the order in which fields were written. Sorted by name, the first row
    // would begin with displayName instead of id.
    EXPECT_EQ(stored.begin().key(), "id");
  }
  EXPECT_TRUE(logLines.empty());
}

TEST_F(EnvironmentTest, SaveUserStopsAtTheFirstFailedWriteAndLogs) {
  run(env().init());
  prefs->failAfterWrites = 1;  // "user" succeeds, "user_id_nodejs" fails
  run(env().saveUser(userWith(QStringLiteral("a@b.c"), std::nullopt, QStringLiteral("Ann"))));
  EXPECT_TRUE(prefs->containsKey(QStringLiteral("user")));
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("user_id_nodejs")));
  // A name was given, so its absence shows that the writes after the failed one were not tried.
  EXPECT_FALSE(prefs->containsKey(QStringLiteral("user_name_nodejs")));
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].first, LogLevel::error);
  EXPECT_TRUE(logLines[0].second.startsWith(QStringLiteral("Failed to save user data: ")));
}

TEST_F(EnvironmentTest, StoredUserThatIsNotJson) {
  run(env().init());
  prefs->text[QStringLiteral("user")] = QStringLiteral("{not json");
  EXPECT_FALSE(env().getLocalUser().has_value());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_TRUE(logLines[0].second.startsWith(QStringLiteral("Failed to get local user data: ")));
  // The two readers differ on purpose: getLocalUser() logs the failure and returns nothing, while
  // getStoredUserJson() lets it reach the caller.
  EXPECT_ANY_THROW(env().getStoredUserJson());

  // Valid JSON but an array, so it passes the parser and has to be turned down for not being an
  // object.
  prefs->text[QStringLiteral("user")] = QStringLiteral("[1,2]");
  EXPECT_FALSE(env().getLocalUser().has_value());
  EXPECT_ANY_THROW(env().getStoredUserJson());
}

TEST_F(EnvironmentTest, SyncCrashReportUserUsesEmailElsePhone) {
  run(env().init());
  // Nobody is stored yet, so the sync must leave the reporter without a user instead of failing.
  run(env().syncCrashReportUser());
  EXPECT_FALSE(crash->scopeUser.has_value());
  run(env().saveUser(userWith(std::nullopt, QStringLiteral("+4915"))));
  run(env().syncCrashReportUser());
  ASSERT_TRUE(crash->scopeUser.has_value());
  EXPECT_EQ(crash->scopeUser->id, QStringLiteral("u-1"));
  // The user has no email, so the phone number stands in for it in the reporter's email field.
  EXPECT_EQ(crash->scopeUser->email, QStringLiteral("+4915"));
}

// These events are sent without init(), so tracking must not depend on the preferences being
// loaded.
TEST_F(EnvironmentTest, TrackEventPropertyRules) {
  struct Case {
    const char *name;
    std::optional<Json> properties;
    std::optional<Json> reported;  // nullopt: nothing reported
  };
  // The platform entry is set by the environment even over the caller's own: web becomes osx. The
  // skip flag suppresses the report only when true; when false it is dropped and the rest is sent.
  const std::vector<Case> cases = {
      {"no properties", std::nullopt, Json{{"platform", "osx"}}},
      {"platform replaced", Json{{"platform", "web"}, {"a", 1}}, Json{{"platform", "osx"}, {"a", 1}}},
      {"skip flag true", Json{{"_skipActivityReport", true}, {"a", 1}}, std::nullopt},
      {"skip flag false is removed", Json{{"_skipActivityReport", false}, {"matomoName", "x"}},
       Json{{"matomoName", "x"}, {"platform", "osx"}}},
  };
  for (const Case &c : cases) {
    std::vector<std::pair<QString, Json>> reported;
    env().setEventReporter([&](const QString &name, const Json &props) { reported.push_back({name, props}); });
    consoleLines.clear();
    // Kept for comparison after the call: the reported entries differ from the given ones, but the
    // caller's own must not change.
    const std::optional<Json> before = c.properties;
    env().trackEvent(QStringLiteral("Screen Open"), c.properties);
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(consoleLines.empty());
    // The console line is written for a skipped event too, so it cannot be taken as proof of a
    // report.
    EXPECT_EQ(consoleLines[0], QStringLiteral("Mixpanel track: Screen Open"));
    EXPECT_EQ(c.properties, before);
    if (!c.reported) {
      EXPECT_TRUE(reported.empty());
    } else {
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported[0].first, QStringLiteral("Screen Open"));
      EXPECT_EQ(reported[0].second, *c.reported);
    }
  }
}

TEST_F(EnvironmentTest, ScreenOpenNamesTheScreenThenTheExtraEntriesInOrder) {
  std::vector<Json> reported;
  env().setEventReporter([&](const QString &name, const Json &props) {
    // Only the screen event is collected, so the count below is that of the two openings.
    if (name == QStringLiteral("Screen Open")) reported.push_back(props);
  });
  env().trackScreenOpen(QStringLiteral("Login"));
  env().trackScreenOpen(QStringLiteral("Tools List"), Json{{"toolsCount", 3}, {"isFirstTime", true}});
  ASSERT_EQ(reported.size(), 2u);
  // Compared as text because the order counts: the screen and its two analytics names, then the
  // caller's extra entries as given, then the platform last.
  EXPECT_EQ(reported[0].dump(), R"({"screen":"Login","matomoName":"Login","matomoAction":"","platform":"osx"})");
  EXPECT_EQ(reported[1].dump(),
            R"({"screen":"Tools List","matomoName":"Tools List","matomoAction":"","toolsCount":3,"isFirstTime":true,"platform":"osx"})");
}

TEST_F(EnvironmentTest, DefaultReporterSkipsWithoutASession) {
  env().trackEvent(QStringLiteral("Login Start"));
  // Two lines are expected: the usual tracking line first, then the reason why nothing was sent.
  // No event reporter is set in this test, so the default one runs.
  ASSERT_EQ(consoleLines.size(), 2u);
  EXPECT_EQ(consoleLines[1], QStringLiteral("Skipping analytics event \"Login Start\" because no auth token is present."));
}

TEST_F(EnvironmentTest, UnawaitedCoroutineFailureIsReportedNotFatal) {
  bool after = false;
  fireAndForget([]() -> QCoro::Task<> {
    // The pause makes the exception come after fireAndForget() has returned, when no caller is
    // left to catch it.
    QTimer timer;
    timer.start(1ms);
    co_await timer;
    throw std::runtime_error("boom in background");
  });
  // Fires well after the 1 ms failure, so reaching it shows that the event loop went on running.
  QTimer::singleShot(20, [&] { after = true; });

  // Limits the wait to two seconds, so a broken event loop fails the test instead of hanging it.
  QElapsedTimer t;
  t.start();
  while (!after && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(after);
  ASSERT_EQ(crash->messages.size(), 1u);
  EXPECT_EQ(crash->messages[0], QStringLiteral("boom in background"));
}

TEST(CacheFreshness, AtMostThreeHundredSeconds) {
  using namespace std::chrono;
  // Taken once and passed to every check, so the ages are exact: 300 s is still fresh and one
  // microsecond more is not. A stamp 5 s ahead has an age below zero and so counts as fresh.
  const auto now = system_clock::now();
  struct Case {
    const char *name;
    std::optional<system_clock::time_point> stamp;
    bool fresh;
  };
  const std::vector<Case> cases = {
      {"exactly 300 s", now - seconds(300), true},
      {"300.000001 s", now - seconds(300) - microseconds(1), false},
      {"no stamp", std::nullopt, false},
      {"in the future", now + seconds(5), true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(isCacheFresh(c.stamp, now), c.fresh) << c.name;
  }
}

TEST(WideLayout, StrictlyWiderThan800) {
  EXPECT_FALSE(Environment::isWideLayoutWidth(800.0));
  EXPECT_TRUE(Environment::isWideLayoutWidth(800.5));
}

TEST_F(EnvironmentTest, CaptureExceptionKeepsTheErrorsOwnTypeAndAStack) {
  const ApiException failure(QStringLiteral("TIMEOUT"), QStringLiteral("Request timed out"));
  // The two calls take different paths: this one passes the exception object, the next an
  // exception pointer whose type has to be found from what it holds. Both must name the full
  // class, not a base class.
  env().captureException(failure);
  env().captureException(std::make_exception_ptr(failure), QStringLiteral("#0 given"));
  ASSERT_EQ(crash->types.size(), 2u);
  for (const QString &type : crash->types) EXPECT_EQ(type, QStringLiteral("tarvolo::ApiException"));
  EXPECT_EQ(crash->messages[0], QStringLiteral("ApiException: [TIMEOUT] Request timed out"));
  EXPECT_FALSE(crash->stacks[0].isEmpty());  // taken here when none is given
  EXPECT_EQ(crash->stacks[1], QStringLiteral("#0 given"));
}

TEST(WideLayout, FollowsTheWindowNotTheMonitor) {
  QWidget window;
  // Owned by the window and destroyed with it. The question is asked through this child, whose own
  // size is never set, so the answer can only follow the resized window.
  QWidget *child = new QWidget(&window);
  window.resize(800, 600);
  EXPECT_FALSE(Environment::isWideLayout(child));
  window.resize(801, 600);
  EXPECT_TRUE(Environment::isWideLayout(child));
}
