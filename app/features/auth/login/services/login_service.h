#pragma once

#include "models/common/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvolo {

class AuthService;

namespace platform {
class AuthServiceClient;
}

// The login state holder's bridge to AuthService, to the geo-IP service and
// to the authentication service's current user. Its answers are small maps
// ("success" and the data, or "success" false with "error"); it never fails.
class LoginService {
 public:
  struct Options {
    AuthService *authService = nullptr;  // none: the singleton
    std::optional<QString> geoIpUrl;     // none: the build's (AppConfig::geoIpUrl)
    std::function<std::shared_ptr<platform::AuthServiceClient>()> authServiceClient;  // none: the registry's
    std::chrono::milliseconds geoIpTimeout = std::chrono::seconds(15);
  };

  static constexpr const char kCancelledText[] = "Google sign in was cancelled";
  static constexpr const char kGoogleFailedText[] = "Failed to sign in with Google";
  static constexpr const char kNotConfiguredText[] =
      "Google sign-in is not configured in this build. Please sign in with your phone number.";
  static constexpr const char kSendFailedText[] = "Failed to send verification code";

  LoginService();
  explicit LoginService(Options options);
  ~LoginService();

  // The country the geo-IP service names for this computer, or none.
  QCoro::Task<std::optional<QString>> getCountryCode();
  // A Google session of the authentication service with an ID token, and a stored user id.
  QCoro::Task<bool> isLoggedIn();
  // {"success": true, "data": the sign-in result} or {"success": false, "error"}.
  QCoro::Task<Json> signInWithGoogle();
  // Ends a Google sign-in that waits for the browser.
  void cancelGoogleSignIn();
  // {"success": true, "phoneNumber", "countryCode", "message"} or
  // {"success": false, "error", "errorCode"?}.
  QCoro::Task<Json> sendVerificationCode(QString phoneNumber, QString countryCode);

 private:
  AuthService &auth() const;

  Options options_;
};

}  // namespace tarvolo
