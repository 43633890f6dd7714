/*
 * Drives the start-up state holder through wrapped start-up steps and checks its states, the order
 * of the step calls, the lines it writes and the crash reports it files. A test fills a
 * StepScript, builds the steps from it and hands them to an AppInitializationCubit; a Recorder
 * turns the states into text, so whole sequences compare as string lists. The steps write into the
 * script through a captured pointer, so the script must outlive the last step, even one that
 * finishes after its holder is gone. The last test leaves the holder aside and asks the link token
 * service directly.
 */
#include "features/shell/app_initialization/blocs/app_initialization_cubit.h"
#include "platform/cloud_services.h"
#include "platform/platform_registry.h"
#include "services/analytics/link_identity_service.h"
#include "support/startup_fixture.h"
#include "environment/environment.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

// Steps over the real environment and services, each first yielding to the
// event loop as a real asynchronous service would; `calls` records the order.
struct StepScript {
  // Grows over the script's whole life: building steps twice from one script collects the calls of
  // both runs in the same list.
  QStringList calls;
  QString failEnvironment;  // non-empty: Environment.init throws this
  // Thrown before the default cloud step is reached, so a round that sets this never touches the
  // real cloud client.
  QString failCloud;
  QString failAnalyticsLibrary;
  QString failTimeZones;

  // Zero lets completion follow the last step at once; only the splash test raises it.
  std::chrono::milliseconds minimumSplashTime{0};

  // Starts from the default steps and wraps them. The asynchronous wrappers record their name and
  // go on to the default step, while the analytics library and time-zone ones only record or
  // throw. They capture `this`, so the script must not move or die while a step can still run.
  AppInitializationSteps build() {
    auto steps = AppInitializationSteps::defaults();
    steps.minimumSplashTime = minimumSplashTime;
    // Copied before any step is replaced, so `base` holds the defaults. A copy taken after the
    // assignments would make a wrapper call a wrapper again.
    auto base = steps;
    steps.initEnvironment = [this, base]() -> QCoro::Task<> {
      // Suspends before the name is recorded, so the holder's constructor returns with this step
      // pending. That gap lets a test attach a recorder to the first state, or destroy the holder
      // before the step goes on.
      co_await QCoro::sleepFor(0ms);
      calls << QStringLiteral("environment");
      if (!failEnvironment.isEmpty()) throw std::runtime_error(failEnvironment.toStdString());
      co_await base.initEnvironment();
    };
    steps.initMarketingAttribution = [this, base]() -> QCoro::Task<> {
      // A QCoro task starts running when it is called, so the name is recorded at the call itself,
      // without a turn of the loop in between.
      calls << QStringLiteral("attribution");
      co_await base.initMarketingAttribution();
    };
    steps.loadLinkToken = [this, base]() -> QCoro::Task<std::optional<QString>> {
      calls << QStringLiteral("linkToken");
      co_return co_await base.loadLinkToken();
    };
    steps.initCloudServices = [this, base]() -> QCoro::Task<> {
      co_await QCoro::sleepFor(0ms);
      calls << QStringLiteral("cloud");
      if (!failCloud.isEmpty()) throw std::runtime_error(failCloud.toStdString());
      co_await base.initCloudServices();
    };
    // A plain function, not a coroutine: its exception leaves at the call instead of arriving
    // through an awaited task.
    steps.initAnalyticsLibrary = [this] {
      calls << QStringLiteral("analyticsLibrary");
      if (!failAnalyticsLibrary.isEmpty()) throw std::runtime_error(failAnalyticsLibrary.toStdString());
    };
    steps.initTimeZones = [this] {
      calls << QStringLiteral("timeZones");
      if (!failTimeZones.isEmpty()) throw std::runtime_error(failTimeZones.toStdString());
    };
    return steps;
  }
};

