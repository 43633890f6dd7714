/*
 * Shows local notifications through the desktop's notification service and turns clicks on them
 * into responses for the app. show passes the text to the backend, whose notify yields the
 * service's id, and that id becomes the key for the app id and payload in shown_. The backend's
 * signals carry the same key: an action looks the entry up and calls the handler, a close removes
 * it. schedule keeps a timer in pending_ and takes the path of show when it fires. Call initialize
 * first, since it stores the categories and the handler.
 */
#include "platform/desktop_notifications.h"

#include "platform/platform_registry.h"
#include "utils/async/async.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace tarvolo::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kBodyAction = QStringLiteral("default");
}  // namespace

// --- D-Bus backend ---------------------------------------------------------

DBusNotificationBackend::DBusNotificationBackend(QString appName) : appName_(std::move(appName)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  connected_ = true;
  // The slots are found by their signature text at run time, so renaming one or changing its
  // parameters breaks the connection without a compile error.
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(onActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(onClosed(uint, uint)));
}

QCoro::Task<std::optional<quint32>> DBusNotificationBackend::notify(const QString &summary, const QString &body,
                                                                    const QStringList &actions) {
  if (!connected_) co_return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // Order and D-Bus types must match what Notify expects, hence the explicit quint32 and qint32.
  // The 0 asks for a new notification instead of replacing one; -1 leaves the display time to the
  // service.
  call << appName_ << quint32(0) << QString() << summary << body << actions << QVariantMap() << qint32(-1);
  QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, 5000));
  if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
  QDBusPendingReply<quint32> reply = watcher;
  if (reply.isError()) co_return std::nullopt;  // no notification daemon
  co_return reply.value();
}

void DBusNotificationBackend::close(quint32 serviceId) {
  if (!connected_) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
  call << serviceId;
  QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

void DBusNotificationBackend::onActionInvoked(uint id, const QString &actionKey) {
  Q_EMIT actionInvoked(id, actionKey);
}

void DBusNotificationBackend::onClosed(uint id, uint) { Q_EMIT closed(id); }

// --- notifications ---------------------------------------------------------

DesktopNotifications::DesktopNotifications(std::unique_ptr<NotificationBackend> backend)
    : backend_(std::move(backend)) {
  connect(backend_.get(), &NotificationBackend::actionInvoked, this, &DesktopNotifications::onActionInvoked);
  connect(backend_.get(), &NotificationBackend::closed, this, [this](quint32 serviceId) { shown_.remove(serviceId); });
}

// The timers have no parent, so those still waiting are deleted here; one that has fired has
// already left pending_.
DesktopNotifications::~DesktopNotifications() {
  for (auto &[id, timer] : pending_) delete timer;
}

void DesktopNotifications::registerWith(Registrar &registrar) {
  registrar.provide<LocalNotifications>(
      std::make_shared<DesktopNotifications>(std::make_unique<DBusNotificationBackend>()));
}

QCoro::Task<bool> DesktopNotifications::initialize(const LocalNotificationSettings &settings,
                                                    ResponseHandler onResponse) {
  settings_ = settings;
  onResponse_ = std::move(onResponse);
  co_return backend_->isAvailable();
}

// Builds the flat key and label list that notify takes, with the body's pair first. A category
// holding one action with id "reply" and title "Reply" adds those two strings after it; an unknown
// category adds nothing.
QStringList DesktopNotifications::actionsFor(const LocalNotification &notification) const {
  QStringList actions{kBodyAction, QString()};
  if (notification.categoryId.isEmpty()) return actions;
  for (const NotificationCategory &category : settings_.categories) {
    if (category.id != notification.categoryId) continue;
    for (const NotificationAction &action : category.actions) actions << action.id << action.title;
  }
  return actions;
}

QCoro::Task<> DesktopNotifications::show(const LocalNotification &request) {
  const LocalNotification notification = request;  // outlives the caller's copy
  QPointer<DesktopNotifications> self(this);
  const auto serviceId = co_await backend_->notify(notification.title, notification.body, actionsFor(notification));
  // This object may have been destroyed during the wait, so shown_ is touched only while self is
  // still set. Without an id there is nothing to track.
  if (!self || !serviceId) co_return;
  shown_.insert(*serviceId, Shown{notification.id, notification.payload});
}

QCoro::Task<> DesktopNotifications::schedule(const LocalNotification &notification, const QDateTime &at) {
  // A time already past gives 0, so the notification is shown on a coming turn of the event loop;
  // 90 seconds ahead gives 90000.
  const qint64 delay = std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(at.toUTC()));
  auto *timer = new QTimer;
  timer->setSingleShot(true);
  pending_.append({notification.id, timer});
  connect(timer, &QTimer::timeout, this, [this, timer, notification] {
    // The entry leaves pending_ before anything else, so that cancel and the destructor cannot
    // delete the timer a second time. deleteLater is needed because the timer is still emitting
    // its signal.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [timer](const auto &entry) { return entry.second == timer; }),
                   pending_.end());
    timer->deleteLater();
    fireAndForget([this, notification]() { return show(notification); });
  });
  timer->start(static_cast<int>(std::min<qint64>(delay, std::numeric_limits<int>::max())));
  co_return;
}

// Several entries may share one app id, so both loops run to the end and drop each match, waiting
// or shown.
void DesktopNotifications::cancel(int id) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->first == id) {
      delete it->second;
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (it->id == id) {
      backend_->close(it.key());
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
}

void DesktopNotifications::onActionInvoked(quint32 serviceId, const QString &actionKey) {
  auto it = shown_.constFind(serviceId);
  if (it == shown_.constEnd()) return;  // another program's notification
  NotificationResponse response;
  response.notificationId = it->id;
  response.actionId = actionKey == kBodyAction ? QString() : actionKey;
  response.payload = it->payload;
  // The response holds copies, and the iterator is not used again, so the handler may call cancel
  // for this same notification.
  if (onResponse_) onResponse_(response);
}

}  // namespace tarvolo::platform
