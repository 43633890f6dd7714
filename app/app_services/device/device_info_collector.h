#pragma once

#include "models/common/json.h"
#include "platform/device_info_service.h"
#include "platform/package_info.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>

namespace tarvolo {

// The description of the device and the app build that the main container
// registers with the backend along with the push token.
//
// Keys, in order: "timezoneOffsetMinutes", "appVersion" ("0.0.0" when
// unknown), "buildNumber" ("1" when unknown), "deviceType" and "platform"
// (the names the backend knows: "MACOS", "macOS"), "deviceName",
// "manufacturer" (the machine's vendor, when known), "model", "osVersion"
// (this system's major.minor.patch), "isPhysicalDevice",
// "supportsBiometric". Without a device description only "deviceType" and
// "platform" follow the build members.
class DeviceInfoCollector {
 public:
  struct Sources {
    std::function<platform::PackageInfo()> packageInfo;               // throws when unreadable
    std::function<platform::DeviceDescription()> deviceDescription;  // throws when unreadable
    std::function<QDateTime()> now;                                   // local time, for the UTC offset
  };

  // Never fails.
  static QCoro::Task<Json> collect();
  static Json collectFrom(const Sources &sources);

  // The local offset from UTC at `moment`, in whole minutes toward zero.
  static int timezoneOffsetMinutes(const QDateTime &moment);
  // A MacBook Pro on macOS 10.12 or later.
  static bool supportsBiometric(const QString &model, int majorVersion, int minorVersion);

  // Tests: other sources for collect(); empty members keep the default.
  static void setSources(Sources sources);
};

}  // namespace tarvolo
