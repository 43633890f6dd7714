#pragma once

#include <QSize>

namespace tarvolo {

class AppEngine;

namespace platform {
class WindowManager;
}

inline constexpr QSize kMainWindowMinimumSize{400, 700};
inline constexpr QSize kMainWindowInitialSize{1200, 700};
inline constexpr const char kMainWindowTitle[] = "Tarvolo";

// The entry that AppEngine::run() calls: sets up crash reporting, then runs
// appRunner inside a guard that reports what nothing else catches.
void appMain(AppEngine &engine);

// Window style, the root view in the engine's view, show, and the window's
// first size once it is ready. Nothing here waits.
void appRunner(AppEngine &engine);

// The window style: material, title bar, toolbar and full-screen options.
void configureWindowStyle();

// Minimum size 400 x 700, size 1200 x 700, centred, titled "Tarvolo", shown.
void configureMainWindow(platform::WindowManager &window);

}  // namespace tarvolo
