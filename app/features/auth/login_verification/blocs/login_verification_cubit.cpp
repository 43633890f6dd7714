/*
 * Drives the code entry step as a series of states: a code is asked for, a countdown holds back
 * the next request, and the typed code is checked. Sending and verifying share one request lane,
 * so they do not overlap, and both emit Loading before they wait. Messages travel as an Error
 * state, often followed by CodeSent to bring code entry back; a rate limit ends on the error.
 */
#include "features/auth/login_verification/blocs/login_verification_cubit.h"

#include "features/auth/shared/sign_in_steps.h"
#include "services/api/api_error_text.h"
#include "services/auth/auth_service.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

namespace tarvolo {

namespace {

// The verification service's own text ("Exception: " and its message) is
// the screen's; any other failure (a store, the network) shows the general
// text, its details having gone to the log.
QString verificationFailureText(const std::exception_ptr &failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const VerificationException &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QString::fromUtf8(kSomethingWentWrongText);
  }
}

}  // namespace

namespace {
// Needs a stored exception, as rethrowing a null pointer is undefined; the callers test failure
// first.
bool isRateLimitFailure(const std::exception_ptr &failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const PhoneAuthRateLimitedException &) {
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

LoginVerificationCubit::LoginVerificationCubit(QObject *parent) : LoginVerificationCubit(Options{}, parent) {}

LoginVerificationCubit::LoginVerificationCubit(Options options, QObject *parent)
    : SafeCubit<LoginVerificationState>(LoginVerificationInitial{}, parent),
      service_(std::move(options.service)),
      ticker_(std::move(options.ticker)) {
  if (!service_) service_ = std::make_unique<LoginVerificationService>();
  if (!ticker_) ticker_ = std::make_unique<TimerCountdownTicker>();
}

LoginVerificationCubit::~LoginVerificationCubit() { cancelCountdown(); }

QString LoginVerificationCubit::twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString LoginVerificationCubit::resendRefusal(int secondsLeft) {
  return QStringLiteral("We can send another code in ") + twoDigits(secondsLeft) + QStringLiteral(" seconds");
}

void LoginVerificationCubit::cancelCountdown() {
  if (ticker_) ticker_->stop();
}

// The ticker stops first, so that no tick emits a state while the base closes or after it.
QCoro::Task<> LoginVerificationCubit::close() {
  cancelCountdown();
  co_await SafeCubit<LoginVerificationState>::close();
}

// Takes up the countdown of a code already sent, or sends a new one when the time is missing, used
// up, or a second or more in the future. Seconds are cut to whole ones: with a countdown of 60, a
// code sent 12.7 seconds ago leaves 60 - 12 = 48.
QCoro::Task<> LoginVerificationCubit::start(QString phoneNumber,
                                            std::optional<std::chrono::steady_clock::time_point> codeSentAt) {
  if (codeSentAt) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - *codeSentAt);
    const int secondsLeft = kCountdownSeconds - int(elapsed.count());
    if (elapsed.count() >= 0 && secondsLeft > 0) {
      startCountdown(secondsLeft);
      emit(LoginVerificationCodeSent{phoneNumber, secondsLeft});
      co_return;
    }
  }
  co_await sendCode(std::move(phoneNumber));
}

QCoro::Task<> LoginVerificationCubit::sendCode(QString phoneNumber, bool resendCode) {
  if (const auto *sent = std::get_if<LoginVerificationCodeSent>(&state()); sent && sent->secondsLeft > 0) {
    // sent points into the state that the next emit replaces, hence the copy. The refusal goes out
    // as an error and the old state follows it, so the countdown display comes back.
    const LoginVerificationCodeSent current = *sent;
    emit(LoginVerificationError{resendRefusal(current.secondsLeft), std::nullopt});
    emit(current);
    co_return;
  }
  if (isRequestRunning(kRequestLane)) co_return;  // a repeated tap asks for no second code
  RequestTicket ticket = startRequest(kRequestLane);
  emit(LoginVerificationLoading{});
  std::exception_ptr failure;
  try {
    co_await service_->sendCode(phoneNumber);
  } catch (...) {
    failure = std::current_exception();
  }
  // When the ticket is no longer current the outcome is dropped: no state is emitted and no
  // countdown starts.
  if (!ticket.isCurrent()) co_return;
  ticket.finish();
  if (!failure) {
    startCountdown();
    // The notice of a new code uses the error state though nothing failed. CodeSent comes last
    // because the ticks update that state alone.
    if (resendCode) emit(LoginVerificationError{QString::fromLatin1(kNewCodeSentText), std::nullopt});
    emit(LoginVerificationCodeSent{phoneNumber, kCountdownSeconds});
    co_return;
  }
  if (isRateLimitFailure(failure)) {
    emit(LoginVerificationError{QString::fromUtf8(kSmsTroubleText), QString::fromLatin1(kPhoneAuthRateLimitedCode)});
    co_return;
  }
  if (isNoAnswer(failure)) {
    emit(LoginVerificationError{QString::fromLatin1(kSignInNoAnswerText), std::nullopt});
    // Zero seconds left is a value the check at the top lets through.
    if (!phoneNumber.isEmpty()) emit(LoginVerificationCodeSent{phoneNumber, 0});
    co_return;
  }
  emit(LoginVerificationError{QStringLiteral("Login Verification Error #17: ") + verificationFailureText(failure), std::nullopt});
  if (!phoneNumber.isEmpty()) emit(LoginVerificationCodeSent{phoneNumber, 0});
}

