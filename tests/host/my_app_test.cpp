#include "features/auth/login/screens/login_screen.h"
#include "features/auth/splash/screens/splash_screen.h"
#include "my_app.h"
#include "router/app_router.h"
#include "support/startup_fixture.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

class MyAppTest : public StartupTest {};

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
  MyApp app;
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

// The steps wait for the splash's first frame when the root view is shown,
// and start all the same (after a short wait) when it never is.
TEST_F(MyAppTest, TheStepsStartAfterTheSplashsFirstFrame) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "never shown");
    auto steps = AppInitializationSteps::defaults();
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
