#pragma once

#include "platform/cloud_messaging.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>

#include <functional>

namespace tarvolo {

namespace platform {
struct LocalNotificationSettings;
}

// Shows push messages that reach the app as local notifications one second
// later, with the message's data as the payload; a tap on the notification
// (or one of its actions) goes to the push deep-link handling.
class PushManager {
 public:
  using Clock = std::function<QDateTime()>;

  static constexpr const char kCategoryId[] = "demoCategory";

  static PushManager &instance();

  // Sets up the local notifications without waiting for them: no permission
  // is asked, notifications show while the app is in front, one category.
  void initialize();
  // The settings that initialize hands to the local notifications.
  static platform::LocalNotificationSettings notificationSettings();

  // Schedules the message's notification for one second from now. Failures
  // of the local notifications reach the caller.
  QCoro::Task<> showForegroundMessage(platform::PushMessage message);
  QCoro::Task<> scheduleNotification(QDateTime moment, platform::PushMessage message);

  // The messages kept by the manager (nothing adds to them).
  const QList<platform::PushMessage> &messages() const { return messages_; }

  // Tests: the clock behind "now" (local time) and the id counter.
  void setClock(Clock clock);
  void resetForTesting();

 private:
  PushManager();

  QList<platform::PushMessage> messages_;
  int lastNotificationId_ = 0;
  Clock clock_;
};

}  // namespace tarvolo
