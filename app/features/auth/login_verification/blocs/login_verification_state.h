#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace tarvolo {

struct LoginVerificationInitial {
  bool operator==(const LoginVerificationInitial &) const = default;
};

// A code request or a verification runs.
struct LoginVerificationLoading {
  bool operator==(const LoginVerificationLoading &) const = default;
};

// A code was sent (or the screen waits for the next one): seconds until a resend is allowed.
struct LoginVerificationCodeSent {
  QString phoneNumber;
  int secondsLeft = 0;
  bool operator==(const LoginVerificationCodeSent &) const = default;
};

// A message for the user; also the notices that are no errors.
struct LoginVerificationError {
  QString message;
  std::optional<QString> errorCode;
  bool operator==(const LoginVerificationError &) const = default;
};

// The code was accepted and the session stored.
struct LoginVerificationSuccess {
  bool operator==(const LoginVerificationSuccess &) const = default;
};

using LoginVerificationState = std::variant<LoginVerificationInitial, LoginVerificationLoading,
                                            LoginVerificationCodeSent, LoginVerificationError,
                                            LoginVerificationSuccess>;

}  // namespace tarvolo
