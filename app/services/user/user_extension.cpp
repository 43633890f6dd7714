/*
 * Forwards to the shared user service and the common version request; no state is kept between
 * calls.
 */
#include "services/user/user_extension.h"

#include "services/app_version/app_version_service.h"

namespace tarvolo {

UserService &UserExtension::userService() { return UserService::instance(); }

QCoro::Task<std::optional<AppVersionInfo>> UserExtension::getAppVersion() {
  std::optional<AppVersionInfo> version = co_await requestAppVersion();
  co_return version;
}

}  // namespace tarvolo
