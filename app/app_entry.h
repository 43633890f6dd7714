#pragma once

#include "platform/platform_registry.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QMainWindow>
#include <QWidget>

namespace tarvolo {

// What the host embeds: the engine that owns the app's root view. The host
// makes `view()` its window's central widget, registers the platform plug-ins
// through `registrarFor`, then calls `run()`, which starts the app's entry
// point on the next turn of the event loop (after registration).
class AppEngine : public QObject {
  Q_OBJECT
 public:
  explicit AppEngine(QObject *parent = nullptr);
  ~AppEngine() override;

  QWidget *view() const;
  platform::Registrar registrarFor(const QString &pluginName);

  // The top-level window that holds the view; the window utilities act on it.
  void attachWindow(QMainWindow *window);
  QMainWindow *window() const { return window_; }

  void run();

 private:
  QPointer<QWidget> view_;
  QPointer<QMainWindow> window_;
};

}  // namespace tarvolo
