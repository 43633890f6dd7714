#pragma once

#include "features/auth/login/blocs/login_state.h"
#include "features/auth/login/models/login_phone_entry.h"
#include "widgets/backgrounds/screen_background.h"

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;

namespace tarvolo {

class LoginCubit;
class MainButton;
class PhoneNumberField;
class ProgressSpinner;

// Where a user without a session starts: a phone number with a country
// picker (an SMS code, then the verification screen) or a Google account.
class LoginScreen : public ScreenBackground {
  Q_OBJECT
 public:
  explicit LoginScreen(QWidget *parent = nullptr);
  // With a state holder of the caller's (tests).
  explicit LoginScreen(std::unique_ptr<LoginCubit> cubit, QWidget *parent = nullptr);
  ~LoginScreen() override;

  LoginCubit &cubit() const { return *cubit_; }
  const LoginPhoneEntry &phoneEntry() const { return entry_; }
  PhoneNumberField *phoneField() const { return phoneField_; }

  // Reads a stored number and country ("phone", "phone_country_code") as the screen does when it opens.
  void restoreStoredPhone();

 private:
  void build();
  void onState();
  void render();
  void onPhoneLoginTapped();
  void openPrivacyPolicy();
  void setUpWindow();
  QString lastLoginMethod() const;

  std::unique_ptr<LoginCubit> cubit_;
  LoginPhoneEntry entry_;
  QScrollArea *scroll_ = nullptr;
  QLabel *error_ = nullptr;
  PhoneNumberField *phoneField_ = nullptr;
  MainButton *phoneButton_ = nullptr;
  QWidget *phoneProgress_ = nullptr;
  QLabel *lastPhone_ = nullptr;
  QPushButton *googleButton_ = nullptr;
  QWidget *googleProgress_ = nullptr;
  QLabel *lastGoogle_ = nullptr;
};

}  // namespace tarvolo
