#include "services/user/user_extension.h"

#include "services/app_version/app_version_service.h"

namespace tarvolo {

UserService &UserExtension::userService() { return UserService::instance(); }

QCoro::Task<std::optional<Json>> UserExtension::getAppVersion() {
  std::optional<Json> version = co_await requestAppVersion();
  co_return version;
}

}  // namespace tarvolo
