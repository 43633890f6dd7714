#pragma once

#include "models/common/json.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tarvolo {

class MyUserCubit;
class UserService;

// The calls that load the current user into the current-user holder and ask
// the backend for the latest app version.
class UserExtension {
 public:
  // The shared user service, taken on first use.
  static UserService &userService();

  // Loads the signed-in user's profile (UserService::getProfile, which also
  // stores the user's id, login, name and username), emits it into `cubit`
  // unless that is closed, and returns it. A failure is written to the debug
  // console and passed on; the holder's state is left as it was.
  static QCoro::Task<User> getMe(MyUserCubit &cubit);

  // GET "/app/version": the latest app version description (the envelope's
  // data, which must be an object). Any failure is written to the debug
  // console and gives none; never fails.
  static QCoro::Task<std::optional<Json>> getAppVersion();
};

}  // namespace tarvolo
