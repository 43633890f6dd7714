#include "services/analytics/link_identity_service.h"

#include "utils/core/stack_trace.h"
#include "utils/helpers/environment.h"

namespace tarvolo {

LinkIdentityService &LinkIdentityService::instance() {
  static LinkIdentityService service;
  return service;
}

QCoro::Task<std::optional<QString>> LinkIdentityService::loadLinkToken() {
  auto &env = Environment::instance();
  try {
    auto token = env.prefs().getString(QString::fromLatin1(kLinkTokenKey));
    if (!token || token->isEmpty()) co_return std::nullopt;
    co_return token;
  } catch (...) {
    const auto error = std::current_exception();
    env.logger().warning(QStringLiteral("Failed to load link token: "), exceptionMessage(error));
    env.captureException(error, currentStackTrace());
  }
  co_return std::nullopt;
}

}  // namespace tarvolo
