#include "platform/inert_plugins.h"

#include "platform/platform_registry.h"

namespace tarvolo::platform {

void QtStyleNativeControls::registerWith(Registrar &registrar) {
  registrar.provide<NativeControls>(std::make_shared<QtStyleNativeControls>());
}

void InertProductAnalytics::registerWith(Registrar &registrar) {
  registrar.provide<ProductAnalytics>(std::make_shared<InertProductAnalytics>());
}

}  // namespace tarvolo::platform
