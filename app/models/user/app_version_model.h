#pragma once

#include "models/common/json_view.h"

#include <QString>

#include <optional>

namespace tarvolo {

// The backend's version record ("/app/version"): the version on offer and
// where its installers are. A member that is not text reads as absent.
struct AppVersionInfo {
  std::optional<QString> appVersion;
  std::optional<QString> macInstaller;    // "mac"
  std::optional<QString> linuxInstaller;  // "linux"
  std::optional<QString> downloadPage;
  std::optional<bool> forceUpdate;
  bool hasMembers = false;  // the record had any member at all

  static AppVersionInfo fromJson(const Json &json);
  // The installer address for a platform key ("mac", "linux"); none for others.
  std::optional<QString> installer(std::string_view platform) const;
  bool operator==(const AppVersionInfo &) const = default;
};

}  // namespace tarvolo
