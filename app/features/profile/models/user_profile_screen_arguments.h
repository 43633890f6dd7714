/*
 * Holds what a profile screen is opened with; each part has a default.
 */
#pragma once

#include "models/user/user_model.h"

#include <QString>

#include <optional>

namespace tarvolo {

struct UserProfileScreenArguments {
  QString userId;
  std::optional<User> user;
  bool startInEditMode = false;
  bool isOwnProfile = false;
};

}  // namespace tarvolo
