#include "services/user/user_extension.h"

#include "state/safe_cubit.h"
#include "features/user/blocs/my_user_cubit.h"
#include "services/api/api_client.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <stdexcept>

namespace tarvolo {

UserService &UserExtension::userService() { return UserService::instance(); }

QCoro::Task<User> UserExtension::getMe(MyUserCubit &cubit) {
  CubitGuard<MyUserCubit> guard(&cubit);
  std::exception_ptr failure;
  std::optional<User> user;
  try {
    user = co_await userService().getProfile();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    debugConsole(QStringLiteral("UserV2Extension.getMe: Error - ") + exceptionMessage(failure));
    std::rethrow_exception(failure);
  }
  if (guard.alive()) guard->emit(*user);
  co_return std::move(*user);
}

QCoro::Task<std::optional<Json>> UserExtension::getAppVersion() {
  std::optional<Json> version;
  try {
    version = co_await ApiClient::instance().get(QStringLiteral("/app/version"), [](const Json &data) {
      if (!data.is_object()) throw std::invalid_argument("the app version is not an object");
      return data;
    });
  } catch (...) {
    debugConsole(QStringLiteral("Error getting app version: ") + exceptionMessage(std::current_exception()));
    version.reset();
  }
  co_return version;
}

}  // namespace tarvolo
