#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QMainWindow;

namespace tarvolo::platform {

class Registrar;

// Size, position, title and visibility of the app's main window. Sizes are
// logical pixels.
class WindowManager {
 public:
  virtual ~WindowManager() = default;
  virtual void setSize(const QSize &size) = 0;
  virtual void setMinimumSize(const QSize &size) = 0;
  virtual void center() = 0;
  virtual void setTitle(const QString &title) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual bool isVisible() const = 0;
  virtual QSize size() const = 0;
  // Runs `callback` on a later turn of the event loop, once the window exists.
  virtual void waitUntilReadyToShow(std::function<void()> callback) = 0;
};

// Acts on the QMainWindow that holds the app's root view. The window is
// looked up when first needed, so the plug-in can be registered before the
// host has attached it; without a window every call does nothing.
class MainWindowManager : public WindowManager {
 public:
  using WindowLookup = std::function<QMainWindow *()>;

  explicit MainWindowManager(WindowLookup lookup = &findAppWindow);

  static void registerWith(Registrar &registrar);
  // The top-level QMainWindow whose central widget is the app's root view,
  // else the first top-level QMainWindow.
  static QMainWindow *findAppWindow();

  void setSize(const QSize &size) override;
  void setMinimumSize(const QSize &size) override;
  void center() override;
  void setTitle(const QString &title) override;
  void show() override;
  void hide() override;
  void focus() override;
  bool isVisible() const override;
  QSize size() const override;
  void waitUntilReadyToShow(std::function<void()> callback) override;

 private:
  QMainWindow *window() const;

  WindowLookup lookup_;
  mutable QPointer<QMainWindow> window_;
  // Callbacks still queued when the manager goes are dropped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tarvolo::platform
