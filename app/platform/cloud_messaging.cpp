/*
 * Stands in for push messaging where the platform offers none, so callers can run their usual
 * sequence and get ordinary negative answers. Its coroutines finish without suspending. The
 * permission status is the one answer that changes: it starts undetermined, and a permission
 * request turns it to denied for good. Whether an app is configured is asked of the shared cloud
 * core each time.
 */
#include "platform/cloud_messaging.h"

#include "platform/cloud_services.h"
#include "platform/platform_registry.h"
#include "utils/logging/logger.h"

namespace tarvolo::platform {

QString pushAuthorizationStatusName(PushAuthorizationStatus status) {
  switch (status) {
    case PushAuthorizationStatus::authorized: return QStringLiteral("authorized");
    case PushAuthorizationStatus::denied: return QStringLiteral("denied");
    case PushAuthorizationStatus::notDetermined: return QStringLiteral("notDetermined");
    case PushAuthorizationStatus::provisional: return QStringLiteral("provisional");
  }
  // Reached only by a value outside the enumeration, for instance one cast from an integer.
  return QStringLiteral("notDetermined");
}

UnavailableCloudMessaging::UnavailableCloudMessaging(std::shared_ptr<CloudServices> cloud)
    : cloud_(std::move(cloud)) {}

void UnavailableCloudMessaging::registerWith(Registrar &registrar) {
  // The cloud core is looked up during registration, not at first use, so the order of
  // registrations matters.
  registrar.provide<CloudMessaging>(
      std::make_shared<UnavailableCloudMessaging>(registrar.registry().get<CloudServices>()));
}

void UnavailableCloudMessaging::sayUnavailableOnce() {
  // The flag belongs to the object and is shared by the permission and token calls, so whichever
  // comes first writes the single log line.
  if (said_) return;
  said_ = true;
  logger().info(
      QStringLiteral("[Push] This platform has no push messaging service: no permission, no token, no messages."));
}

// A null core counts as no configured app.
bool UnavailableCloudMessaging::hasConfiguredApp() const { return cloud_ && cloud_->isInitialized(); }

QCoro::Task<PushNotificationSettings> UnavailableCloudMessaging::requestPermission(const PushPermissionRequest &) {
  sayUnavailableOnce();
  status_ = PushAuthorizationStatus::denied;
  co_return PushNotificationSettings{status_};
}

// Only reads the status: asking for the settings neither logs nor counts as a permission request.
QCoro::Task<PushNotificationSettings> UnavailableCloudMessaging::notificationSettings() {
  co_return PushNotificationSettings{status_};
}

QCoro::Task<std::optional<QString>> UnavailableCloudMessaging::apnsToken() {
  sayUnavailableOnce();
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> UnavailableCloudMessaging::token() {
  sayUnavailableOnce();
  co_return std::nullopt;
}

QCoro::Task<std::optional<PushMessage>> UnavailableCloudMessaging::initialMessage() { co_return std::nullopt; }

QCoro::Task<> UnavailableCloudMessaging::setForegroundPresentationOptions(bool, bool, bool) { co_return; }

// Replaces any earlier handler; the object keeps this one, and whatever it captured, until it is
// replaced or destroyed.
void UnavailableCloudMessaging::setBackgroundHandler(BackgroundHandler handler) {
  backgroundHandler_ = std::move(handler);
}

}  // namespace tarvolo::platform
