#pragma once

#include "models/common/json.h"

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

// The "data" member of the backend's version record ("appVersion", the
// installer addresses ...), or an empty object when the request failed.
struct UpdaterWidgetLoaded {
  Json versionInfo = Json::object();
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
