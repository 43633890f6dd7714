/*
 * Lists the screens Qt knows about, copying each one's details into a plain description, so
 * callers hold no QScreen pointers. It needs a running QGuiApplication.
 */
#include "platform/screen_info.h"

#include "platform/platform_registry.h"

#include <QGuiApplication>
#include <QScreen>

namespace tarvolo::platform {

void QtScreenInfo::registerWith(Registrar &registrar) {
  registrar.provide<ScreenInfo>(std::make_shared<QtScreenInfo>());
}

QList<ScreenDescription> QtScreenInfo::screens() const {
  QList<ScreenDescription> out;
  const QScreen *primary = QGuiApplication::primaryScreen();
  for (const QScreen *screen : QGuiApplication::screens()) {
    // The primary screen is recognised by pointer identity, not by name.
    out.append(ScreenDescription{screen->name(), screen->geometry(), screen->availableGeometry(),
                                 screen->devicePixelRatio(), screen == primary});
  }
  return out;
}

}  // namespace tarvolo::platform
