/*
 * Answers package queries with the name, version and build number from the app configuration plus
 * a fixed application identifier, and registers itself as their provider.
 */
#include "platform/build_package_info.h"

#include "config/api_config.h"
#include "platform/platform_registry.h"

namespace tarvolo::platform {

void BuildPackageInfo::registerWith(Registrar &registrar) {
  registrar.provide<PackageInfoProvider>(std::make_shared<BuildPackageInfo>());
}

PackageInfo BuildPackageInfo::packageInfo() const {
  return PackageInfo{AppConfig::appName(), QStringLiteral("app.tarvolo.desktop"), AppConfig::appVersion(),
                     AppConfig::buildNumber()};
}

}  // namespace tarvolo::platform
