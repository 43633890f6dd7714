/*
 * Gathers the build and device facts into one flat JSON object, replacing what cannot be read with
 * fallbacks. collect() fills the gaps in the overriding sources with the registered ones and
 * passes the result to collectFrom, which reads the clock, the package and the device in that
 * order. Package and device are read in separate try blocks, so a failure in one leaves the
 * other's members intact.
 */
#include "app_services/device/device_info_collector.h"

#include "constants/platform_values.h"
#include "platform/platform_registry.h"
#include "environment/environment.h"
#include "utils/logging/logger.h"

#include <stdexcept>

namespace tarvolo {

namespace {

DeviceInfoCollector::Sources &deviceInfoOverrides() {
  static DeviceInfoCollector::Sources sources;
  return sources;
}

platform::PackageInfo registeredPackageInfo() { return Environment::instance().packageInfo(); }

platform::DeviceDescription registeredDeviceDescription() {
  // A missing service becomes an exception here, so collectFrom handles it in the same catch as a
  // description that fails to read.
  auto service = platform::PlatformRegistry::instance().get<platform::DeviceInfoService>();
  if (!service) throw std::runtime_error("no device information service");
  return service->description();
}

QString deviceInfoQuoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

}  // namespace

// Integer division drops any seconds: an offset of 19800 seconds gives 330, and -12600 gives -210.
int DeviceInfoCollector::timezoneOffsetMinutes(const QDateTime &moment) { return moment.offsetFromUtc() / 60; }

bool DeviceInfoCollector::supportsBiometric(const QString &model, int majorVersion, int minorVersion) {
  if (!model.contains(QLatin1String("MacBook Pro"))) return false;
  // The minor version matters only for major version 10: 10.12 passes, 10.11 does not, and 11.0
  // passes on its major number alone.
  return majorVersion > 10 || (majorVersion == 10 && minorVersion >= 12);
}

void DeviceInfoCollector::setSources(Sources sources) { deviceInfoOverrides() = std::move(sources); }

QCoro::Task<Json> DeviceInfoCollector::collect() {
  // A copy, so that filling in the defaults below does not write them into the stored overrides.
  Sources sources = deviceInfoOverrides();
  if (!sources.packageInfo) sources.packageInfo = &registeredPackageInfo;
  if (!sources.deviceDescription) sources.deviceDescription = &registeredDeviceDescription;
  if (!sources.now) sources.now = [] { return QDateTime::currentDateTime(); };
  co_return collectFrom(sources);
}

Json DeviceInfoCollector::collectFrom(const Sources &sources) {
  // Members are added as they are read, so a later failure keeps those already stored.
  Json info = Json::object();
  info["timezoneOffsetMinutes"] = timezoneOffsetMinutes(sources.now ? sources.now() : QDateTime::currentDateTime());

  try {
    // An empty packageInfo function throws std::bad_function_call, which the catch below turns
    // into the fallback values as well.
    const platform::PackageInfo package = sources.packageInfo();
    // An empty version or build number gets the same fallback as a failed read; the log lines
    // below also print the raw text, which tells the two apart.
    const QString version = package.version.isEmpty() ? QStringLiteral("0.0.0") : package.version;
    const QString build = package.buildNumber.isEmpty() ? QStringLiteral("1") : package.buildNumber;
    info["appVersion"] = version.toStdString();
    info["buildNumber"] = build.toStdString();
    debugConsole(QStringLiteral("=== PACKAGE INFO ==="));
    debugConsole(QStringLiteral("App Name: ") + package.appName);
    debugConsole(QStringLiteral("Package Name: ") + package.packageName);
    debugConsole(QStringLiteral("Version: ") + version + QStringLiteral(" (raw: ") + deviceInfoQuoted(package.version) +
                 QStringLiteral(")"));
    debugConsole(QStringLiteral("Build Number: ") + build + QStringLiteral(" (raw: ") +
                 deviceInfoQuoted(package.buildNumber) + QStringLiteral(")"));
    // Linux builds carry no code signature.
    debugConsole(QStringLiteral("Build Signature: "));
  } catch (const std::exception &error) {
    debugConsole(QStringLiteral("Error getting package info: ") + QString::fromUtf8(error.what()));
    info["appVersion"] = "0.0.0";
    info["buildNumber"] = "1";
  }

  const std::string deviceType = platform_values::kDeviceType;
  const std::string platformName = platform_values::kHeaderPlatform;
  try {
    // Read before any device member is written, so a description that throws leaves just the two
    // names set in the catch.
    const platform::DeviceDescription device = sources.deviceDescription();
    // Versions 10, 15 and 7 become "10.15.7"; a zero part is kept, as in "11.0.0".
    const QString osVersion =
        QStringLiteral("%1.%2.%3").arg(device.majorVersion).arg(device.minorVersion).arg(device.patchVersion);
    info["deviceType"] = deviceType;
    // The backend knows the macOS client's platform names only; the version
    // of this machine's own system goes in "osVersion".
    info["platform"] = platformName;
    info["deviceName"] = device.computerName.toStdString();
    // The key is left out, not sent empty, when the manufacturer is unknown.
    if (!device.manufacturer.isEmpty()) info["manufacturer"] = device.manufacturer.toStdString();
    info["model"] = device.model.toStdString();
    info["osVersion"] = osVersion.toStdString();
    info["isPhysicalDevice"] = true;
    info["supportsBiometric"] = supportsBiometric(device.model, device.majorVersion, device.minorVersion);
  } catch (const std::exception &error) {
    debugConsole(QStringLiteral("Error collecting macOS info: ") + QString::fromUtf8(error.what()));
    info["deviceType"] = deviceType;
    info["platform"] = platformName;
  }
  return info;
}

}  // namespace tarvolo
