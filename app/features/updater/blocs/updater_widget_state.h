#pragma once

#include "models/user/app_version_model.h"

#include <QString>

#include <variant>

namespace tarvolo {

// Before the load starts.
struct UpdaterWidgetInitial {
  friend bool operator==(const UpdaterWidgetInitial &, const UpdaterWidgetInitial &) = default;
};

// The version request is running.
struct UpdaterWidgetLoading {
  friend bool operator==(const UpdaterWidgetLoading &, const UpdaterWidgetLoading &) = default;
};

// The backend's version record, or an empty one when the request failed.
struct UpdaterWidgetLoaded {
  AppVersionInfo versionInfo;
  friend bool operator==(const UpdaterWidgetLoaded &, const UpdaterWidgetLoaded &) = default;
};

// An unexpected failure of the load, as text.
struct UpdaterWidgetError {
  QString message;
  friend bool operator==(const UpdaterWidgetError &, const UpdaterWidgetError &) = default;
};

using UpdaterWidgetState =
    std::variant<UpdaterWidgetInitial, UpdaterWidgetLoading, UpdaterWidgetLoaded, UpdaterWidgetError>;

}  // namespace tarvolo
