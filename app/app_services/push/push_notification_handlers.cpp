/*
 * Turns two push events into detached work. A tapped local notification has its payload passed to
 * the deep-link handler, and a message received in the background is passed to PushManager to be
 * shown. Both functions log first and then give a task to fireAndForget, so the caller learns
 * nothing about how that work ends.
 */
#include "app_services/push/push_notification_handlers.h"

#include "platform/cloud_messaging.h"
#include "platform/local_notifications.h"
#include "platform/platform_registry.h"
#include "platform/preferences_store.h"
#include "utils/async/async.h"
#include "environment/environment.h"
#include "utils/logging/logger.h"
#include "app_services/push/push_deep_link_handler.h"
#include "app_services/push/push_manager.h"

#include <QStringList>
#include <QTimeZone>

namespace tarvolo {

void notificationTapBackground(const platform::NotificationResponse &response) {
  debugConsole(QStringLiteral("notification(%1) action tapped: %2 with payload: %3")
                   .arg(QString::number(response.notificationId), response.actionId,
                        response.payload.value_or(QStringLiteral("null"))));
  if (!response.input.isEmpty())
    debugConsole(QStringLiteral("notification action tapped with input: ") + response.input);
  // Copied out because the response is only borrowed for this call, while the detached work can
  // outlast it.
  const std::optional<QString> payload = response.payload;
  fireAndForget([payload]() -> QCoro::Task<> {
    std::shared_ptr<platform::PreferencesStore> prefs =
        platform::PlatformRegistry::instance().get<platform::PreferencesStore>();
    // The registry's store wins; the environment's is used when none is registered.
    if (!prefs) prefs = Environment::instance().sharedPrefs();
    const PushDeepLinkHandler handler(std::make_shared<AppNavigationRouter>(), PushDeepLinkStorage(std::move(prefs)));
    co_await handler.handleNotificationPayload(payload);
  });
}

void firebaseMessagingBackgroundHandler(const platform::PushMessage &message) {
  QStringList data;
  for (auto it = message.data.constBegin(); it != message.data.constEnd(); ++it)
    data.append(it.key() + QStringLiteral(": ") + it.value());
  debugConsole(QStringLiteral("onBackgroundMessage: ") + message.messageId);
  debugConsole(QStringLiteral("PushMessage(id: %1)").arg(message.messageId));
  debugConsole(QLatin1Char('{') + data.join(QStringLiteral(", ")) + QLatin1Char('}'));
  (void)QTimeZone::systemTimeZone();  // the zone of the scheduled moment
  debugConsole(QStringLiteral("start push manager"));
  // The message parameter is taken by value, so the detached task does not depend on this
  // reference.
  fireAndForget(PushManager::instance().showForegroundMessage(message));
}

}  // namespace tarvolo
