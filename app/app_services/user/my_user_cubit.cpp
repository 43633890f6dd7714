#include "app_services/user/my_user_cubit.h"

#include "services/user/user_service.h"
#include "state/guarded_call.h"

namespace tarvolo {

MyUserCubit::MyUserCubit(QObject *parent) : MyUserCubit(UserService::instance(), parent) {}

MyUserCubit::MyUserCubit(UserService &service, QObject *parent)
    : SafeCubit<std::optional<User>>(std::nullopt, parent), userService_(service) {}

QCoro::Task<> MyUserCubit::loadUser() {
  const auto noUser = [this](const std::exception_ptr &) { clear(); };
  const std::optional<User> user = co_await guardedCall(this, userService_.getProfile(), noUser);
  if (user) setUser(*user);
}

void MyUserCubit::setUser(User user) { emit(std::move(user)); }

void MyUserCubit::clear() { emit(std::nullopt); }

}  // namespace tarvolo