void LoginVerificationCubit::startCountdown(int seconds) {
  try {
    ticker_->stop();
    counter_ = seconds;
    // From 3, the ticks count 2, 1 and 0, and then the ticker stops. While another state shows,
    // such as Loading, the count goes on without an emit, so a later tick shows the time really
    // left.
    ticker_->start(std::chrono::seconds(1), [this] {
      counter_ -= 1;
      if (const auto *sent = std::get_if<LoginVerificationCodeSent>(&state())) {
        emit(LoginVerificationCodeSent{sent->phoneNumber, counter_});
      }
      if (counter_ < 1) ticker_->stop();
    });
  } catch (...) {
    const auto error = std::current_exception();
    auto &env = Environment::instance();
    env.logger().error(QStringLiteral("Failed to start the resend countdown: "), exceptionMessage(error));
    env.captureException(error, currentStackTrace());
    emit(LoginVerificationError{QStringLiteral("Login Verification Error #21: ") + QString::fromUtf8(kSomethingWentWrongText), std::nullopt});
  }
}

QCoro::Task<> LoginVerificationCubit::verifyCode(QString phoneNumber, QString code) {
  if (isRequestRunning(kRequestLane)) co_return;  // a repeated Enter verifies once
  if (phoneNumber.isEmpty()) {
    emit(LoginVerificationError{QString::fromLatin1(kPhoneMissingText), std::nullopt});
    co_return;
  }
  // Only a code that is too short is stopped here. The state is copied before the error replaces
  // it, so a CodeSent comes back with its seconds unchanged.
  if (code.size() < kCodeLength) {
    const LoginVerificationState noted = state();
    emit(LoginVerificationError{QString::fromLatin1(kInvalidCodeText), std::nullopt});
    if (std::holds_alternative<LoginVerificationCodeSent>(noted)) emit(noted);
    co_return;
  }
  RequestTicket ticket = startRequest(kRequestLane);
  emit(LoginVerificationLoading{});
  std::exception_ptr failure;
  bool verified = false;
  try {
    verified = co_await service_->verifyCode(phoneNumber, code);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!ticket.isCurrent()) co_return;
  ticket.finish();
  if (!failure && verified) {
    service_->recordPhoneLogin();
    cancelCountdown();
    emit(LoginVerificationSuccess{});
    co_return;
  }
  // The service answered without an exception but did not confirm the code, which has its own
  // text. CodeSent follows the error so that a code can be entered again.
  if (!failure) {
    emit(LoginVerificationError{QString::fromLatin1(kVerificationFailedText), std::nullopt});
    emit(LoginVerificationCodeSent{phoneNumber, 0});
    co_return;
  }
  // Unlike the other failures of the request, this one emits no CodeSent afterwards, so the error
  // and its code remain the last state.
  if (isRateLimitFailure(failure)) {
    emit(LoginVerificationError{QString::fromUtf8(kSmsTroubleText), QString::fromLatin1(kPhoneAuthRateLimitedCode)});
    co_return;
  }
  if (isNoAnswer(failure)) {
    // The code was not refused: the user may try it again.
    emit(LoginVerificationError{QString::fromLatin1(kSignInNoAnswerText), std::nullopt});
    emit(LoginVerificationCodeSent{phoneNumber, 0});
    co_return;
  }
  emit(LoginVerificationError{QStringLiteral("Login Verification Error #18: ") + verificationFailureText(failure), std::nullopt});
  emit(LoginVerificationCodeSent{phoneNumber, 0});
}

}  // namespace tarvolo
