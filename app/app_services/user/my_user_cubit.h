#pragma once

#include "state/safe_cubit.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace tarvolo {

class UserService;

// The long-lived holder of the current user: the signed-in User, or none.
class MyUserCubit : public SafeCubit<std::optional<User>> {
 public:
  explicit MyUserCubit(QObject *parent = nullptr);
  MyUserCubit(UserService &service, QObject *parent = nullptr);

  // Loads the profile and emits it; any failure emits no user. Never fails.
  QCoro::Task<> loadUser();

  // The user that a sign-in, a profile load or a saved profile brought.
  void setUser(User user);
  // No signed-in user any more (sign-out, account deletion, a rejected session).
  void clear();

 private:
  UserService &userService_;
};

}  // namespace tarvolo
