// The whole app started signed in against a demo backend that answers the
// version request, made at every start, with a body nested 100,000 deep.

#include "features/shell/container/screens/container_screen.h"
#include "features/shell/container/widgets/sidebar/side_drawer_widget.h"
#include "my_app.h"
#include "router/app_router.h"
#include "support/shell_fixture.h"
#include "themes/font_loader.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>

namespace tarvolo::testing {
namespace {

// The shell's backend, store and captures; the app itself initialises the
// environment again (a no-op) as its first step.
class HostileStartTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    prefs->setBool(QStringLiteral("tutorial_completed_sidebar"), true);  // no coach marks over the shot
    loadBundledFonts();  // as the app's entry does
  }
};

TEST_F(HostileStartTest, ADeepVersionBodyIsRefusedAndTheSignedInAppOpensHomeWithItsSidebar) {
  demo::ScriptedAnswer deep;
  deep.method = "GET";
  deep.path = QStringLiteral("/api/v2/app/version");
  deep.body = demo::ScriptedAnswer::nestedEnvelope(100000);
  (*demo)->script(deep);
  signIn();

  auto steps = AppInitializationSteps::defaults();
  steps.minimumSplashTime = std::chrono::milliseconds(0);
  MyApp app(std::move(steps));
  app.resize(1220, 700);
  app.show();

  ASSERT_TRUE(spinUntil([&] { return app.router() && app.router()->currentLocation() == QLatin1String("/home"); }));
  ASSERT_TRUE(spinUntil([&] { return !(*demo)->requestsTo(QStringLiteral("/api/v2/app/version")).empty(); }));
  const QString refused = QStringLiteral("Refused the answer to GET ") + demo->apiBase() +
                          QStringLiteral("/app/version: Response nested too deeply");
  ASSERT_TRUE(spinUntil([&] { return logged(refused); })) << lines.join(QLatin1Char('\n')).toStdString();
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
  // The session survived: the start-up chain loads the profile with it.
  ASSERT_TRUE(spinUntil([&] { return countOf(QStringLiteral("/users/profile")) > 0; }));
  EXPECT_EQ(requestsTo(QStringLiteral("/users/profile")).front().status, 200);
  EXPECT_TRUE(hasSession());
  // The start's last step warms the portfolio and ETF caches on its own; it
  // is waited for, so that none of its requests reaches a later test's backend.
  EXPECT_TRUE(spinUntil([&] {
    return countOf(QStringLiteral("/portfolio")) > 0 && countOf(QStringLiteral("/etfs/filters")) > 0 && countOf(QStringLiteral("/etfs")) > 0;
  }));

  if (const QString dir = qEnvironmentVariable("TARVOLO_SHOT_DIR"); !dir.isEmpty()) {
    QDir().mkpath(dir);
    app.grab().save(dir + QStringLiteral("/hostile-start-home.png"));
  }
}

}  // namespace
}  // namespace tarvolo::testing
