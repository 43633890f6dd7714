#pragma once

#include "state/safe_cubit.h"
#include "features/auth/login/blocs/login_state.h"
#include "models/common/json.h"
#include "models/user/user_model.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace tarvolo {

class LoginService;

// The login screen's state holder: guesses the user's country, runs the
// Google sign-in and stores its session, and asks for the SMS code of a
// phone sign-in (the screen then opens the verification screen). One
// sign-in runs at a time: while a code request or a Google sign-in runs,
// another asks for nothing (isSignInRunning).
class LoginCubit : public SafeCubit<LoginState> {
 public:
  struct Options {
    std::unique_ptr<LoginService> service;  // none: one over the app's services
    bool startInit = true;                  // run init() as the holder is created
  };

  explicit LoginCubit(QObject *parent = nullptr);
  explicit LoginCubit(Options options, QObject *parent = nullptr);
  ~LoginCubit() override;

  LoginService &service() const { return *service_; }

  // Window material, then the country guess unless a Google session is still there.
  QCoro::Task<> init();
  QCoro::Task<> detectCountry();
  QCoro::Task<> loginWithGoogle();
  // Ends a Google sign-in that waits for the browser; it then reports the cancellation.
  void cancelGoogleSignIn();
  QCoro::Task<> loginWithPhone(QString phoneNumber, QString countryCode);
  QCoro::Task<> syncTutorialProgress();
  QCoro::Task<> saveUserFromJson(Json userJson);
  // The stored user record of a Google sign-in (Environment::saveUser).
  QCoro::Task<> saveUser(User user);

  // A code request or a Google sign-in is under way.
  bool isSignInRunning() const { return isRequestRunning(kSignInLane); }

  static constexpr const char kGoogleFailedText[] = "Google sign in failed";
  static constexpr const char kAuthenticationFailedText[] = "Authentication failed";

 private:
  static constexpr int kSignInLane = 0;
  std::unique_ptr<LoginService> service_;
  QString runningMethod_;  // of the sign-in under way: "google" or "phone"
};

}  // namespace tarvolo
