/*
 * Starts the app inside an engine that the host has already created. appMain sets up crash
 * reporting first, so that it is in place when a later step throws, and then runs the start-up
 * sequence: fonts, keyboard navigation, window style, root view and main window. An exception from
 * that sequence is logged and captured instead of reaching the host. Platform services are looked
 * up in a registry, and crash reporting and window styling are skipped when none is registered.
 */
#include "main.h"

#include "app_entry.h"
#include "config/api_config.h"
#include "themes/font_loader.h"
#include "my_app.h"
#include "platform/crash_reporter.h"
#include "platform/platform_registry.h"
#include "platform/window_manager.h"
#include "platform/window_style.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "widgets/focus/keyboard_navigation.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tarvolo {

namespace {

constexpr double kTracesSampleRate = 0.5;

void reportUncaught(const std::exception_ptr &error) {
  auto &env = Environment::instance();
  env.logger().error(QStringLiteral("Unhandled error during start-up: "), exceptionMessage(error));
  env.captureException(error, currentStackTrace());
}

// The registered window manager; without one (a host that registered no
// window plug-in), one acting on the engine's window directly.
std::shared_ptr<platform::WindowManager> windowManagerFor(AppEngine &engine) {
  if (auto registered = platform::PlatformRegistry::instance().get<platform::WindowManager>()) return registered;
  // The window manager may be kept longer than the engine, so it asks through a guarded pointer
  // and gets a null window once the engine is gone.
  QPointer<AppEngine> owner(&engine);
  return std::make_shared<platform::MainWindowManager>(
      [owner]() -> QMainWindow * { return owner ? owner->window() : nullptr; });
}

void mountRootView(AppEngine &engine) {
  QWidget *view = engine.view();
  auto *root = new MyApp(view);
  QLayout *layout = view->layout();
  // A widget can have only one layout, so one set by the host is reused with its own margins.
  if (!layout) {
    layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  layout->addWidget(root);
  // A child added to a parent that is already visible stays hidden until it is shown.
  root->show();
}

}  // namespace

void configureWindowStyle() {
  auto appearance = platform::PlatformRegistry::instance().get<platform::WindowAppearance>();
  if (!appearance) return;
  appearance->initialize(/*enableWindowDelegate=*/true);
  appearance->setMaterial(QStringLiteral("windowBackground"));
  appearance->enableFullSizeContentView();
  appearance->makeTitlebarTransparent();
  appearance->hideTitle();
  appearance->addToolbar();
  appearance->setToolbarStyle(QStringLiteral("unified"));
  appearance->setFullScreenPresentationOptions({QStringLiteral("fullScreen"), QStringLiteral("autoHideToolbar"),
                                                QStringLiteral("autoHideMenuBar"), QStringLiteral("autoHideDock")});
}

void configureMainWindow(platform::WindowManager &window) {
  window.setMinimumSize(kMainWindowMinimumSize);
  window.setSize(kMainWindowInitialSize);
  // Follows setSize because the centred position depends on the size.
  window.center();
  window.setTitle(QString::fromLatin1(kMainWindowTitle));
  window.show();
}

void appRunner(AppEngine &engine) {
  // The toolkit is up: the host created the application object before the engine.
  Q_ASSERT(qApp);
  // Only the faces the splash draws with (its title and status); the root
  // view loads the others after the splash's first frame.
  loadFonts({QStringLiteral(":/assets/fonts/Poppins-Bold.ttf"), QStringLiteral(":/assets/fonts/Poppins-Medium.ttf")});
  KeyboardNavigation::install();
  configureWindowStyle();
  mountRootView(engine);
  auto window = windowManagerFor(engine);
  window->show();
  // The lambda holds its own shared pointer, which keeps the window manager alive if the callback
  // runs after this function has returned.
  window->waitUntilReadyToShow([window] { configureMainWindow(*window); });
}

void appMain(AppEngine &engine) {
  if (auto reporter = platform::PlatformRegistry::instance().get<platform::CrashReporter>()) {
    platform::CrashReporterOptions options;
    options.endpoint = AppConfig::crashReportEndpoint();
    options.tracesSampleRate = kTracesSampleRate;
    reporter->init(options);
  }
  try {
    appRunner(engine);
  } catch (...) {
    reportUncaught(std::current_exception());
  }
}

}  // namespace tarvolo
