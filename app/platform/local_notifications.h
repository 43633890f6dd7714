#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarvolo::platform {

struct NotificationAction {
  enum class Option { plain, destructive, foreground };
  QString id;
  QString title;
  Option option = Option::plain;
};

struct NotificationCategory {
  QString id;
  QList<NotificationAction> actions;
  // When the system hides notification previews, the title still shows.
  bool showTitleWhenPreviewsHidden = false;
};

struct LocalNotificationSettings {
  // Permission requests made at initialisation.
  bool requestAlertPermission = false;
  bool requestSoundPermission = false;
  bool requestBadgePermission = false;
  bool requestProvisionalPermission = false;
  bool requestCriticalPermission = false;
  // How notifications show while the app is in the foreground.
  bool presentAlert = true;
  bool presentSound = true;
  bool presentBadge = true;
  bool presentBanner = true;
  bool presentList = true;
  QList<NotificationCategory> categories;
};

struct LocalNotification {
  int id = 0;
  QString title;
  QString body;
  std::optional<QString> payload;
  QString categoryId;  // empty: no actions besides the body
};

// A tap on a notification (empty action id) or on one of its actions.
struct NotificationResponse {
  int notificationId = 0;
  QString actionId;
  QString input;
  std::optional<QString> payload;
};

// The operating system's local notifications.
class LocalNotifications {
 public:
  using ResponseHandler = std::function<void(const NotificationResponse &)>;

  virtual ~LocalNotifications() = default;
  // True when the service is there to show notifications.
  virtual QCoro::Task<bool> initialize(const LocalNotificationSettings &settings, ResponseHandler onResponse) = 0;
  virtual QCoro::Task<> show(const LocalNotification &notification) = 0;
  // Completes once the notification is scheduled for `at` (shown at once when `at` has passed).
  virtual QCoro::Task<> schedule(const LocalNotification &notification, const QDateTime &at) = 0;
  virtual void cancel(int id) = 0;
};

}  // namespace tarvolo::platform
