/*
 * Moves the analytics identity from a stored link token to the signed-in user's id, using the
 * preferences store and the analytics client taken from the platform registry. promoteToUser
 * awaits loadLinkToken, which turns its own failures into an empty result, so an unreadable token
 * costs only the joining event.
 */
#include "services/analytics/link_identity_service.h"

#include "models/common/json.h"
#include "platform/analytics_client.h"
#include "platform/platform_registry.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <stdexcept>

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

QCoro::Task<> LinkIdentityService::promoteToUser(QString userId) {
  auto &env = Environment::instance();
  try {
    // A refused write is raised as an exception so that it ends in the handler below: the
    // analytics user id then stays as it was and no event is logged.
    if (!env.prefs().setString(QString::fromLatin1(kLastLinkedUserIdKey), userId))
      throw std::runtime_error("could not store the linked user id");
    auto analytics = platform::PlatformRegistry::instance().get<platform::AnalyticsClient>();
    if (analytics) analytics->setUserId(userId);
    const std::optional<QString> token = co_await loadLinkToken();
    // Without an analytics client the user id is still stored, but nothing is sent. Without a
    // token there is no earlier identity to join, so setting the user id is enough.
    if (token && analytics) {
      Json parameters = Json::object();
      parameters["from"] = token->toStdString();
      parameters["to"] = userId.toStdString();
      analytics->logEvent(QString::fromLatin1(kPromoteEvent), parameters);
    }
  } catch (...) {
    const auto error = std::current_exception();
    env.logger().warning(QStringLiteral("Failed to promote analytics identity: "), exceptionMessage(error));
    env.captureException(error, currentStackTrace());
  }
}

}  // namespace tarvolo
