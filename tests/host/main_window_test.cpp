/*
 * Tests the first set-up of the main window, once through configureMainWindow() alone and once
 * through the whole entry, appMain(). The window manager and the window appearance are put in the
 * platform registry before the entry runs, and its effects are read back from recorded calls and
 * from the window itself.
 */
#include "app_entry.h"
#include "config/api_config.h"
#include "main.h"
#include "my_app.h"
#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "platform/window_style.h"
#include "support/startup_fixture.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tarvolo;
using namespace tarvolo::testing;

namespace {

class MainWindowTest : public StartupTest {};

TEST_F(MainWindowTest, TheFirstWindowSetUpSizesCentresTitlesAndShows) {
  QMainWindow window;
  window.resize(500, 800);
  platform::MainWindowManager manager([&window] { return &window; });
  configureMainWindow(manager);

  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvolo"));
  EXPECT_EQ(window.size(), QSize(1200, 700));
  EXPECT_EQ(window.minimumSize(), QSize(400, 700));
  const QRect available = window.screen()->availableGeometry();
  // Before the first show the frame's decoration is not known yet, so the
  // centre may be off by the decoration's size.
  const QRect frame = window.frameGeometry();
  // Width and height are added together because manhattanLength() below adds the horizontal and
  // vertical offsets too.
  const int decoration = (frame.width() - window.width()) + (frame.height() - window.height());
  EXPECT_LE((frame.center() - available.center()).manhattanLength(), 2 + decoration);

  // QWidget::resize() itself applies the minimum size, so 300 by 300 becomes 400 by 700 at once.
  window.resize(300, 300);  // the user cannot go below the minimum
  EXPECT_EQ(window.size(), QSize(400, 700));
}

TEST_F(MainWindowTest, TheEntrySetsUpCrashReportingTheWindowAndTheRootView) {
  auto appearance = std::make_shared<platform::RecordingWindowAppearance>();
  platform::PlatformRegistry::instance().provide<platform::WindowAppearance>(appearance);

  AppEngine engine;
  QMainWindow window;
  window.setCentralWidget(engine.view());
  engine.attachWindow(&window);
  // The registry can still hold this manager when the local window is gone; the QPointer then
  // yields null instead of a dangling pointer.
  platform::PlatformRegistry::instance().provide<platform::WindowManager>(
      std::make_shared<platform::MainWindowManager>([w = QPointer<QMainWindow>(&window)] { return w.data(); }));

  appMain(engine);

  ASSERT_EQ(crashReporter->inits.size(), 1u);
  EXPECT_EQ(crashReporter->inits[0].endpoint, AppConfig::crashReportEndpoint());
  EXPECT_DOUBLE_EQ(crashReporter->inits[0].tracesSampleRate, 0.5);
  EXPECT_EQ(appearance->recordedCalls().size(), 8);
  EXPECT_TRUE(appearance->recordedCalls().contains(QStringLiteral("setToolbarStyle(unified)")));

  auto *root = engine.view()->findChild<MyApp *>();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(window.isVisible());
  // The first size comes once the window is ready, on a later turn of the loop.
  ASSERT_TRUE(spinUntil([&] { return window.size() == QSize(1200, 700); }));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvolo"));
  // The router app appears only after the initialisation steps have run, which needs further turns
  // of the loop.
  ASSERT_TRUE(spinUntil([&] { return root->routerApp() != nullptr; }));
  EXPECT_EQ(root->geometry(), engine.view()->rect());
}

}  // namespace
