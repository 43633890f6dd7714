#pragma once

#include "platform/local_notifications.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

class QTimer;

namespace tarvolo::platform {

class Registrar;

// What the notification service can do, so the logic above it can be tested
// without a session bus. `notify` yields the service's id of the new
// notification, or nothing when no service is there.
class NotificationBackend : public QObject {
  Q_OBJECT
 public:
  // `actions` alternates action keys and labels; "default" is the body.
  virtual QCoro::Task<std::optional<quint32>> notify(const QString &summary, const QString &body,
                                                     const QStringList &actions) = 0;
  virtual void close(quint32 serviceId) = 0;
  virtual bool isAvailable() const = 0;

 Q_SIGNALS:
  void actionInvoked(quint32 serviceId, const QString &actionKey);
  void closed(quint32 serviceId);
};

// org.freedesktop.Notifications on the session bus. With no bus or no
// notification daemon every call quietly does nothing.
class DBusNotificationBackend : public NotificationBackend {
  Q_OBJECT
 public:
  explicit DBusNotificationBackend(QString appName = QStringLiteral("Tarvolo"));

  QCoro::Task<std::optional<quint32>> notify(const QString &summary, const QString &body,
                                             const QStringList &actions) override;
  void close(quint32 serviceId) override;
  bool isAvailable() const override { return connected_; }

 private Q_SLOTS:
  void onActionInvoked(uint id, const QString &actionKey);
  void onClosed(uint id, uint reason);

 private:
  QString appName_;
  bool connected_ = false;
};

// Local notifications shown through the desktop's notification service.
// Each shown notification is a new one for the service (nothing is replaced),
// so even two notifications with the same app id are both shown and each
// keeps its own payload. Responses come only for notifications this object
// sent; actions on any other notification are ignored.
class DesktopNotifications : public QObject, public LocalNotifications {
  Q_OBJECT
 public:
  explicit DesktopNotifications(std::unique_ptr<NotificationBackend> backend);
  ~DesktopNotifications() override;

  static void registerWith(Registrar &registrar);

  QCoro::Task<bool> initialize(const LocalNotificationSettings &settings, ResponseHandler onResponse) override;
  QCoro::Task<> show(const LocalNotification &notification) override;
  QCoro::Task<> schedule(const LocalNotification &notification, const QDateTime &at) override;
  void cancel(int id) override;

  int pendingCount() const { return static_cast<int>(pending_.size()); }
  int shownCount() const { return static_cast<int>(shown_.size()); }

 private:
  struct Shown {
    int id = 0;
    std::optional<QString> payload;
  };

  QStringList actionsFor(const LocalNotification &notification) const;
  void onActionInvoked(quint32 serviceId, const QString &actionKey);

  std::unique_ptr<NotificationBackend> backend_;
  LocalNotificationSettings settings_;
  ResponseHandler onResponse_;
  QHash<quint32, Shown> shown_;           // by the service's id
  QList<std::pair<int, QTimer *>> pending_;  // scheduled, by app id
};

}  // namespace tarvolo::platform
