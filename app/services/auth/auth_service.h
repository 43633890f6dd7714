#pragma once

#include "models/common/json.h"
#include "services/session/sign_in_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <cstddef>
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

namespace auth_text {
// Joins string literals at compile time.
template <std::size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> join(const char (&...parts)[N]) {
  std::array<char, (N + ...) - sizeof...(N) + 1> out{};
  std::size_t at = 0;
  auto append = [&](const char *part, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i) out[at++] = part[i];
  };
  (append(parts, N), ...);
  out[at] = '\0';
  return out;
}
inline constexpr char kSmsTroubleLead[] = "We're having trouble sending a verification SMS to your number.";
}  // namespace auth_text

// How every text about a failed SMS ends: this build offers no other sign-in
// than Google's next to the phone's.
inline constexpr char kTryGoogleInsteadText[] = "Please try signing in with Google instead.";
inline constexpr auto kSmsTroubleTextChars = auth_text::join(auth_text::kSmsTroubleLead, " ", kTryGoogleInsteadText);
// What the user reads when the SMS cannot be sent (the error box, the verification screen).
inline constexpr const char *kSmsTroubleText = kSmsTroubleTextChars.data();
inline constexpr auto kSmsTroubleDialogTextChars = auth_text::join(auth_text::kSmsTroubleLead, "\n", kTryGoogleInsteadText);
// The same on two lines, for the "Phone Verification Failed" dialog.
inline constexpr const char *kSmsTroubleDialogText = kSmsTroubleDialogTextChars.data();

// A rate-limited phone sign-in. Text form: "PhoneAuthRateLimitedException: " + message.
class PhoneAuthRateLimitedException : public std::runtime_error {
 public:
  explicit PhoneAuthRateLimitedException(QString message);

  const QString &message() const { return message_; }
  QString toString() const;
  // Always "PHONE_AUTH_RATE_LIMITED".
  static QString code() { return QString::fromLatin1(kPhoneAuthRateLimitedCode); }

  // The one instance that carries the SMS trouble text.
  static const PhoneAuthRateLimitedException &smsTrouble();

 private:
  QString message_;
};

// True exactly for the code "PHONE_AUTH_RATE_LIMITED".
bool isPhoneAuthRateLimited(const std::optional<QString> &errorCode);

// Shown when a sign-in answer carries no session token.
inline constexpr char kNoSessionText[] = "The server did not start a session. Please try again.";

// The answer of "/auth/phone-login": the backend sent the code.
struct CodeSent {
  QString message;  // the answer's "message", else "Verification code sent"
  bool operator==(const CodeSent &) const = default;
};

// The process-wide sign-in service: Google sign-in (through the Google
// sign-in and authentication-service layers of the platform), the SMS code
// request and its verification, sign-out, and the session token read of the
// services that need it. Results are records (SignInResult, CodeSent);
// failures are exceptions: the client's ApiException with its status and
// code, and PhoneAuthRateLimitedException (the SMS trouble text) for every
// rate-limited phone request. Unexpected failures are reported to the crash
// reporter; expected outcomes (a rate limit, a refused code, a cancelled
// chooser, a network that is down) are only logged. Nothing is stored after
// a sign-in: the state holders hand the result to the SessionStore.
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

  // Google account chooser, credential exchange and "/auth/social". None
  // when the chooser was closed or failed, or yielded no token or no user;
  // any later failure is logged ("Google sign-in error: ") and thrown.
  QCoro::Task<std::optional<SignInResult>> signInWithGoogle();
  // "/auth/phone-login". Throws PhoneAuthRateLimitedException when rate
  // limited, else the failure.
  QCoro::Task<CodeSent> sendPhoneCode(QString phoneNumber);
  // "/auth/phone-verification". Throws as sendPhoneCode; a refused code is
  // the backend's ApiException (a 4xx status).
  QCoro::Task<SignInResult> verifyPhoneCode(QString phoneNumber, QString verificationCode);
  // The result of a backend sign-in answer: its "user", "token",
  // "refreshToken" (the token when absent) and "isNewUser" (false when
  // absent). Throws when "user" is not an object or not a readable User.
  // Starts the identity promotion of a user with an id (which logs
  // "stitch_promote_to_user_id" once).
  SignInResult processAuthResponse(const Json &answer);
  // The stored session token, or none when signed out. Fails only before the
  // environment is initialised.
  QCoro::Task<std::optional<QString>> getAccessToken();
  // Whether a failure is an expected outcome of a sign-in, to be logged and
  // never reported as a crash: a rate limit, a network that is down (or a
  // time-out), and, for `refusedCodeCounts`, a 4xx answer (a wrong code).
  static bool isExpectedFailure(const std::exception_ptr &error, bool refusedCodeCounts = false);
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

 private:
  // Logs a failed phone request and reports it unless it is expected; the
  // rate-limited failure becomes the SMS trouble exception.
  [[noreturn]] void failPhoneRequest(const char *what, const std::exception_ptr &error, bool refusedCodeCounts);
  std::shared_ptr<platform::AuthServiceClient> authServiceClient() const;
  std::shared_ptr<platform::GoogleSignIn> googleSignIn() const;

  ApiClient &client_;
  Providers providers_;
};

}  // namespace tarvolo
