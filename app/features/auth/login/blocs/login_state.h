#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <variant>

namespace tarvolo {

// First state.
struct LoginInitial {
  bool operator==(const LoginInitial &) const = default;
};

// A sign-in of this kind runs: "google" or "phone".
struct LoginLoading {
  QString method;
  bool operator==(const LoginLoading &) const = default;
};

// The geo-IP service named the user's country (two-letter code).
struct LoginCountryDetected {
  QString countryCode;
  bool operator==(const LoginCountryDetected &) const = default;
};

// The backend accepted the number and sent a code (its answer came at
// `codeSentAt`, from which the verification screen counts down).
struct LoginPhoneNumberValidated {
  QString phoneNumber;
  QString countryCode;
  std::chrono::steady_clock::time_point codeSentAt{};
  bool operator==(const LoginPhoneNumberValidated &) const = default;
};

// A sign-in step failed.
struct LoginError {
  QString message;
  std::optional<QString> errorCode;
  bool operator==(const LoginError &) const = default;
};

// The Google sign-in completed and the session is stored.
struct LoginAuthenticated {
  QString userId;
  std::optional<QString> accessToken;
  bool isNewUser = false;
  bool operator==(const LoginAuthenticated &) const = default;
};

using LoginState = std::variant<LoginInitial, LoginLoading, LoginCountryDetected, LoginPhoneNumberValidated,
                                LoginError, LoginAuthenticated>;

}  // namespace tarvolo
