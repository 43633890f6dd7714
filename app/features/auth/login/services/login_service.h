#pragma once

#include "features/auth/shared/sign_in_steps.h"
#include "services/session/sign_in_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvolo {

class AuthService;

namespace platform {
class AuthServiceClient;
}

// A sign-in step that did not succeed, with the text the user reads and,
// for a rate limit, the code "PHONE_AUTH_RATE_LIMITED".
class LoginFailure : public std::runtime_error {
 public:
  explicit LoginFailure(const QString &message, std::optional<QString> errorCode = std::nullopt)
      : std::runtime_error(message.toStdString()), message_(message), errorCode_(std::move(errorCode)) {}
  const QString &message() const { return message_; }
  const std::optional<QString> &errorCode() const { return errorCode_; }

 private:
  QString message_;
  std::optional<QString> errorCode_;
};

// A code request the backend accepted: the number, its country and when the
// answer came (the verification screen's countdown starts from it).
struct CodeRequest {
  QString phoneNumber;
  QString countryCode;
  QString message;
  std::chrono::steady_clock::time_point sentAt;
};

// The login state holder's bridge to AuthService, to the geo-IP service and
// to the authentication service's current user. Sign-ins answer with their
// record or throw a LoginFailure carrying the user's text.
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
  // A code request that never got an answer: the network, not the number.
  static constexpr const char *kNetworkFailedText = kSignInNoAnswerText;
  static constexpr const char kNetworkFailedCode[] = "NETWORK_ERROR";

  LoginService();
  explicit LoginService(Options options);
  ~LoginService();

  // The country the geo-IP service names for this computer, or none.
  QCoro::Task<std::optional<QString>> getCountryCode();
  // A Google session of the authentication service with an ID token, and a stored user id.
  QCoro::Task<bool> isLoggedIn();
  // The Google sign-in's result. Throws LoginFailure: "Google sign in was
  // cancelled" (the Google flow gave no result, whatever the reason),
  // "Failed to sign in with Google" (a failure here) or the not-configured
  // text.
  QCoro::Task<SignInResult> signInWithGoogle();
  // Ends a Google sign-in that waits for the browser.
  void cancelGoogleSignIn();
  // Asks for the SMS code. Throws LoginFailure: the SMS trouble text with
  // "PHONE_AUTH_RATE_LIMITED", the network text with "NETWORK_ERROR" when no
  // answer came (no connection, a dropped request, a time-out), or "Failed to
  // send verification code".
  QCoro::Task<CodeRequest> sendVerificationCode(QString phoneNumber, QString countryCode);

 private:
  AuthService &auth() const;

  Options options_;
};

}  // namespace tarvolo
