#include "features/auth/login_verification/services/login_verification_service.h"

#include "features/auth/shared/sign_in_steps.h"
#include "models/common/json.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

namespace tarvolo {

namespace {

std::optional<QString> verificationErrorCode(const Json &result) {
  auto it = result.find("errorCode");
  if (it == result.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

bool verificationSucceeded(const Json &result) {
  auto it = result.find("success");
  return it != result.end() && *it == Json(true);
}

// Logs and reports a failure that is not the rate limit, then hands it on.
[[noreturn]] void passOnVerificationFailure(const std::exception_ptr &failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const PhoneAuthRateLimitedException &) {
    throw;
  } catch (...) {
    auto &env = Environment::instance();
    env.logger().error(QStringLiteral("Login verification failed: "), exceptionMessage(failure));
    env.captureException(failure, currentStackTrace());
    throw;
  }
}

}  // namespace

LoginVerificationService::LoginVerificationService(AuthService *authService) : auth_(authService) {}

AuthService &LoginVerificationService::auth() const { return auth_ ? *auth_ : AuthService::instance(); }

QCoro::Task<> LoginVerificationService::sendCode(QString phoneNumber) {
  std::exception_ptr failure;
  try {
    const std::optional<Json> result = co_await auth().sendPhoneCode(phoneNumber);
    if (result && isPhoneAuthRateLimited(verificationErrorCode(*result))) throw PhoneAuthRateLimitedException::smsTrouble();
    if (result && verificationSucceeded(*result)) co_return;
    throw VerificationException(QString::fromLatin1(kSendFailedText));
  } catch (...) {
    failure = std::current_exception();
  }
  passOnVerificationFailure(failure);
}

QCoro::Task<bool> LoginVerificationService::verifyCode(QString phoneNumber, QString code) {
  std::exception_ptr failure;
  try {
    const std::optional<Json> result = co_await auth().verifyPhoneCode(phoneNumber, code);
    if (result && isPhoneAuthRateLimited(verificationErrorCode(*result))) throw PhoneAuthRateLimitedException::smsTrouble();
    if (!result || !verificationSucceeded(*result)) co_return false;
    // A sign-in without a session token has not signed anyone in.
    const std::optional<QString> token = sessionTokenOf(*result);
    if (!token) throw VerificationException(QString::fromLatin1(kNoSessionText));
    co_await SecureStorageTokenStorage::instance().saveToken(*token);
    auto user = result->find("user");
    if (user != result->end() && user->is_object()) {
      auto id = user->find("id");
      if (id != user->end() && id->is_string())
        Environment::instance().prefs().setString(QStringLiteral("user_id_nodejs"),
                                                  QString::fromStdString(id->get<std::string>()));
    }
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  passOnVerificationFailure(failure);
}

void LoginVerificationService::recordPhoneLogin() {
  Environment::instance().prefs().setString(QStringLiteral("last_login_method"), QStringLiteral("phone"));
  trackLoginSuccess(QStringLiteral("PhoneNumber"));
}

}  // namespace tarvolo
