/*
 * Creates the root view and queues the app's entry point on a zero-delay timer, so run() returns
 * to the host before appMain starts.
 */
#include "app_entry.h"

#include <QMainWindow>
#include <QTimer>
#include <QWidget>

namespace tarvolo {

void appMain(AppEngine &engine);  // main.cpp

AppEngine::AppEngine(QObject *parent) : QObject(parent), view_(new QWidget) {
  view_->setObjectName(QStringLiteral("app-root-view"));
}

AppEngine::~AppEngine() = default;

QWidget *AppEngine::view() const { return view_; }

platform::Registrar AppEngine::registrarFor(const QString &pluginName) {
  return platform::PlatformRegistry::instance().registrarFor(pluginName);
}

void AppEngine::attachWindow(QMainWindow *window) { window_ = window; }

void AppEngine::run() {
  // With the engine as context object, destroying it first cancels the start.
  QTimer::singleShot(0, this, [this] { appMain(*this); });
}

}  // namespace tarvolo
