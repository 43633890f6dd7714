/*
 * Drives the login screen through emitted states. Start-up applies the window effect and, when
 * nobody is signed in, guesses the country. Both sign-in paths share one request lane, so a second
 * attempt returns at once while the first runs. Google sign-in goes on to store the user and
 * session before it reports success, while the phone path ends once a code has been sent. After
 * each wait in these flows the code checks that it is still wanted before it touches the state.
 */
#include "features/auth/login/blocs/login_cubit.h"

#include "features/auth/login/services/login_service.h"
#include "features/auth/shared/sign_in_steps.h"
#include "services/tutorial/tutorial_service.h"
#include "models/user/user_model.h"
#include "services/auth/auth_service.h"
#include "services/session/session_store.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

namespace tarvolo {

LoginCubit::LoginCubit(QObject *parent) : LoginCubit(Options{}, parent) {}

LoginCubit::LoginCubit(Options options, QObject *parent)
    : SafeCubit<LoginState>(LoginInitial{}, parent), service_(std::move(options.service)) {
  if (!service_) service_ = std::make_unique<LoginService>();
  if (options.startInit) fireAndForget(init());
}

// Defined here because the header only forward-declares LoginService, and unique_ptr needs the
// complete type to delete it.
LoginCubit::~LoginCubit() = default;

QCoro::Task<> LoginCubit::init() {
  // The cubit may be destroyed while this coroutine is suspended, so the guard is asked before
  // members are used again.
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
    if (!guard.alive() || !code) co_return;
    // Copied before the emit below, which replaces the state and the error in it.
    const std::optional<LoginError> shownError =
        std::holds_alternative<LoginError>(state()) ? std::optional<LoginError>(std::get<LoginError>(state())) : std::nullopt;
    // The country is emitted even when another state must stay visible, so that listeners get the
    // code. That state then follows: an error on show gives LoginError, LoginCountryDetected,
    // LoginError.
    emit(LoginCountryDetected{*code});
    // A sign-in under way still shows as running, and a failed one stays on show.
    if (isSignInRunning()) {
      emit(LoginLoading{runningMethod_});
    } else if (shownError) {
      emit(*shownError);
    }
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
}

void LoginCubit::cancelGoogleSignIn() { service_->cancelGoogleSignIn(); }

QCoro::Task<> LoginCubit::loginWithGoogle() {
  if (isSignInRunning()) co_return;  // one sign-in at a time
  RequestTicket ticket = startRequest(kSignInLane);
  // Set before the first wait, because detectCountry() may need it to rebuild the loading state.
  runningMethod_ = QStringLiteral("google");
  auto &env = Environment::instance();
  std::exception_ptr failure;
  try {
    emit(LoginLoading{runningMethod_});
    Json start = Json::object();
    start["Login Type"] = "Google";
    start["matomoName"] = "Google";
    start["matomoAction"] = "";
    env.trackEvent(QStringLiteral("Login Start"), start);

    const SignInResult result = co_await service_->signInWithGoogle();
    if (!ticket.isCurrent()) co_return;
    // Without a session token there is no sign-in: nothing is stored.
    const std::optional<QString> token = result.sessionToken();
    if (!token) {
      // The lane is released before the emit, so a listener that reacts by starting a new sign-in
      // is not turned away as a repeat.
      ticket.finish();
      emit(LoginError{QString::fromLatin1(kNoSessionText), std::nullopt});
      co_return;
    }
    // saveUser() logs its failures instead of throwing, so the session still begins when the
    // record could not be written.
    co_await saveUser(result.user);
    if (!ticket.isCurrent()) co_return;
    co_await SessionStore::instance().begin(result, LoginMethod::google);
    if (!ticket.isCurrent()) co_return;
    trackLoginSuccess(QStringLiteral("Google"));
    // Awaited before success is emitted, so the screen stays in its loading state until the sync
    // ends. A failed sync is logged and does not undo the sign-in.
    co_await syncTutorialProgress();
    if (!ticket.isCurrent()) co_return;
    ticket.finish();
    emit(LoginAuthenticated{result.user.id, token, result.isNewUser});
    co_return;
  } catch (const LoginFailure &e) {
    // A LoginFailure brings its own text and code for the screen and is not sent to the crash
    // reporter.
    if (ticket.isCurrent()) {
      ticket.finish();
      emit(LoginError{e.message(), e.errorCode()});
    }
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // Unexpected errors are captured even if this request is no longer current; only the state
  // change depends on that.
  env.captureException(failure);
  if (!ticket.isCurrent()) co_return;
  ticket.finish();
  emit(LoginError{QString::fromLatin1(kGoogleFailedText), std::nullopt});
}

QCoro::Task<> LoginCubit::loginWithPhone(QString phoneNumber, QString countryCode) {
  if (isSignInRunning()) co_return;  // a repeated tap or Enter asks for no second code
  RequestTicket ticket = startRequest(kSignInLane);
  runningMethod_ = QStringLiteral("phone");
  std::exception_ptr failure;
  try {
    emit(LoginLoading{runningMethod_});
    const CodeRequest sent = co_await service_->sendVerificationCode(phoneNumber, countryCode);
    if (!ticket.isCurrent()) co_return;
    // Remembered only once the code was sent, so a failed request leaves the earlier login method
    // in place.
    SessionStore::instance().rememberLoginMethod(LoginMethod::phone);
    ticket.finish();
    emit(LoginPhoneNumberValidated{phoneNumber, countryCode, sent.sentAt});
    co_return;
  } catch (const LoginFailure &e) {
    if (ticket.isCurrent()) {
      ticket.finish();
      emit(LoginError{e.message(), e.errorCode()});
    }
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  Environment::instance().captureException(failure);
  if (!ticket.isCurrent()) co_return;
  ticket.finish();
  emit(LoginError{QString::fromLatin1(kAuthenticationFailedText), std::nullopt});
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
  std::optional<User> user;
  try {
    user = User::fromJson(userJson);
  } catch (...) {
    Environment::instance().logger().error(QStringLiteral("Failed to save user data from JSON: "),
                                           exceptionMessage(std::current_exception()));
  }
  // A record that could not be parsed was logged above, and the stored user is left as it was.
  if (user) co_await saveUser(std::move(*user));
}

QCoro::Task<> LoginCubit::saveUser(User user) {
  try {
    co_await Environment::instance().saveUser(std::move(user));
  } catch (...) {
    // Environment::saveUser() already handles standard exceptions from its writes; this catches
    // what gets past it, so callers can await without a try.
    Environment::instance().logger().error(QStringLiteral("Failed to save user data from JSON: "),
                                           exceptionMessage(std::current_exception()));
  }
}

}  // namespace tarvolo
