#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolo::platform {

class CloudServices;
class Registrar;

// A push message as the messaging service delivers it.
struct PushMessage {
  QString messageId;
  std::optional<QString> title;  // of the notification part
  std::optional<QString> body;
  bool hasNotification = false;  // whether the message has a notification part
  QMap<QString, QString> data;
};

// The authorisation status names of the messaging client.
enum class PushAuthorizationStatus { authorized, denied, notDetermined, provisional };
QString pushAuthorizationStatusName(PushAuthorizationStatus status);

struct PushPermissionRequest {
  bool alert = true;
  bool badge = true;
  bool sound = true;
  bool provisional = false;
  bool critical = false;
  bool announcement = false;
  bool carPlay = false;
};

struct PushNotificationSettings {
  PushAuthorizationStatus authorizationStatus = PushAuthorizationStatus::notDetermined;
};

// The cloud messaging client: permission, tokens and the message streams.
class CloudMessaging : public QObject {
  Q_OBJECT
 public:
  using BackgroundHandler = std::function<void(const PushMessage &)>;

  // Whether the cloud services' core holds a configured app.
  virtual bool hasConfiguredApp() const = 0;

  virtual QCoro::Task<PushNotificationSettings> requestPermission(const PushPermissionRequest &request) = 0;
  virtual QCoro::Task<PushNotificationSettings> notificationSettings() = 0;
  virtual QCoro::Task<std::optional<QString>> apnsToken() = 0;
  virtual QCoro::Task<std::optional<QString>> token() = 0;
  virtual QCoro::Task<std::optional<PushMessage>> initialMessage() = 0;
  virtual QCoro::Task<> setForegroundPresentationOptions(bool alert, bool badge, bool sound) = 0;
  virtual void setBackgroundHandler(BackgroundHandler handler) = 0;

 Q_SIGNALS:
  void messageReceived(const tarvolo::platform::PushMessage &message);    // foreground messages
  void messageOpenedApp(const tarvolo::platform::PushMessage &message);   // the user opened its notification
  void tokenRefreshed(const QString &token);
};

// Linux has no push service for desktop apps: no permission can be granted,
// there is no token and no message ever arrives. The first use says so in
// the log; before permission is asked the status is "notDetermined", after
// it "denied".
class UnavailableCloudMessaging : public CloudMessaging {
  Q_OBJECT
 public:
  explicit UnavailableCloudMessaging(std::shared_ptr<CloudServices> cloud);

  static void registerWith(Registrar &registrar);

  bool hasConfiguredApp() const override;
  QCoro::Task<PushNotificationSettings> requestPermission(const PushPermissionRequest &request) override;
  QCoro::Task<PushNotificationSettings> notificationSettings() override;
  QCoro::Task<std::optional<QString>> apnsToken() override;
  QCoro::Task<std::optional<QString>> token() override;
  QCoro::Task<std::optional<PushMessage>> initialMessage() override;
  QCoro::Task<> setForegroundPresentationOptions(bool alert, bool badge, bool sound) override;
  void setBackgroundHandler(BackgroundHandler handler) override;

 private:
  void sayUnavailableOnce();

  std::shared_ptr<CloudServices> cloud_;
  PushAuthorizationStatus status_ = PushAuthorizationStatus::notDetermined;
  BackgroundHandler backgroundHandler_;
  bool said_ = false;
};

}  // namespace tarvolo::platform

Q_DECLARE_METATYPE(tarvolo::platform::PushMessage)
