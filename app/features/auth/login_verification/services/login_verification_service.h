#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>

namespace tarvolo {

class AuthService;

// A plain failure of the verification flow; text form "Exception: " + message.
class VerificationException : public std::runtime_error {
 public:
  explicit VerificationException(const QString &message)
      : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()), message_(message) {}
  const QString &message() const { return message_; }

 private:
  QString message_;
};

// The verification state holder's bridge to AuthService, and the place where
// a verified phone session is stored.
class LoginVerificationService {
 public:
  static constexpr const char kSendFailedText[] = "Failed to send verification code";

  explicit LoginVerificationService(AuthService *authService = nullptr);

  // Asks the backend to send the code. Throws the rate-limit exception, a
  // request that got no answer as it came (`isNoAnswer`), or a
  // VerificationException "Failed to send verification code".
  QCoro::Task<> sendCode(QString phoneNumber);
  // True: verified and the session stored through the SessionStore (token,
  // "user_id_nodejs", "last_login_method" = "phone"); false when the backend
  // refused the code or the answer could not be read. Throws the rate-limit
  // exception and a request that got no answer as they came; an answer without a session token throws a
  // VerificationException; a failure to store is logged, reported and
  // passed on.
  QCoro::Task<bool> verifyCode(QString phoneNumber, QString code);
  // The "Login Success" event of a completed phone sign-in.
  void recordPhoneLogin();

 private:
  AuthService &auth() const;
  AuthService *auth_;
};

}  // namespace tarvolo
