/*
 * Loads the user's profile through the service and publishes it as the state; a failed load
 * publishes an empty state.
 */
#include "features/user/blocs/my_user_cubit.h"

#include "services/user/user_service.h"

namespace tarvolo {

MyUserCubit::MyUserCubit(QObject *parent) : MyUserCubit(UserService::instance(), parent) {}

MyUserCubit::MyUserCubit(UserService &service, QObject *parent)
    : SafeCubit<std::optional<User>>(std::nullopt, parent), userService_(service) {}

QCoro::Task<> MyUserCubit::loadUser() {
  CubitGuard<MyUserCubit> guard(this);
  std::optional<User> user;
  try {
    user = co_await userService_.getProfile();
  } catch (...) {
    user.reset();
  }
  // The cubit may have gone away during the wait, so nothing is emitted then.
  if (guard.alive()) guard->emit(std::move(user));
}

}  // namespace tarvolo
