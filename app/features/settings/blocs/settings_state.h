#pragma once

#include "models/common/json.h"

#include <QList>
#include <QString>

#include <variant>

namespace tarvolo {

// One row of the settings list: its title (with its leading pictograph) and
// its value (a count, the empty text for a row that only opens something,
// null for an action).
struct SettingsMenuItem {
  QString title;
  Json value;
  bool operator==(const SettingsMenuItem &) const = default;
};

struct SettingsInitial {
  bool operator==(const SettingsInitial &) const = default;
};

struct SettingsLoading {
  bool operator==(const SettingsLoading &) const = default;
};

struct SettingsLoaded {
  Json userData = Json::object();  // the user's JSON form, or an empty object
  QList<SettingsMenuItem> items;
  bool operator==(const SettingsLoaded &) const = default;
};

struct SettingsError {
  QString message;
  bool operator==(const SettingsError &) const = default;
};

using SettingsState = std::variant<SettingsInitial, SettingsLoading, SettingsLoaded, SettingsError>;

}  // namespace tarvolo
