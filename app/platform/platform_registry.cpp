/*
 * Builds the single registry on first use and records plug-in names as registrars are handed out.
 */
#include "platform/platform_registry.h"

namespace tarvolo::platform {

PlatformRegistry &PlatformRegistry::instance() {
  static PlatformRegistry registry;
  return registry;
}

Registrar PlatformRegistry::registrarFor(const QString &pluginName) {
  plugins_.append(pluginName);
  return Registrar(pluginName, *this);
}

}  // namespace tarvolo::platform
