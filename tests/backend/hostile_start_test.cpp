// The whole app started signed in against a demo backend that answers the
// version request, made at every start, with a body nested 100,000 deep.

#include "features/shell/container/screens/container_screen.h"
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"
#include "my_app.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "router/app_router.h"
#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"
#include "themes/font_loader.h"
#include "environment/environment.h"
#include "utils/logging/logger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStringList>

#include <chrono>
#include <memory>

namespace tarvolo::testing {
namespace {

// Answers with fixed values, so what the app is told about its own version does not depend on how
// the test binary was built.
class StartPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("2.5.1"), QStringLiteral("42")};
  }
};

class HostileStartTest : public ::testing::Test {
 protected:
  // Order matters here: the stores and package info are registered and the singletons reset before
  // a test constructs MyApp, which then starts on these fakes.
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    registry.clear();
    prefs = std::make_shared<platform::MemoryPreferences>();
    prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);  // no coach marks over the shot
    secure = std::make_shared<platform::MemorySecureStore>();
    secure->setKeepsValuesAcrossRuns(true);
    registry.provide<platform::PreferencesStore>(prefs);
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(std::make_shared<StartPackageInfo>());
    loadBundledFonts();  // as the app's entry does

    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();

    // The environment is initialised by the app's own first step.
    auto &env = Environment::instance();
    env.resetForTesting();
    env.logger().setEnabled(true);
    // This sink and the debug console sink below append to the same list, so logged() finds a line
    // whichever of the two routes it took.
    env.logger().setSink([this](LogLevel, const QString &line) { lines.append(line); });
    setDebugConsoleSink([this](const QString &line) { lines.append(line); });

    auto &client = ApiClient::instance();
    client.resetForTesting();
    // A sleeper that finishes at once makes any pause the client takes through it cost no real
    // time.
    client.setSleeper([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  }

  // Pending events and deletions are run first, while the registry, the client and the demo
  // backend still exist. The console sink captures this fixture, so it is replaced before the
  // fixture is destroyed.
  void TearDown() override {
    settle(50);
    ApiClient::instance().resetForTesting();
    Environment::instance().resetForTesting();
    setDebugConsoleSink({});
    platform::PlatformRegistry::instance().clear();
    demo.reset();
  }

  // Runs the event loop for about ms milliseconds, and at least once even for 0, because the
  // deadline is checked after the pass.
  static void settle(int ms) {
    QDeadlineTimer deadline(ms);
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // processEvents() called without a running event loop does not carry out deleteLater()
      // requests, so they are delivered by hand.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
  }

  // Matches any part of a line, so a prefix put before the message by a logger does not matter.
  bool logged(const QString &text) const {
    for (const QString &line : lines)
      if (line.contains(text)) return true;
    return false;
  }

  std::shared_ptr<platform::MemoryPreferences> prefs;
  std::shared_ptr<platform::MemorySecureStore> secure;
  std::unique_ptr<DemoBackendFixture> demo;
  QStringList lines;
};

TEST_F(HostileStartTest, ADeepVersionBodyIsRefusedAndTheSignedInAppOpensHomeWithItsSidebar) {
  // The answer is scripted before the app exists, because the version request goes out during the
  // start itself.
  demo::ScriptedAnswer deep;
  deep.method = "GET";
  deep.path = QStringLiteral("/api/v2/app/version");
  deep.body = demo::ScriptedAnswer::nestedEnvelope(100000);
  (*demo)->script(deep);
  // The token has to be in the store before the app starts. Dropping the cached one then makes the
  // token storage read this store instead of reusing what an earlier test left.
  secure->setValue(QStringLiteral("user_access_token_nodejs"), (*demo)->issueToken(QStringLiteral("user-1")));
  SecureStorageTokenStorage::instance().forgetCachedToken();

  auto steps = AppInitializationSteps::defaults();
  steps.minimumSplashTime = std::chrono::milliseconds(0);
  // A local, so the app is destroyed before TearDown() empties the registry.
  MyApp app(std::move(steps));
  app.resize(1220, 700);
  app.show();

  // The router is tested for null first, since the wait begins before the start has necessarily
  // created it.
  ASSERT_TRUE(spinUntil([&] { return app.router() && app.router()->currentLocation() == QLatin1String("/home"); }));
  ASSERT_TRUE(spinUntil([&] { return !(*demo)->requestsTo(QStringLiteral("/api/v2/app/version")).empty(); }));
  const QString refused = QStringLiteral("Refused the answer to GET ") + demo->apiBase() +
                          QStringLiteral("/app/version: Response nested too deeply");
  // Waited for separately: the backend records a request before the client has read the answer and
  // logged its refusal.
  ASSERT_TRUE(spinUntil([&] { return logged(refused); })) << lines.join(QLatin1Char('\n')).toStdString();
  // Leaves time for a repeated request or a late failure to show up before the checks below, above
  // all the count of exactly one request.
  settle(200);

  // Still running, on the home route, with the container and its sidebar.
  EXPECT_EQ(app.router()->currentLocation(), QStringLiteral("/home"));
  auto *container = app.findChild<ContainerScreen *>();
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->isVisible());
  auto *sidebar = app.findChild<SideDrawerWidget *>();
  ASSERT_NE(sidebar, nullptr);
  EXPECT_TRUE(sidebar->isVisible());
  // Refused once: an answer that cannot be read is not asked for again.
  EXPECT_EQ((*demo)->requestsTo(QStringLiteral("/api/v2/app/version")).size(), 1u);
  // The session survived: the profile was loaded with it.
  EXPECT_TRUE(secure->value(QStringLiteral("user_access_token_nodejs")).has_value());

  // The picture is optional: an unset variable reads as an empty string, and then nothing is
  // written.
  if (const QString dir = qEnvironmentVariable("TARVOLO_SHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    app.grab().save(dir + QStringLiteral("/hostile-start-home.png"));
  }
}

}  // namespace
}  // namespace tarvolo::testing
