#pragma once

#include <QString>

#include <optional>

namespace tarvolo::platform {

class Registrar;

// What the device-information service tells about the machine.
struct DeviceDescription {
  QString computerName;
  QString hostName;
  QString model;           // "Linux PC"
  QString manufacturer;    // the machine's vendor (DMI), empty when unknown
  QString osName;          // e.g. "Debian GNU/Linux 12 (bookworm)"
  QString osVersion;       // major.minor.patch
  int majorVersion = 0;
  int minorVersion = 0;
  int patchVersion = 0;
  QString kernelVersion;
  QString architecture;
  QString locale;          // e.g. "en_US"
  int utcOffsetMinutes = 0;  // now, truncated toward zero
};

class DeviceInfoService {
 public:
  virtual ~DeviceInfoService() = default;
  // Fetched once and kept; fails when the description cannot be read.
  virtual DeviceDescription description() = 0;
};

class LinuxDeviceInfo : public DeviceInfoService {
 public:
  static void registerWith(Registrar &registrar);
  DeviceDescription description() override;

  // Splits "12", "22.04" or "6.1.0-13-amd64" into three numbers (missing parts are 0).
  static void parseVersion(const QString &text, int &major, int &minor, int &patch);

 private:
  std::optional<DeviceDescription> cached_;
};

}  // namespace tarvolo::platform
