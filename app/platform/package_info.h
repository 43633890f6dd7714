/*
 * Describes the application's name, version and build as strings, supplied through an abstract
 * provider.
 */
#pragma once

#include <QString>

namespace tarvolo::platform {

struct PackageInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;
};

class PackageInfoProvider {
 public:
  virtual ~PackageInfoProvider() = default;
  virtual PackageInfo packageInfo() const = 0;
};

}  // namespace tarvolo::platform