// Gives each state a fixed text that lists can compare. The lambda returns only inside a branch,
// so a new alternative of the state needs a branch of its own here. The error text carries the
// message but not the exception, which has its own test.
QString describe(const AppInitializationState &state) {
  return std::visit(
      [](const auto &s) -> QString {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, AppInitializationInitial>) return QStringLiteral("Initial");
        if constexpr (std::is_same_v<T, AppInitializationInProgress>)
          return QStringLiteral("InProgress(%1, %2)").arg(s.message).arg(s.progress);
        if constexpr (std::is_same_v<T, AppInitializationCompleted>) return QStringLiteral("Completed");
        if constexpr (std::is_same_v<T, AppInitializationError>) return QStringLiteral("Error(%1)").arg(s.message);
      },
      state);
}

// Every state of the holder from the moment it is constructed on.
struct Recorder {
  QStringList states;
  // Writes the current state first, because the holder has already reached its first progress
  // state when the constructor returns and no signal for it can be heard any more. The recorder
  // has to live as long as the holder can still change state.
  void attach(AppInitializationCubit &cubit) {
    states << describe(cubit.state());
    QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [this, &cubit] { states << describe(cubit.state()); });
  }
  // The empty check comes first because last() needs an element. Errors are matched by prefix,
  // since their message follows in brackets.
  bool finished() const {
    return !states.isEmpty() && (states.last() == QLatin1String("Completed") || states.last().startsWith(QLatin1String("Error")));
  }
};

// The three progress texts in the order they are expected. Comparing complete lists against them
// also catches a state that is skipped or emitted twice.
const QString kEnv = QStringLiteral("InProgress(Initializing environment, 0.1)");
const QString kFirebase = QStringLiteral("InProgress(Initializing Firebase, 0.4)");
const QString kLibraries = QStringLiteral("InProgress(Initializing libraries, 0.7)");

class AppInitializationCubitTest : public StartupTest {
 protected:
  // Takes the script by reference so the caller can read its calls afterwards. The holder lives
  // only inside this call; if it never finishes, the expectation fails and the states seen so far
  // are still returned for comparison.
  QStringList run(StepScript &script) {
    AppInitializationCubit cubit(script.build());
    Recorder recorder;
    recorder.attach(cubit);
    EXPECT_TRUE(spinUntil([&] { return recorder.finished(); }));
    return recorder.states;
  }
};

TEST_F(AppInitializationCubitTest, RunsTheStepsInOrderAndCompletes) {
  StepScript script;
  EXPECT_EQ(run(script), (QStringList{kEnv, kFirebase, kLibraries, QStringLiteral("Completed")}));
  // The time-zone part waits for its turn of the loop, so the analytics part runs first.
  EXPECT_EQ(script.calls, (QStringList{"environment", "attribution", "linkToken", "cloud", "analyticsLibrary", "timeZones"}));
  EXPECT_TRUE(Environment::instance().isInitialized());
  // The analytics wrapper does not call its default step, so this line is written outside that
  // step.
  EXPECT_TRUE(console.contains(QStringLiteral("Mixpanel initialization completed")));
  EXPECT_TRUE(crashReporter->reports.empty());
}

TEST_F(AppInitializationCubitTest, AFatalStepEndsInTheErrorStateAndIsReported) {
  struct Case {
    const char *name;
    void (*arrange)(StepScript &);
    QStringList states;
    QStringList calls;
  };
  // The two cases sit at both ends of the chain. An environment failure stops after one progress
  // state and one call; a time-zone failure comes after all three progress states and all six
  // calls.
  const std::vector<Case> cases = {
      {"environment",
       [](StepScript &s) { s.failEnvironment = QStringLiteral("no preferences"); },
       {kEnv, QStringLiteral("Error(Failed to initialize app: no preferences)")},
       {"environment"}},
      {"time zones",
       [](StepScript &s) { s.failTimeZones = QStringLiteral("no zone data"); },
       {kEnv, kFirebase, kLibraries, QStringLiteral("Error(Failed to initialize app: no zone data)")},
       {"environment", "attribution", "linkToken", "cloud", "analyticsLibrary", "timeZones"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The reports and the environment outlive a round, so both are reset; otherwise the count of
    // one below would include the round before.
    crashReporter->reports.clear();
    Environment::instance().resetForTesting();
    StepScript script;
    c.arrange(script);
    EXPECT_EQ(run(script), c.states);
    EXPECT_EQ(script.calls, c.calls);
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(crashReporter->reports.size(), 1u);
    EXPECT_FALSE(crashReporter->reports[0].stackTrace.isEmpty());
  }
}

TEST_F(AppInitializationCubitTest, TheErrorStateCarriesTheFailure) {
  StepScript script;
  script.failEnvironment = QStringLiteral("disk gone");
  AppInitializationCubit cubit(script.build());
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<AppInitializationError>(cubit.state()); }));
  const auto &error = std::get<AppInitializationError>(cubit.state());
  ASSERT_TRUE(error.error);
  try {
    // Only a std::runtime_error is caught below. A different type would escape the catch and fail
    // the test, so this checks that the original exception is kept and not just its text.
    std::rethrow_exception(error.error);
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "disk gone");
  }
}

