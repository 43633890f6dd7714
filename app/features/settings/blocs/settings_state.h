#pragma once

#include "models/user/user_model.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tarvolo {

// One row of the settings list: its title (with its leading pictograph) and
// the text of its value (a count, the empty text for a row that only opens
// something, none for an action).
struct SettingsMenuItem {
  QString title;
  std::optional<QString> value;
  bool operator==(const SettingsMenuItem &) const = default;
};

struct SettingsInitial {
  bool operator==(const SettingsInitial &) const = default;
};

struct SettingsLoading {
  bool operator==(const SettingsLoading &) const = default;
};

struct SettingsLoaded {
  std::optional<User> user;  // the stored or fetched user, none while neither is there
  QList<SettingsMenuItem> items;
  bool operator==(const SettingsLoaded &) const = default;
};

struct SettingsError {
  QString message;
  bool operator==(const SettingsError &) const = default;
};

using SettingsState = std::variant<SettingsInitial, SettingsLoading, SettingsLoaded, SettingsError>;

}  // namespace tarvolo
