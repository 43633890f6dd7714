#pragma once

#include "platform/package_info.h"

namespace tarvolo::platform {

class Registrar;

// Name "Tarvolo", version and build number as the build sets them.
class BuildPackageInfo : public PackageInfoProvider {
 public:
  static void registerWith(Registrar &registrar);
  PackageInfo packageInfo() const override;
};

}  // namespace tarvolo::platform
