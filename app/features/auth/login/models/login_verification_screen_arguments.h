#pragma once

#include <QMetaType>
#include <QString>

namespace tarvolo {

// What the login screen hands the verification screen: the number the SMS
// code went to.
struct LoginVerificationScreenArguments {
  QString phoneNumber;
  bool operator==(const LoginVerificationScreenArguments &) const = default;
};

}  // namespace tarvolo

Q_DECLARE_METATYPE(tarvolo::LoginVerificationScreenArguments)
