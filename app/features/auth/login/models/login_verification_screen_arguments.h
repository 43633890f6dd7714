#pragma once

#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

namespace tarvolo {

// What the login screen hands the verification screen: the number the SMS
// code went to and when the backend accepted that request (the
// verification screen then sends no second code while the countdown runs).
struct LoginVerificationScreenArguments {
  QString phoneNumber;
  std::optional<std::chrono::steady_clock::time_point> codeSentAt;
  bool operator==(const LoginVerificationScreenArguments &) const = default;
};

}  // namespace tarvolo

Q_DECLARE_METATYPE(tarvolo::LoginVerificationScreenArguments)
