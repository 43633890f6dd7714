#pragma once

#include "models/user/app_version_model.h"
#include "models/common/json.h"
#include "models/user/user_model.h"
#include "services/user/user_service.h"
#include "state/safe_cubit.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace tarvolo {

// The calls that load the current user into the current-user holder and ask
// the backend for the latest app version.
class UserExtension {
 public:
  // The shared user service, taken on first use.
  static UserService &userService();

  // Loads the signed-in user's profile (UserService::getProfile, which also
  // stores the user's id, login, name and username), hands it to `holder`
  // (the current-user holder's setUser) unless that is closed or gone, and returns it. A
  // failure is written to the debug console and passed on; the holder's state
  // is left as it was.
  template <typename CurrentUserHolder>
  static QCoro::Task<User> getMe(CurrentUserHolder &holder);

  // GET "/app/version" (requestAppVersion, the one request the updater makes
  // too): the latest app version description, or none on any failure.
  static QCoro::Task<std::optional<AppVersionInfo>> getAppVersion();
};

template <typename CurrentUserHolder>
QCoro::Task<User> UserExtension::getMe(CurrentUserHolder &holder) {
  CubitGuard<CurrentUserHolder> guard(&holder);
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
  if (guard.alive()) guard->setUser(*user);
  co_return std::move(*user);
}

}  // namespace tarvolo
