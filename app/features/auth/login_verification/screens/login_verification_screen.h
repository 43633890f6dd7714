#pragma once

#include "widgets/backgrounds/screen_background.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;

namespace tarvolo {

class LoginVerificationCubit;
class MainButton;
class ProgressSpinner;
class SecondaryButton;

// The SMS code screen: asks for the code again as it opens, verifies the
// typed code and goes on once the session is stored. "Resend Code" becomes
// usable when the 59-second countdown has run out.
class LoginVerificationScreen : public ScreenBackground {
  Q_OBJECT
 public:
  // `arguments`: LoginVerificationScreenArguments, or a map with "phoneNumber".
  explicit LoginVerificationScreen(QVariant arguments, QWidget *parent = nullptr);
  LoginVerificationScreen(QVariant arguments, std::unique_ptr<LoginVerificationCubit> cubit, QWidget *parent = nullptr);
  ~LoginVerificationScreen() override;

  // The phone number of the route's arguments, or none.
  static std::optional<QString> phoneNumberFrom(const QVariant &arguments);
  // When the login screen's code request for the number was accepted, if it came from there.
  static std::optional<std::chrono::steady_clock::time_point> codeSentAtFrom(const QVariant &arguments);

  LoginVerificationCubit &cubit() const { return *cubit_; }
  const std::optional<QString> &phoneNumber() const { return phone_; }

 protected:
  // The code field takes the keyboard when the screen first shows.
  void showEvent(QShowEvent *event) override;

 private:
  void build();
  void onState();
  void render();
  void onLoginTapped();
  void onResendTapped();

  std::optional<QString> phone_;
  std::optional<std::chrono::steady_clock::time_point> codeSentAt_;
  std::unique_ptr<LoginVerificationCubit> cubit_;
  QLineEdit *codeField_ = nullptr;
  MainButton *loginButton_ = nullptr;
  ProgressSpinner *spinner_ = nullptr;
  SecondaryButton *resendButton_ = nullptr;
  QLabel *countdown_ = nullptr;
  bool focusedOnce_ = false;
};

}  // namespace tarvolo
