/*
 * Shows push messages that arrive while the app is in front as local notifications. initialize()
 * hands the notification service its settings and the tap handler; showForegroundMessage then logs
 * a message and passes it to scheduleNotification, which builds the notification and waits for the
 * service to accept it. The manager is a single shared instance that holds the clock and the last
 * id used.
 */
#include "app_services/push/push_manager.h"

#include "models/common/json.h"
#include "platform/local_notifications.h"
#include "platform/platform_registry.h"
#include "utils/async/async.h"
#include "utils/logging/logger.h"
#include "app_services/push/push_notification_handlers.h"

#include <QStringList>

#include <stdexcept>

namespace tarvolo {

namespace {

QDateTime localNow() { return QDateTime::currentDateTime(); }

QString dataMapText(const QMap<QString, QString> &data) {
  QStringList entries;
  // QMap iterates in key order, so equal data gives equal log text whatever the order of
  // insertion.
  for (auto it = data.constBegin(); it != data.constEnd(); ++it) entries.append(it.key() + QStringLiteral(": ") + it.value());
  return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString pushMessageText(const platform::PushMessage &message) {
  // The multi-argument form of arg() fills all places in one pass, so a title that itself contains
  // "%3" is printed unchanged.
  return QStringLiteral("PushMessage(id: %1, title: %2, body: %3, data: %4)")
      .arg(message.messageId, message.title.value_or(QStringLiteral("null")),
           message.body.value_or(QStringLiteral("null")), dataMapText(message.data));
}

std::shared_ptr<platform::LocalNotifications> localNotifications() {
  return platform::PlatformRegistry::instance().get<platform::LocalNotifications>();
}

}  // namespace

PushManager &PushManager::instance() {
  static PushManager manager;
  return manager;
}

PushManager::PushManager() : clock_(&localNow) {}

// An empty clock restores the local time, so clock_ can be called without a check.
void PushManager::setClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(&localNow); }

void PushManager::resetForTesting() {
  setClock({});
  // Ids are incremented before use, so the next notification gets id 1 again.
  lastNotificationId_ = 0;
  messages_.clear();
}

platform::LocalNotificationSettings PushManager::notificationSettings() {
  using Action = platform::NotificationAction;
  platform::LocalNotificationSettings settings;
  // The request flags are all off, so these settings ask for no permission; the present flags
  // below concern how notifications are shown.
  settings.requestAlertPermission = false;
  settings.requestSoundPermission = false;
  settings.requestBadgePermission = false;
  settings.requestProvisionalPermission = false;
  settings.requestCriticalPermission = false;
  settings.presentAlert = true;
  settings.presentSound = true;
  settings.presentBadge = true;
  settings.presentBanner = true;
  settings.presentList = true;
  platform::NotificationCategory category;
  category.id = QString::fromLatin1(kCategoryId);
  category.actions = {Action{QStringLiteral("id_1"), QStringLiteral("Action 1"), Action::Option::plain},
                      Action{QStringLiteral("id_2"), QStringLiteral("Action 2"), Action::Option::destructive},
                      Action{QStringLiteral("id_3"), QStringLiteral("Action 3"), Action::Option::foreground}};
  category.showTitleWhenPreviewsHidden = true;
  settings.categories = {category};
  return settings;
}

void PushManager::initialize() {
  auto notifications = localNotifications();
  if (!notifications) {
    debugConsole(QStringLiteral("Local notifications are not available; push messages will not be shown."));
    // A missing service is only logged here, so startup goes on, whereas scheduleNotification
    // throws.
    return;
  }
  // The lambda holds its own shared pointer to the service, because initialize() returns without
  // waiting for the setup.
  fireAndForget([notifications]() -> QCoro::Task<> {
    co_await notifications->initialize(notificationSettings(), &notificationTapBackground);
  });
}

QCoro::Task<> PushManager::showForegroundMessage(platform::PushMessage message) {
  debugConsole(QStringLiteral("Got a message whilst in the foreground! (Tarvolo App)"));
  debugConsole(pushMessageText(message));
  debugConsole(dataMapText(message.data));
  // One second ahead, so the moment is still to come when the service gets it: a message handled
  // at 10:00:00 is scheduled for 10:00:01.
  const QDateTime moment = clock_().addSecs(1);
  co_await scheduleNotification(moment, std::move(message));
}

QCoro::Task<> PushManager::scheduleNotification(QDateTime moment, platform::PushMessage message) {
  auto notifications = localNotifications();
  // Thrown inside the coroutine, so the error reaches whoever awaits the task, including through
  // showForegroundMessage.
  if (!notifications) throw std::runtime_error("Local notifications are not available");
  // Every notification gets its own id, so a new one never replaces the last.
  const int id = ++lastNotificationId_;
  platform::LocalNotification notification;
  notification.id = id;
  // A message that carries data alone gets an empty title and body but is still scheduled with its
  // payload.
  notification.title = message.hasNotification ? message.title.value_or(QString()) : QString();
  notification.body = message.hasNotification ? message.body.value_or(QString()) : QString();
  // Without data the payload stays unset. Otherwise it is a JSON object of strings, such as
  // {"ticker":"AAPL"}, the form that PushDeepLinkHandler::handleNotificationPayload decodes.
  if (!message.data.isEmpty()) {
    Json data = Json::object();
    for (auto it = message.data.constBegin(); it != message.data.constEnd(); ++it)
      data[it.key().toStdString()] = it.value().toStdString();
    notification.payload = QString::fromStdString(data.dump());
  }
  debugConsole(QStringLiteral("Scheduling push for ") + moment.toString(Qt::ISODateWithMs) + QStringLiteral(", ID: ") +
               QString::number(id));
  co_await notifications->schedule(notification, moment);
}

}  // namespace tarvolo
