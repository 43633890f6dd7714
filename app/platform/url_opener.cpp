/*
 * Hands web and mail addresses, and separately local files, to one launcher function after
 * checking them. A refused address or path returns false without reaching the launcher.
 */
#include "platform/url_opener.h"

#include "platform/platform_registry.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace tarvolo::platform {

DesktopUrlOpener::DesktopUrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {
  if (!launcher_) launcher_ = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

void DesktopUrlOpener::registerWith(Registrar &registrar) {
  registrar.provide<UrlOpener>(std::make_shared<DesktopUrlOpener>());
}

bool DesktopUrlOpener::canOpen(const QUrl &url) const {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  // A mail address sits in the path, as mailto has no host; "mailto:?subject=Hi" has an empty path
  // and is refused.
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl &url) { return canOpen(url) && launcher_(url); }

bool DesktopUrlOpener::openLocalFile(const QString &absolutePath) {
  const QFileInfo info(absolutePath);
  // isFile() is false for folders and missing paths, so neither is launched.
  if (absolutePath.isEmpty() || !info.isAbsolute() || !info.isFile()) return false;
  return launcher_(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace tarvolo::platform
