#pragma once

#include "models/user/user_model.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace tarvolo {

// What opens a user profile screen, passed as the navigation's extra value
// (QVariant::fromValue). Every field is optional.
struct UserProfileScreenArguments {
  std::optional<QString> userId;  // the id of the user to show
  std::optional<User> user;       // the user, when the caller already has the record
  bool startInEditMode = false;   // the screen opens in edit mode
  bool isOwnProfile = false;      // always show the own-profile controls

  bool operator==(const UserProfileScreenArguments &) const = default;
};

}  // namespace tarvolo

Q_DECLARE_METATYPE(tarvolo::UserProfileScreenArguments)
