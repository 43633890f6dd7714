#include "features/auth/login_verification/services/login_verification_service.h"

#include "features/auth/shared/sign_in_steps.h"
#include "services/api/api_error_text.h"
#include "services/auth/auth_service.h"
#include "services/session/session_store.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

namespace tarvolo {

namespace {

bool isSmsTrouble(const std::exception_ptr &failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const PhoneAuthRateLimitedException &) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

LoginVerificationService::LoginVerificationService(AuthService *authService) : auth_(authService) {}

AuthService &LoginVerificationService::auth() const { return auth_ ? *auth_ : AuthService::instance(); }

QCoro::Task<> LoginVerificationService::sendCode(QString phoneNumber) {
  std::exception_ptr failure;
  try {
    co_await auth().sendPhoneCode(phoneNumber);
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // AuthService has logged the failure, and reported it when it was no expected outcome.
  if (isSmsTrouble(failure) || isNoAnswer(failure)) std::rethrow_exception(failure);
  throw VerificationException(QString::fromLatin1(kSendFailedText));
}

QCoro::Task<bool> LoginVerificationService::verifyCode(QString phoneNumber, QString code) {
  std::optional<SignInResult> result;
  std::exception_ptr failure;
  try {
    result = co_await auth().verifyPhoneCode(phoneNumber, code);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A refused code or an unreadable answer: AuthService has logged it (and
    // reported what was unexpected). No answer at all says nothing of the
    // code: the caller tells the user it is the network.
    if (isSmsTrouble(failure) || isNoAnswer(failure)) std::rethrow_exception(failure);
    co_return false;
  }
  try {
    // A sign-in without a session token has not signed anyone in.
    if (!result->sessionToken()) throw VerificationException(QString::fromLatin1(kNoSessionText));
    co_await SessionStore::instance().begin(std::move(*result), LoginMethod::phone);
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  auto &env = Environment::instance();
  env.logger().error(QStringLiteral("Login verification failed: "), exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
  std::rethrow_exception(failure);
}

void LoginVerificationService::recordPhoneLogin() { trackLoginSuccess(QStringLiteral("PhoneNumber")); }

}  // namespace tarvolo
