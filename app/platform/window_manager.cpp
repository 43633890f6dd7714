/*
 * Controls the application's main window through a lookup that runs on first need. Until the
 * lookup yields a window it is repeated at each call, and the setters do nothing meanwhile.
 */
#include "platform/window_manager.h"

#include "platform/platform_registry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

namespace tarvolo::platform {

MainWindowManager::MainWindowManager(WindowLookup lookup) : lookup_(std::move(lookup)) {}

void MainWindowManager::registerWith(Registrar &registrar) {
  registrar.provide<WindowManager>(std::make_shared<MainWindowManager>());
}

QMainWindow *MainWindowManager::findAppWindow() {
  QMainWindow *first = nullptr;
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    auto *window = qobject_cast<QMainWindow *>(widget);
    if (!window) continue;
    // The window whose central widget bears this name wins at once; otherwise the first main
    // window met is used, or null when there is none.
    if (window->centralWidget() && window->centralWidget()->objectName() == QLatin1String("app-root-view"))
      return window;
    if (!first) first = window;
  }
  return first;
}

QMainWindow *MainWindowManager::window() const {
  if (!window_ && lookup_) window_ = lookup_();
  return window_;
}

void MainWindowManager::setSize(const QSize &size) {
  // Each side is raised to the minimum separately: 300x900 with a minimum of 400x600 becomes
  // 400x900.
  if (auto *w = window()) w->resize(size.expandedTo(w->minimumSize()));
}

void MainWindowManager::setMinimumSize(const QSize &size) {
  if (auto *w = window()) w->setMinimumSize(size);
}

void MainWindowManager::center() {
  auto *w = window();
  if (!w) return;
  QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // The frame includes the title bar, and move() places the frame's corner. An 800x600 frame in a
  // free area of 1920x1040 at 0,0 lands at 560,220.
  QRect frame = w->frameGeometry();
  frame.moveCenter(available.center());
  w->move(frame.topLeft());
}

void MainWindowManager::setTitle(const QString &title) {
  if (auto *w = window()) w->setWindowTitle(title);
}

void MainWindowManager::show() {
  if (auto *w = window()) {
    w->show();
    w->raise();
  }
}

void MainWindowManager::hide() {
  if (auto *w = window()) w->hide();
}

void MainWindowManager::focus() {
  if (auto *w = window()) {
    w->raise();
    w->activateWindow();
  }
}

bool MainWindowManager::isVisible() const {
  auto *w = window();
  return w && w->isVisible();
}

QSize MainWindowManager::size() const {
  auto *w = window();
  return w ? w->size() : QSize();
}

void MainWindowManager::waitUntilReadyToShow(std::function<void()> callback) {
  if (!callback) return;
  // Runs once control is back in the event loop. The weak pointer is tested before this object is
  // touched, so the callback is dropped if the manager has been destroyed by then.
  QTimer::singleShot(0, qApp, [this, alive = std::weak_ptr<int>(alive_), callback = std::move(callback)] {
    if (alive.expired()) return;
    window();
    callback();
  });
}

}  // namespace tarvolo::platform
