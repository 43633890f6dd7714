#include "features/auth/login/blocs/login_cubit.h"

#include "features/auth/login/services/login_service.h"
#include "features/auth/shared/sign_in_steps.h"
#include "features/tutorial/services/tutorial_service.h"
#include "models/user/user_model.h"
#include "services/auth/auth_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

namespace tarvolo {

namespace {

Json loginMember(const Json &object, const char *key) {
  if (!object.is_object()) return Json(nullptr);
  auto it = object.find(key);
  return it == object.end() ? Json(nullptr) : *it;
}

std::optional<QString> loginText(const Json &value) {
  if (!value.is_string()) return std::nullopt;
  return QString::fromStdString(value.get<std::string>());
}

}  // namespace

LoginCubit::LoginCubit(QObject *parent) : LoginCubit(Options{}, parent) {}

LoginCubit::LoginCubit(Options options, QObject *parent)
    : SafeCubit<LoginState>(LoginInitial{}, parent), service_(std::move(options.service)) {
  if (!service_) service_ = std::make_unique<LoginService>();
  if (options.startInit) fireAndForget(init());
}

LoginCubit::~LoginCubit() = default;

QCoro::Task<> LoginCubit::init() {
  CubitGuard<LoginCubit> guard(this);
  try {
    co_await applyLoginWindowEffect();
    if (!guard.alive()) co_return;
    const bool signedIn = co_await service_->isLoggedIn();
    if (!guard.alive() || signedIn) co_return;
    co_await detectCountry();
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
}

QCoro::Task<> LoginCubit::detectCountry() {
  CubitGuard<LoginCubit> guard(this);
  try {
    const std::optional<QString> code = co_await service_->getCountryCode();
    if (guard.alive() && code) emit(LoginCountryDetected{*code});
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
}

void LoginCubit::cancelGoogleSignIn() { service_->cancelGoogleSignIn(); }

QCoro::Task<> LoginCubit::loginWithGoogle() {
  CubitGuard<LoginCubit> guard(this);
  auto &env = Environment::instance();
  try {
    emit(LoginLoading{QStringLiteral("google")});
    Json start = Json::object();
    start["Login Type"] = "Google";
    start["matomoName"] = "Google";
    start["matomoAction"] = "";
    env.trackEvent(QStringLiteral("Login Start"), start);

    const Json result = co_await service_->signInWithGoogle();
    if (!guard.alive()) co_return;
    if (loginMember(result, "success") != Json(true)) {
      emit(LoginError{loginText(loginMember(result, "error")).value_or(QString::fromLatin1(kGoogleFailedText)), std::nullopt});
      co_return;
    }
    const Json data = loginMember(result, "data");
    // Without a session token there is no sign-in: nothing is stored.
    const std::optional<QString> token = sessionTokenOf(data);
    if (!token) {
      emit(LoginError{QString::fromLatin1(kNoSessionText), std::nullopt});
      co_return;
    }
    const Json user = loginMember(data, "user");
    const std::optional<QString> userId = loginText(loginMember(user, "id"));
    if (user.is_object()) {
      co_await saveUserFromJson(user);
      if (!guard.alive()) co_return;
      if (userId) env.prefs().setString(QStringLiteral("user_id_nodejs"), *userId);
    }
    co_await SecureStorageTokenStorage::instance().saveToken(*token);
    if (!guard.alive()) co_return;
    env.prefs().setString(QStringLiteral("last_login_method"), QStringLiteral("google"));
    trackLoginSuccess(QStringLiteral("Google"));
    co_await syncTutorialProgress();
    if (!guard.alive()) co_return;
    const Json isNewUser = loginMember(data, "isNewUser");
    emit(LoginAuthenticated{userId.value_or(QString()), token, isNewUser.is_boolean() && isNewUser.get<bool>()});
    co_return;
  } catch (...) {
    env.captureException(std::current_exception());
  }
  if (guard.alive()) emit(LoginError{QString::fromLatin1(kGoogleFailedText), std::nullopt});
}

QCoro::Task<> LoginCubit::loginWithPhone(QString phoneNumber, QString countryCode) {
  CubitGuard<LoginCubit> guard(this);
  auto &env = Environment::instance();
  try {
    emit(LoginLoading{QStringLiteral("phone")});
    const Json result = co_await service_->sendVerificationCode(phoneNumber, countryCode);
    if (!guard.alive()) co_return;
    if (loginMember(result, "success") == Json(true)) {
      env.prefs().setString(QStringLiteral("last_login_method"), QStringLiteral("phone"));
      emit(LoginPhoneNumberValidated{phoneNumber, countryCode});
    } else {
      emit(LoginError{loginText(loginMember(result, "error")).value_or(QString::fromLatin1(LoginService::kSendFailedText)),
                      loginText(loginMember(result, "errorCode"))});
    }
    co_return;
  } catch (...) {
    env.captureException(std::current_exception());
  }
  if (guard.alive()) emit(LoginError{QString::fromLatin1(kAuthenticationFailedText), std::nullopt});
}

QCoro::Task<> LoginCubit::syncTutorialProgress() {
  try {
    TutorialService tutorials;
    co_await tutorials.syncWithRemote();
  } catch (...) {
    Environment::instance().logger().warning(QStringLiteral("Failed to sync tutorial progress on login: "),
                                             exceptionMessage(std::current_exception()));
  }
}

QCoro::Task<> LoginCubit::saveUserFromJson(Json userJson) {
  try {
    User user = User::fromJson(userJson);
    co_await Environment::instance().saveUser(std::move(user));
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Failed to save user data from JSON: "),
                                           exceptionMessage(std::current_exception()));
  }
}

}  // namespace tarvolo
