/*
 * Holds either a user or nullopt: a profile load ends in setUser or clear, and these two are also
 * what other code calls to change the state.
 */
#include "app_services/user/my_user_cubit.h"

#include "services/user/user_service.h"

namespace tarvolo {

MyUserCubit::MyUserCubit(QObject *parent) : MyUserCubit(UserService::instance(), parent) {}

MyUserCubit::MyUserCubit(UserService &service, QObject *parent)
    : SafeCubit<std::optional<User>>(std::nullopt, parent), userService_(service) {}

QCoro::Task<> MyUserCubit::loadUser() {
  // Every failure is swallowed: no user, nothing logged.
  const auto start = [this] { return userService_.getProfile(); };
  const auto apply = [this](User user) { setUser(std::move(user)); };
  // The error's content is ignored. A failed load also drops a user held before.
  const auto noUser = [this](const LoadError &) { clear(); };
  LoadFailure silent;
  silent.log = false;
  silent.report = false;
  co_await loadOn(0, start, apply, noUser, silent);
}

void MyUserCubit::setUser(User user) { emit(std::move(user)); }

void MyUserCubit::clear() { emit(std::nullopt); }

}  // namespace tarvolo
