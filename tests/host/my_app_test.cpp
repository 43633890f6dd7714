#include "features/auth/login/screens/login_screen.h"
#include "features/auth/splash/screens/splash_screen.h"
#include "app_services/social/social_cubit.h"
#include "features/trading/blocs/backtest_cubit.h"
#include "app_services/trading/trading_cubit.h"
#include "my_app.h"
#include "state/holder_provider.h"
#include "router/app_router.h"
#include "platform/memory_secure_store.h"
#include "platform/platform_registry.h"
#include "services/company/company_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "support/demo_backend_fixture.h"
#include "support/startup_fixture.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

class MyAppTest : public StartupTest {};

// The app's own steps without the splash screen's minimum time: each start
// here would wait 2.4 s for it. The wait itself is the initialisation
// holder's test (CompletionWaitsForTheSplashsMinimumTime).
AppInitializationSteps stepsWithoutSplashWait() {
  AppInitializationSteps steps = AppInitializationSteps::defaults();
  steps.minimumSplashTime = 0ms;
  return steps;
}

TEST_F(MyAppTest, AFailedInitialisationLeavesTheSplashUp) {
  auto steps = AppInitializationSteps::defaults();
  steps.initEnvironment = []() -> QCoro::Task<> {
    co_await QCoro::sleepFor(0ms);
    throw std::runtime_error("no preferences store");
  };
  MyApp app(std::move(steps));
  app.resize(800, 700);
  app.show();
  ASSERT_TRUE(spinUntil([&] { return std::holds_alternative<AppInitializationError>(app.initialization().state()); }));
  spinFor(20);

  ASSERT_NE(app.splashScreen(), nullptr);
  EXPECT_TRUE(app.splashScreen()->isVisible());
  EXPECT_EQ(app.routerApp(), nullptr);
  EXPECT_EQ(app.findChild<QWidget *>(QStringLiteral("root-navigator")), nullptr);
}

TEST_F(MyAppTest, ACompletedInitialisationReplacesTheSplashWithTheApp) {
  MyApp app(stepsWithoutSplashWait());
  app.resize(800, 700);
  app.show();
  EXPECT_NE(app.splashScreen(), nullptr);  // the libraries step is still waiting for the loop
  ASSERT_TRUE(spinUntil([&] { return app.routerApp() != nullptr; }));
  spinFor(20);

  // No session is stored: the router app opens on the sign-in route.
  ASSERT_NE(app.router(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return app.router()->currentLocation() == QStringLiteral("/login"); }));
  spinFor(20);
  auto *page = app.findChild<LoginScreen *>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(app.splashScreen(), nullptr);
  EXPECT_EQ(app.findChild<SplashScreen *>(), nullptr);  // its timers went with it
}

// A screen below the root view finds the application-wide holders; the
// backtest holder is made on that first read, once, and stays in its only state.
TEST_F(MyAppTest, ScreensFindTheAppWideHolders) {
  MyApp app(stepsWithoutSplashWait());
  app.resize(800, 700);
  app.show();
  ASSERT_TRUE(spinUntil([&] { return app.findChild<LoginScreen *>() != nullptr; }));
  const QWidget *page = app.findChild<LoginScreen *>();
  EXPECT_NE(lookupHolder<TradingCubit>(page), nullptr);
  BacktestCubit *backtest = lookupHolder<BacktestCubit>(page);
  ASSERT_NE(backtest, nullptr);
  EXPECT_TRUE(std::holds_alternative<BacktestInitialV2>(backtest->state()));
  EXPECT_EQ(lookupHolder<BacktestCubit>(page), backtest) << "one for the whole application";
  SocialCubit *social = lookupHolder<SocialCubit>(page);
  ASSERT_NE(social, nullptr);
  EXPECT_TRUE(std::holds_alternative<SocialInitialV2>(social->state())) << "the app-wide holder loads nothing";
  EXPECT_EQ(lookupHolder<SocialCubit>(page), social);
  EXPECT_EQ(lookupHolder<BacktestCubit>(static_cast<const QWidget *>(nullptr)), nullptr);
}

