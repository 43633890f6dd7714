/*
 * Stands in for the cloud messaging client and answers from public fields that the test sets
 * before the call. The coroutines await nothing themselves; permission and APNs calls also count
 * how often they ran. A permission request changes the status that later settings queries report.
 */
#pragma once

#include "platform/cloud_messaging.h"

#include <QMetaMethod>

#include <deque>
#include <optional>
#include <stdexcept>

namespace tarvolo::testing {

// A cloud messaging client whose answers the test sets.
class FakeMessaging : public platform::CloudMessaging {
 public:
  bool configured = true;
  platform::PushAuthorizationStatus current = platform::PushAuthorizationStatus::notDetermined;
  platform::PushAuthorizationStatus granted = platform::PushAuthorizationStatus::authorized;
  std::deque<std::optional<QString>> apnsAnswers;  // popped per call; none when empty
  bool apnsFails = false;
  std::optional<QString> registrationToken;
  std::optional<platform::PushMessage> launchMessage;
  int permissionRequests = 0;
  int apnsCalls = 0;
  bool backgroundHandlerSet = false;

  // isSignalConnected() is protected in QObject, so this question has to be asked from a subclass.
  bool listensToOpenedNotifications() const {
    return isSignalConnected(QMetaMethod::fromSignal(&platform::CloudMessaging::messageOpenedApp));
  }

  bool hasConfiguredApp() const override { return configured; }
  QCoro::Task<platform::PushNotificationSettings> requestPermission(const platform::PushPermissionRequest &) override {
    ++permissionRequests;
    // Kept so that notificationSettings() agrees from now on: with the defaults, notDetermined
    // becomes authorized.
    current = granted;
    co_return platform::PushNotificationSettings{granted};
  }
  QCoro::Task<platform::PushNotificationSettings> notificationSettings() override {
    co_return platform::PushNotificationSettings{current};
  }
  QCoro::Task<std::optional<QString>> apnsToken() override {
    ++apnsCalls;
    // Checked before the queue, so a failing call is counted but uses up no queued answer.
    if (apnsFails) throw std::runtime_error("APNs not registered");
    if (apnsAnswers.empty()) co_return std::nullopt;
    std::optional<QString> answer = apnsAnswers.front();
    apnsAnswers.pop_front();
    co_return answer;
  }
  QCoro::Task<std::optional<QString>> token() override { co_return registrationToken; }
  QCoro::Task<std::optional<platform::PushMessage>> initialMessage() override { co_return launchMessage; }
  QCoro::Task<> setForegroundPresentationOptions(bool, bool, bool) override { co_return; }
  // The handler itself is dropped; a test can see that one was set but cannot invoke it.
  void setBackgroundHandler(BackgroundHandler) override { backgroundHandlerSet = true; }
};

}  // namespace tarvolo::testing
