#include "app_delegate.h"
#include "main_window.h"
#include "my_app.h"
#include "platform/platform_registry.h"
#include "platform/plugins.h"
#include "support/startup_fixture.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tarvolo;
using namespace tarvolo::testing;

namespace {

// The host's own window, with the real plug-ins (their files under Qt's test
// locations, never the user's).
class HostWindowTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    QStandardPaths::setTestModeEnabled(true);
    platform::PlatformRegistry::instance().clear();
  }
  void TearDown() override {
    StartupTest::TearDown();
    QStandardPaths::setTestModeEnabled(false);
  }
};

TEST_F(HostWindowTest, AwakeKeepsTheFrameRegistersThePluginsInOrderThenStartsTheApp) {
  AppDelegate delegate;
  EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());

  auto window = std::make_unique<MainWindow>();
  window->setGeometry(120, 90, 640, 480);
  const QRect frame = window->geometry();
  window->awake();

  // The app's view went in without moving or resizing the window.
  EXPECT_EQ(window->geometry(), frame);
  ASSERT_NE(window->centralWidget(), nullptr);
  EXPECT_EQ(window->centralWidget()->objectName(), QStringLiteral("app-root-view"));

  QStringList names;
  for (const platform::HostPlugin &plugin : platform::hostPlugins()) names << plugin.name;
  EXPECT_EQ(names.size(), 24);
  EXPECT_EQ(platform::PlatformRegistry::instance().registeredPlugins(), names);

  // The app's entry runs after registration, on the next turn of the loop.
  EXPECT_EQ(window->findChild<MyApp *>(), nullptr);
  ASSERT_TRUE(spinUntil([&] { return window->findChild<MyApp *>() != nullptr; }));
  ASSERT_TRUE(spinUntil([&] { return window->size() == QSize(1200, 700); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tarvolo"));
  EXPECT_EQ(window->minimumSize(), QSize(400, 700));

  // Closing mid start-up leaves nothing behind that fires later.
  window.reset();
  spinFor(50);
}

}  // namespace