TEST_F(AppInitializationCubitTest, NonFatalStepsOnlyWriteTheirLineAndReport) {
  struct Case {
    const char *name;
    void (*arrange)(StepScript &);
    QString line;
  };
  // Each failure text ends up behind a fixed prefix: "no token" becomes "Mixpanel init error: no
  // token".
  const std::vector<Case> cases = {
      {"cloud", [](StepScript &s) { s.failCloud = QStringLiteral("already initialized"); },
       QStringLiteral("Firebase initialization error (might be already initialized): already initialized")},
      {"analytics library", [](StepScript &s) { s.failAnalyticsLibrary = QStringLiteral("no token"); },
       QStringLiteral("Mixpanel init error: no token")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    console.clear();
    crashReporter->reports.clear();
    StepScript script;
    c.arrange(script);
    EXPECT_EQ(run(script), (QStringList{kEnv, kFirebase, kLibraries, QStringLiteral("Completed")}));
    EXPECT_TRUE(console.contains(c.line)) << console.join(u'\n').toStdString();
    EXPECT_EQ(crashReporter->reports.size(), 1u);
  }
}

TEST_F(AppInitializationCubitTest, AnAlreadyInitialisedCloudClientDoesNotStopStartUp) {
  // The platform's own client: its second initialisation fails.
  auto cloud = std::make_shared<platform::LocalCloudServices>();
  // Uses up the one initialisation that succeeds, so the default cloud step, reached through the
  // wrapper, is the second and fails by itself without failCloud.
  cloud->initialize({});
  platform::PlatformRegistry::instance().provide<platform::CloudServices>(cloud);

  StepScript script;
  EXPECT_EQ(run(script), (QStringList{kEnv, kFirebase, kLibraries, QStringLiteral("Completed")}));
  // Matches the prefix only, as the rest of the line is the client's own error text.
  const auto line = console.filter(QStringLiteral("Firebase initialization error (might be already initialized): "));
  EXPECT_EQ(line.size(), 1);
  EXPECT_EQ(crashReporter->reports.size(), 1u);
}

TEST_F(AppInitializationCubitTest, TheStoredLinkTokenBecomesTheAnalyticsUserId) {
  struct Case {
    const char *name;
    std::optional<QString> stored;
    // An empty list means the user id was never set, which differs from a list holding one empty
    // optional.
    std::vector<std::optional<QString>> userIds;
  };
  const std::vector<Case> cases = {
      {"absent", std::nullopt, {}},
      {"empty", QString(), {}},
      {"present", QStringLiteral("lt-42"), {QStringLiteral("lt-42")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    prefs->clear();
    analytics->userIds.clear();
    Environment::instance().resetForTesting();
    // An empty string is really stored here, while the absent case writes no key; both must end
    // without a user id.
    if (c.stored) prefs->setString(QStringLiteral("zq_link_token"), *c.stored);
    StepScript script;
    EXPECT_EQ(run(script).last(), QStringLiteral("Completed"));
    EXPECT_EQ(analytics->userIds, c.userIds);
  }
}

TEST_F(AppInitializationCubitTest, AFailedAnalyticsUserIdIsAWarningAndStartUpGoesOn) {
  prefs->setString(QStringLiteral("zq_link_token"), QStringLiteral("lt-1"));
  analytics->failSetUserId = [] { throw std::runtime_error("analytics offline"); };
  StepScript script;
  EXPECT_EQ(run(script), (QStringList{kEnv, kFirebase, kLibraries, QStringLiteral("Completed")}));
  EXPECT_TRUE(log.contains(QStringLiteral("WARNING Analytics user_id set failed: analytics offline"))) << log.join(u'\n').toStdString();
  // A warning in the log does not replace the crash report: the failure is reported once as well.
  EXPECT_EQ(crashReporter->reports.size(), 1u);
}

TEST_F(AppInitializationCubitTest, CompletionWaitsForTheSplashsMinimumTime) {
  StepScript script;
  // Long enough that the steps finish well within it, even on a loaded machine.
  script.minimumSplashTime = 1500ms;
  AppInitializationCubit cubit(script.build());
  Recorder recorder;
  recorder.attach(cubit);
  // Every step has run, yet the splash keeps the screen for its minimum time.
  ASSERT_TRUE(spinUntil([&] { return script.calls.contains(QStringLiteral("timeZones")); }));
  // Leaves time for a premature completion to show before the state is checked.
  spinFor(50);
  EXPECT_EQ(recorder.states.last(), kLibraries);
  ASSERT_TRUE(spinUntil([&] { return recorder.finished(); }));
  EXPECT_EQ(recorder.states, (QStringList{kEnv, kFirebase, kLibraries, QStringLiteral("Completed")}));

  // A holder closed during that wait completes nothing.
  auto late = std::make_unique<AppInitializationCubit>(script.build());
  Recorder lateRecorder;
  lateRecorder.attach(*late);
  // Watches the state and not the script's calls: the script is reused, so its list already holds
  // "timeZones" from the first run and would satisfy a wait at once.
  ASSERT_TRUE(spinUntil([&] { return lateRecorder.states.last() == kLibraries; }));
  late->closeNow();
  // Longer than the 1500 ms minimum even when counted from the close, so a completion that still
  // fired would have been recorded.
  spinFor(1600);
  EXPECT_EQ(lateRecorder.states.last(), kLibraries);
}

TEST_F(AppInitializationCubitTest, ADestroyedHolderIgnoresTheStepsStillRunning) {
  StepScript script;
  auto cubit = std::make_unique<AppInitializationCubit>(script.build());
  ASSERT_EQ(describe(cubit->state()), kEnv);
  cubit.reset();  // the environment step is still waiting for the loop
  spinFor(50);
  // The environment step finishes on its own, but nothing after it runs.
  EXPECT_EQ(script.calls, QStringList{"environment"});
}

TEST(LinkIdentityServiceTest, BeforeTheEnvironmentIsReadyTheTokenIsNoneAndTheFailureLogged) {
  platform::PlatformRegistry::instance().clear();
  Environment::instance().resetForTesting();
  auto reporter = std::make_shared<RecordingCrashReporter>();
  platform::PlatformRegistry::instance().provide<platform::CrashReporter>(reporter);
  QStringList log;
  Environment::instance().logger().setEnabled(true);
  Environment::instance().logger().setSink([&](LogLevel, const QString &line) { log << line; });

  // The outer optional tells whether the callback has run, the inner one is the token. A plain
  // optional could not tell "no answer yet" from "no token".
  std::optional<std::optional<QString>> result;
  QObject context;
  QCoro::connect(LinkIdentityService::instance().loadLinkToken(), &context,
                 [&](std::optional<QString> token) { result = token; });
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_EQ(log, QStringList{QStringLiteral("Failed to load link token: ") + QString::fromLatin1(Environment::kNotInitialized)});
  EXPECT_EQ(reporter->reports.size(), 1u);

  // The environment and the registry are shared by the whole process, so they are put back for the
  // tests that follow.
  Environment::instance().resetForTesting();
  platform::PlatformRegistry::instance().clear();
}

}  // namespace
