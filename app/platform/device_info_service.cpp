/*
 * Describes the Linux machine from QSysInfo, the DMI vendor file and the system locale. The first
 * call to description gathers it all and later calls return the kept copy, so a changed time zone
 * or host name is not noticed.
 */
#include "platform/device_info_service.h"

#include "platform/platform_registry.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

namespace tarvolo::platform {

void LinuxDeviceInfo::registerWith(Registrar &registrar) {
  registrar.provide<DeviceInfoService>(std::make_shared<LinuxDeviceInfo>());
}

void LinuxDeviceInfo::parseVersion(const QString &text, int &major, int &minor, int &patch) {
  major = minor = patch = 0;
  // Anchored at the start, with the second and third numbers optional. "22.04" gives 22, 4 and 0,
  // so osVersion becomes "22.4.0"; text without a leading number leaves all three at 0.
  static const QRegularExpression numbers(QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?)"));
  const auto match = numbers.match(text.trimmed());
  if (!match.hasMatch()) return;
  major = match.captured(1).toInt();
  minor = match.captured(2).toInt();
  patch = match.captured(3).toInt();
}

DeviceDescription LinuxDeviceInfo::description() {
  if (cached_) return *cached_;
  DeviceDescription d;
  d.hostName = QSysInfo::machineHostName();
  d.computerName = d.hostName;
  d.model = QStringLiteral("Linux PC");
  QFile vendor(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
  if (vendor.open(QIODevice::ReadOnly)) d.manufacturer = QString::fromUtf8(vendor.readAll()).trimmed();
  d.osName = QSysInfo::prettyProductName();
  parseVersion(QSysInfo::productVersion(), d.majorVersion, d.minorVersion, d.patchVersion);
  d.osVersion = QStringLiteral("%1.%2.%3").arg(d.majorVersion).arg(d.minorVersion).arg(d.patchVersion);
  d.kernelVersion = QSysInfo::kernelVersion();
  d.architecture = QSysInfo::currentCpuArchitecture();
  d.locale = QLocale::system().name();
  // offsetFromUtc is in seconds: 19800 becomes 330 minutes.
  d.utcOffsetMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
  cached_ = d;
  return d;
}

}  // namespace tarvolo::platform
