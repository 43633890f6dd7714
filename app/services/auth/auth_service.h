#pragma once

#include "models/common/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvolo {

class ApiClient;

namespace platform {
class AnalyticsClient;
class AuthServiceClient;
class GoogleSignIn;
struct AuthServiceUser;
struct GoogleAccount;
}  // namespace platform

// The error code every rate-limited phone request is folded into.
inline constexpr char kPhoneAuthRateLimitedCode[] = "PHONE_AUTH_RATE_LIMITED";
// What the user reads when the SMS cannot be sent.
inline constexpr char kSmsTroubleText[] =
    "We're having trouble sending a verification SMS to your number. Please try signing in with Google or Apple "
    "instead.";

// A rate-limited phone sign-in. Text form: "PhoneAuthRateLimitedException: " + message.
class PhoneAuthRateLimitedException : public std::runtime_error {
 public:
  explicit PhoneAuthRateLimitedException(QString message);

  const QString &message() const { return message_; }
  QString toString() const;

  // The one instance that carries the SMS trouble text.
  static const PhoneAuthRateLimitedException &smsTrouble();

 private:
  QString message_;
};

// True exactly for the code "PHONE_AUTH_RATE_LIMITED".
bool isPhoneAuthRateLimited(const std::optional<QString> &errorCode);

// The session token of a sign-in result map: its "accessToken" when that is
// non-empty text. A sign-in without one has not started a session.
std::optional<QString> sessionTokenOf(const Json &signInResult);

// Shown when a sign-in answer carries no session token.
inline constexpr char kNoSessionText[] = "The server did not start a session. Please try again.";

// The process-wide sign-in service: Google sign-in (through the Google
// sign-in and authentication-service layers of the platform), the SMS code
// request and its verification, and sign-out. Results are small JSON maps
// (keys in a fixed order); the operations never fail towards the caller,
// except processAuthResponse. Nothing is stored after a sign-in: the login
// state holders store what they need.
class AuthService {
 public:
  // Where the service finds its outside parties; each is resolved again at
  // every use. Empty members take the app's defaults.
  struct Providers {
    std::function<std::shared_ptr<platform::AuthServiceClient>()> authServiceClient;
    std::function<std::shared_ptr<platform::GoogleSignIn>()> googleSignIn;
    std::function<std::shared_ptr<platform::AnalyticsClient>()> analytics;
    std::function<QCoro::Task<Json>()> attribution;  // the marketing attribution
    std::function<QString()> googleClientId;
    // Starts the identity promotion of a signed-in user (not awaited).
    std::function<void(const QString &userId)> promoteIdentity;
  };

  static AuthService &instance();
  // A service of its own (tests); the app uses instance().
  AuthService(ApiClient &client, Providers providers);

  // Google account chooser, credential exchange and "/auth/social". The
  // sign-in result map, or none on any failure or cancellation.
  QCoro::Task<std::optional<Json>> signInWithGoogle();
  // "/auth/phone-login": {"success": true, "message"}, the rate-limited map, or none.
  QCoro::Task<std::optional<Json>> sendPhoneCode(QString phoneNumber);
  // "/auth/phone-verification": the sign-in result map, the rate-limited map, or none.
  QCoro::Task<std::optional<Json>> verifyPhoneCode(QString phoneNumber, QString verificationCode);
  // The sign-in result map of a backend answer: "success", "token",
  // "accessToken", "refreshToken", "isNewUser", "user". Throws when "user" is
  // not an object or not a readable User. Starts the identity promotion of a
  // user with an id (which logs "stitch_promote_to_user_id" once).
  Json processAuthResponse(const Json &answer);
  // A 429 answer, or the codes "RATE_LIMIT_EXCEEDED", "TOO_MANY_ATTEMPTS", "RATE_LIMIT".
  static bool isRateLimited(const std::exception_ptr &error);
  // "/auth/logout", sign-out of the authentication service and of Google,
  // then the session token and "user_id_nodejs" removed. True when every step
  // ran; a failing step stops the sequence and gives false.
  QCoro::Task<bool> logout();

  // Ends a Google sign-in that waits for the browser, as cancelled.
  void cancelGoogleSignIn();

  // Whether a Google sign-in can run in this build (client id and the
  // authentication service set up).
  bool isGoogleSignInConfigured() const;

  static Json rateLimitedResult();
  // The "profile" member of "/auth/social".
  static Json googleProfile(const platform::AuthServiceUser &user, const platform::GoogleAccount &account);
  // `body` with "attribution" added when `attribution` is a non-empty object.
  static Json withAttribution(Json body, const Json &attribution);

 private:
  QCoro::Task<Json> attribution();
  std::shared_ptr<platform::AuthServiceClient> authServiceClient() const;
  std::shared_ptr<platform::GoogleSignIn> googleSignIn() const;

  ApiClient &client_;
  Providers providers_;
};

}  // namespace tarvolo
