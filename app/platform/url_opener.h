#pragma once

#include <QUrl>

#include <functional>

namespace tarvolo::platform {

class Registrar;

// Opens addresses in the user's browser or mail program.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool canOpen(const QUrl &url) const = 0;
  // False when the address is refused or the desktop could not open it.
  virtual bool open(const QUrl &url) = 0;
  // Hands an existing regular file, named by its absolute path, to the
  // desktop as a "file" address. File addresses never pass through open():
  // only callers that mean to open a local file (a downloaded installer) use
  // this. False when the path is refused or the desktop could not open it.
  virtual bool openLocalFile(const QString &absolutePath) { return false; }
};

// Accepts only http, https and mailto addresses; hands them to the desktop
// (QDesktopServices by default).
class DesktopUrlOpener : public UrlOpener {
 public:
  using Launcher = std::function<bool(const QUrl &)>;

  explicit DesktopUrlOpener(Launcher launcher = {});

  static void registerWith(Registrar &registrar);

  bool canOpen(const QUrl &url) const override;
  bool open(const QUrl &url) override;
  bool openLocalFile(const QString &absolutePath) override;

 private:
  Launcher launcher_;
};

}  // namespace tarvolo::platform
