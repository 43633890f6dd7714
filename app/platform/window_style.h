#pragma once

#include <QString>
#include <QStringList>

namespace tarvolo::platform {

class Registrar;

// The window's frame and title bar. Linux keeps the window manager's own
// frame: the calls are accepted, change nothing and are recorded.
class WindowFrame {
 public:
  virtual ~WindowFrame() = default;
  virtual void setTitleBarStyle(const QString &style) = 0;  // "normal", "hidden"
  virtual void setWindowButtonsVisible(bool visible) = 0;
  virtual QStringList recordedCalls() const = 0;
};

// Window material, title bar transparency, toolbar style and full-screen
// presentation. None of it exists on Linux; calls are accepted and recorded.
class WindowAppearance {
 public:
  virtual ~WindowAppearance() = default;
  virtual void initialize(bool enableWindowDelegate) = 0;
  virtual void setMaterial(const QString &material) = 0;  // e.g. "windowBackground", "hudWindow"
  virtual void enableFullSizeContentView() = 0;
  virtual void makeTitlebarTransparent() = 0;
  virtual void hideTitle() = 0;
  virtual void addToolbar() = 0;
  virtual void setToolbarStyle(const QString &style) = 0;  // e.g. "unified"
  virtual void setFullScreenPresentationOptions(const QStringList &options) = 0;
  virtual QStringList recordedCalls() const = 0;
};

class RecordingWindowFrame : public WindowFrame {
 public:
  static void registerWith(Registrar &registrar);

  void setTitleBarStyle(const QString &style) override;
  void setWindowButtonsVisible(bool visible) override;
  QStringList recordedCalls() const override { return calls_; }

 private:
  QStringList calls_;
};

class RecordingWindowAppearance : public WindowAppearance {
 public:
  static void registerWith(Registrar &registrar);

  void initialize(bool enableWindowDelegate) override;
  void setMaterial(const QString &material) override;
  void enableFullSizeContentView() override;
  void makeTitlebarTransparent() override;
  void hideTitle() override;
  void addToolbar() override;
  void setToolbarStyle(const QString &style) override;
  void setFullScreenPresentationOptions(const QStringList &options) override;
  QStringList recordedCalls() const override { return calls_; }

 private:
  QStringList calls_;
};

}  // namespace tarvolo::platform
