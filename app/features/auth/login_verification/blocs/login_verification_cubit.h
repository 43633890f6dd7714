#pragma once

#include "state/safe_cubit.h"
#include "features/auth/login_verification/blocs/countdown_ticker.h"
#include "features/auth/login_verification/blocs/login_verification_state.h"
#include "features/auth/login_verification/services/login_verification_service.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvolo {

// The verification screen's state holder: (re)sends the SMS code with a
// 59-second countdown between requests and verifies the typed code. One
// backend request runs at a time: a code request or a verification asked
// for while one runs starts nothing.
class LoginVerificationCubit : public SafeCubit<LoginVerificationState> {
 public:
  static constexpr int kCountdownSeconds = 59;
  static constexpr int kCodeLength = 6;

  struct Options {
    std::unique_ptr<LoginVerificationService> service;  // none: over the AuthService singleton
    std::unique_ptr<CountdownTicker> ticker;            // none: a QTimer
  };

  explicit LoginVerificationCubit(QObject *parent = nullptr);
  explicit LoginVerificationCubit(Options options, QObject *parent = nullptr);
  ~LoginVerificationCubit() override;

  // How the screen starts: when the login screen's code request for this
  // number succeeded less than the countdown ago (`codeSentAt`), the
  // countdown goes on from that request and nothing is sent; otherwise a
  // code is asked for (sendCode).
  QCoro::Task<> start(QString phoneNumber, std::optional<std::chrono::steady_clock::time_point> codeSentAt);
  QCoro::Task<> sendCode(QString phoneNumber, bool resendCode = false);
  // Counts down from `seconds` (59 unless resuming an earlier request).
  void startCountdown(int seconds = kCountdownSeconds);
  QCoro::Task<> verifyCode(QString phoneNumber, QString code);
  QCoro::Task<> close() override;

  // "We can send another code in 07 seconds".
  static QString resendRefusal(int secondsLeft);
  static QString twoDigits(int value);

  static constexpr const char kPhoneMissingText[] = "Phone Number is missing";
  static constexpr const char kInvalidCodeText[] = "Please enter a valid code";
  static constexpr const char kNewCodeSentText[] = "New code has been sent";
  static constexpr const char kVerificationFailedText[] = "Something went wrong. Please request new code";

 private:
  void cancelCountdown();

  static constexpr int kRequestLane = 0;
  std::unique_ptr<LoginVerificationService> service_;
  std::unique_ptr<CountdownTicker> ticker_;
  int counter_ = 0;
};

}  // namespace tarvolo