// The steps wait for the splash's first frame when the root view is shown,
// and start all the same (after a short wait) when it never is.
TEST_F(MyAppTest, TheStepsStartAfterTheSplashsFirstFrame) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "never shown");
    auto steps = stepsWithoutSplashWait();
    auto base = steps.initEnvironment;
    bool ran = false, paintedFirst = false;
    MyApp *appSeen = nullptr;
    steps.initEnvironment = [&, base]() -> QCoro::Task<> {
      ran = true;
      paintedFirst = appSeen && appSeen->splashScreen() && appSeen->splashScreen()->hasPaintedFirstFrame();
      co_await base();
    };
    MyApp app(std::move(steps));
    appSeen = &app;
    EXPECT_FALSE(ran);
    if (shown) {
      app.resize(800, 700);
      app.show();
    }
    ASSERT_TRUE(spinUntil([&] { return ran; }));
    EXPECT_EQ(paintedFirst, shown);
    ASSERT_TRUE(spinUntil([&] { return app.routerApp() != nullptr; }));
  }
}

// Without a session the start asks the main backend for nothing; when the
// backend refuses a session's request, the refusal is logged, not sent to the
// crash reporter.
TEST_F(MyAppTest, NoSessionNoRequestsAndARefusedSessionIsNoCrash) {
  DemoBackendFixture demo;
  demo.useForApp();
  const QString companies = QStringLiteral("/api/v2/companies/summary");
  // Runs the app until `until` holds and `linger` ms more.
  const auto start = [&](std::optional<QString> token, const std::function<bool(MyApp &)> &until, int linger) {
    auto store = std::make_shared<platform::MemorySecureStore>();
    if (token) store->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), *token);
    platform::PlatformRegistry::instance().provide<platform::SecureStore>(store);
    SecureStorageTokenStorage::instance().forgetCachedToken();
    CompanyService::instance().resetForTesting();  // no list kept from an earlier start
    MyApp app(stepsWithoutSplashWait());
    app.resize(800, 700);
    app.show();
    EXPECT_TRUE(spinUntil([&] { return until(app); }));
    spinFor(linger);
  };
  {
    SCOPED_TRACE("signed out");
    start(std::nullopt, [](MyApp &app) { return app.router() && app.router()->currentLocation() == QStringLiteral("/login"); }, 500);
    QStringList asked;
    for (const demo::RecordedRequest &r : demo->requests())
      if (r.path.startsWith(QLatin1String("/api/v2/"))) asked << r.path;
    EXPECT_EQ(asked, QStringList()) << "nothing of the main backend before a session";
  }
  {
    SCOPED_TRACE("the company list refused");
    demo->clearRequests();
    log.clear();
    // The list and its fallback both refuse the session.
    for (const QString &path : {companies, QStringLiteral("/api/v2/companies")}) {
      demo::ScriptedAnswer refused;
      refused.method = "GET";
      refused.path = path;
      refused.status = 401;
      refused.body = R"({"success":false,"error":{"code":"UNAUTHORIZED","message":"Session expired"}})";
      demo->script(refused);
    }
    start(demo->issueToken(QStringLiteral("user-1")),
          [&](MyApp &) { return !log.filter(QStringLiteral("Not reported: the backend refused the session")).isEmpty(); }, 20);
    EXPECT_FALSE(demo->requestsTo(companies).empty());
  }
  spinFor(20);
  for (const CapturedReport &r : crashReporter->reports) ADD_FAILURE() << "reported: " << r.message.toStdString();
}

TEST_F(MyAppTest, ClosingTheRootViewMidStartUpIsSafe) {
  auto steps = AppInitializationSteps::defaults();
  bool cloudRan = false;
  steps.initCloudServices = [&cloudRan]() -> QCoro::Task<> {
    cloudRan = true;
    co_return;
  };
  auto base = steps.initEnvironment;
  steps.initEnvironment = [base]() -> QCoro::Task<> {
    co_await QCoro::sleepFor(10ms);
    co_await base();
  };
  auto *app = new MyApp(std::move(steps));
  app->show();
  delete app;
  spinFor(60);
  EXPECT_FALSE(cloudRan);
}

}  // namespace
