/*
 * Signs users in with Google or a phone code through the backend's "/auth" endpoints, and signs
 * them out. The requests carry marketing attribution when there is some, and processAuthResponse
 * turns the final answer into a SignInResult. On the phone route sendPhoneCode comes first and
 * verifyPhoneCode finishes the sign-in. The tokens go back to the caller; nothing here stores
 * them. Sign-in failures are logged, reported when unexpected and thrown on, but a Google sign-in
 * that stops early without an error gives no value.
 */
#include "services/auth/auth_service.h"

#include "config/api_config.h"
#include "models/user/user_model.h"
#include "platform/analytics_client.h"
#include "platform/platform_registry.h"
#include "platform/sign_in_providers.h"
#include "services/analytics/link_identity_service.h"
#include "services/analytics/marketing_attribution_service.h"
#include "services/api/api_client.h"
#include "services/session/secure_storage_token_storage.h"
#include "services/session/session_store.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <stdexcept>

namespace tarvolo {

namespace {

// An absent text becomes a JSON null, so its key is still present in the request body.
Json authOptionalText(const std::optional<QString> &text) {
  return text ? Json(text->toStdString()) : Json(nullptr);
}

// The data member of a sign-in endpoint must be an object; anything else is
// an unreadable answer to the client.
Json authDataObject(const Json &data) {
  if (!data.is_object()) throw std::invalid_argument("the answer's data is not an object");
  return data;
}

Logger &authLog() { return Environment::instance().logger(); }

void reportAuthFailure(const std::exception_ptr &error) { Environment::instance().captureException(error, QString()); }

QStringList authGoogleScopes() { return {QStringLiteral("email"), QStringLiteral("profile")}; }

}  // namespace

// --- PhoneAuthRateLimitedException ---------------------------------------------

PhoneAuthRateLimitedException::PhoneAuthRateLimitedException(QString message)
    : std::runtime_error((QStringLiteral("PhoneAuthRateLimitedException: ") + message).toStdString()),
      message_(std::move(message)) {}

QString PhoneAuthRateLimitedException::toString() const {
  return QStringLiteral("PhoneAuthRateLimitedException: ") + message_;
}

// One shared instance is kept for the program's run; a throw of it copies it, so the original
// stays unchanged.
const PhoneAuthRateLimitedException &PhoneAuthRateLimitedException::smsTrouble() {
  static const PhoneAuthRateLimitedException instance(QString::fromUtf8(kSmsTroubleText));
  return instance;
}

bool isPhoneAuthRateLimited(const std::optional<QString> &errorCode) {
  return errorCode && *errorCode == QLatin1String(kPhoneAuthRateLimitedCode);
}

namespace {

// The marketing attribution the sign-in requests carry; an empty object when
// there is none or it cannot be had.
QCoro::Task<Json> signInAttribution(const AuthService::Providers &providers) {
  try {
    // `providers` is held by reference across this wait, so it must outlive the coroutine. The
    // callers pass their own member and await the result at once.
    Json value = co_await providers.attribution();
    co_return value.is_object() ? value : Json::object();
  } catch (...) {
    // Attribution is optional: a failure here must not stop the sign-in, and withAttribution
    // leaves out an empty object.
    co_return Json::object();
  }
}

// `body` with "attribution" added when `attribution` is a non-empty object.
Json withAttribution(Json body, const Json &attribution) {
  if (attribution.is_object() && !attribution.empty()) body["attribution"] = attribution;
  return body;
}

// The "profile" member of "/auth/social".
Json googleProfile(const platform::AuthServiceUser &user, const platform::GoogleAccount &account) {
  // The exchange's user wins and the Google account only fills gaps. A gap means an absent value:
  // an empty text in `user` counts as present and is kept.
  const std::optional<QString> email = user.email ? user.email : account.email;
  const std::optional<QString> displayName = user.displayName ? user.displayName : account.displayName;
  const std::optional<QString> photoUrl = user.photoUrl ? user.photoUrl : account.photoUrl;
  Json firstName(nullptr);
  Json lastName(nullptr);
  if (displayName) {
    // Words split at single blanks, as typed.
    QStringList words = displayName->split(QLatin1Char(' '));
    // "Ann Mary Lee" gives "Ann" and "Mary Lee"; "Ann" alone gives an empty last name. Splitting
    // keeps empty parts, so even an empty name yields one word and takeFirst has something to
    // take.
    firstName = words.takeFirst().toStdString();
    lastName = words.join(QLatin1Char(' ')).toStdString();
  }
  Json profile = Json::object();
  profile["googleId"] = account.id.toStdString();
  profile["email"] = authOptionalText(email);
  profile["displayName"] = authOptionalText(displayName);
  profile["firstName"] = firstName;
  profile["lastName"] = lastName;
  profile["photoUrl"] = authOptionalText(photoUrl);
  return profile;
}

}  // namespace

// --- AuthService ---------------------------------------------------------------

AuthService &AuthService::instance() {
  // Built on first use with no providers set, so the constructor fills in every default.
  static AuthService service(ApiClient::instance(), Providers{});
  return service;
}

// Only providers left empty get a default; those the caller set are kept. The defaults ask the
// registry at each call, not here, so a platform part registered after construction is still
// found. They hold the registry by reference, which must therefore outlive the service.
AuthService::AuthService(ApiClient &client, Providers providers) : client_(client), providers_(std::move(providers)) {
  auto &registry = platform::PlatformRegistry::instance();
  if (!providers_.authServiceClient)
    providers_.authServiceClient = [&registry] { return registry.get<platform::AuthServiceClient>(); };
  if (!providers_.googleSignIn) providers_.googleSignIn = [&registry] { return registry.get<platform::GoogleSignIn>(); };
  if (!providers_.analytics) providers_.analytics = [&registry] { return registry.get<platform::AnalyticsClient>(); };
  if (!providers_.attribution)
    providers_.attribution = [] { return MarketingAttributionService::instance().getAttribution(); };
  if (!providers_.googleClientId) providers_.googleClientId = [] { return AppConfig::googleClientId(); };
  if (!providers_.promoteIdentity)
    providers_.promoteIdentity = [](const QString &userId) {
      // Started without waiting, so linking the identity does not delay the sign-in.
      fireAndForget(LinkIdentityService::instance().promoteToUser(userId));
    };
}

std::shared_ptr<platform::AuthServiceClient> AuthService::authServiceClient() const {
  return providers_.authServiceClient();
}

std::shared_ptr<platform::GoogleSignIn> AuthService::googleSignIn() const { return providers_.googleSignIn(); }

void AuthService::cancelGoogleSignIn() {
  if (auto google = googleSignIn()) google->cancel();
}

bool AuthService::isGoogleSignInConfigured() const {
  const auto google = googleSignIn();
  const auto exchange = authServiceClient();
  // The null tests come first because `exchange` is dereferenced at the end of the same condition.
  return google && exchange && !providers_.googleClientId().isEmpty() && exchange->isConfigured();
}

bool AuthService::isRateLimited(const std::exception_ptr &error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    // Status 429 is enough whatever the code says. An exception without a status compares unequal
    // here and is judged by its code alone.
    if (e.statusCode() == 429) return true;
    const QString &code = e.code();
    return code == QLatin1String("RATE_LIMIT_EXCEEDED") || code == QLatin1String("TOO_MANY_ATTEMPTS") ||
           code == QLatin1String("RATE_LIMIT");
  } catch (...) {
    return false;
  }
}

// Tells failures that are part of normal use from those worth reporting. `refusedCodeCounts`
// widens the first group to every 4xx status, for requests where the user may simply have typed a
// wrong code.
bool AuthService::isExpectedFailure(const std::exception_ptr &error, bool refusedCodeCounts) {
  if (!error) return false;
  if (isRateLimited(error)) return true;
  try {
    std::rethrow_exception(error);
  } catch (const PhoneAuthRateLimitedException &) {
    return true;
  } catch (const ApiException &e) {
    if (e.code() == QLatin1String("NETWORK_ERROR") || e.code() == QLatin1String("TIMEOUT")) return true;
    // A missing status becomes 0 and so falls outside the range. With `refusedCodeCounts` a 422 is
    // expected and a 500 is not; without it neither is.
    const int status = e.statusCode().value_or(0);
    return refusedCodeCounts && status >= 400 && status <= 499;
  } catch (...) {
    return false;
  }
}

// Runs inside the callers' try blocks, so a throw from here passes through their logging and
// reporting like a failed request.
SignInResult AuthService::processAuthResponse(const Json &answer) {
  auto it = answer.find("user");
  if (it == answer.end() || !it->is_object()) throw std::invalid_argument("the sign-in answer has no user object");
  SignInResult result;
  result.user = User::fromJson(*it);
  // An answer whose user has an empty id still signs in, but no identity is promoted for it.
  if (!result.user.id.isEmpty()) providers_.promoteIdentity(result.user.id);

  // Text members only: a token of another kind is no token.
  auto text = [&](const char *key) -> std::optional<QString> {
    auto found = answer.find(key);
    if (found == answer.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
  };
  result.token = text("token");
  result.refreshToken = text("refreshToken");
  // Without a refresh token of its own the answer's access token serves as both. If neither is a
  // text, both stay absent and the result is still returned.
  if (!result.refreshToken) result.refreshToken = result.token;
  auto isNewUser = answer.find("isNewUser");
  // Only the literal true counts: an absent member, a null or the number 1 gives false.
  result.isNewUser = isNewUser != answer.end() && isNewUser->is_boolean() && isNewUser->get<bool>();
  return result;
}

QCoro::Task<std::optional<QString>> AuthService::getAccessToken() {
  // Fails with the environment's own text before its initialisation.
  (void)Environment::instance().prefs();
  co_return co_await SecureStorageTokenStorage::instance().getToken();
}

// Ends in a throw on both paths, which is why its callers have no co_return after it. Logging and
// reporting come first and use the original error.
void AuthService::failPhoneRequest(const char *what, const std::exception_ptr &error, bool refusedCodeCounts) {
  const QString line = QString::fromLatin1(what) + QStringLiteral(" failed: ") + exceptionMessage(error);
  if (isExpectedFailure(error, refusedCodeCounts)) {
    authLog().info(line);
  } else {
    authLog().error(line);
    reportAuthFailure(error);
  }
  // The caller gets the fixed SMS text in place of the backend's rate-limit error; other errors
  // keep their type.
  if (isRateLimited(error)) throw PhoneAuthRateLimitedException::smsTrouble();
  std::rethrow_exception(error);
}

QCoro::Task<std::optional<SignInResult>> AuthService::signInWithGoogle() {
  std::exception_ptr failure;
  try {
    const Json attributionValue = co_await signInAttribution(providers_);
    auto exchange = authServiceClient();
    auto google = googleSignIn();
    // A missing platform part is an error that gets logged and thrown, unlike the cancelled
    // sign-in below, which returns no value.
    if (!exchange || !google) throw std::runtime_error("Google sign-in is not available");
    google->initialize(providers_.googleClientId());

    std::optional<platform::GoogleAccount> account;
    try {
      account = co_await google->authenticate(authGoogleScopes());
    } catch (...) {
      // Cancelling and failing are not told apart here: both are noted at debug level and end the
      // sign-in without an exception.
      authLog().debug(QStringLiteral("Google sign-in cancelled or failed: "), exceptionMessage(std::current_exception()));
      account.reset();
    }
    if (!account) co_return std::nullopt;

    std::optional<QString> accessToken;
    try {
      accessToken = co_await google->accessToken(authGoogleScopes(), false);
      // The second request, with true, is made only when the first gave nothing. If either throws,
      // the sign-in goes on with the ID token alone, provided there is one.
      if (!accessToken) accessToken = co_await google->accessToken(authGoogleScopes(), true);
    } catch (...) {
      authLog().warning(QStringLiteral("Google sign-in access token unavailable: "),
                        exceptionMessage(std::current_exception()));
      accessToken.reset();
    }

    const bool hasIdToken = account->idToken && !account->idToken->isEmpty();
    // One of the two tokens is enough to go on; an empty ID token counts as missing.
    if (!hasIdToken && !accessToken) {
      authLog().error(QStringLiteral("Google sign-in missing token(s): idToken=") +
                      (hasIdToken ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", accessToken=") +
                      (accessToken ? QStringLiteral("true") : QStringLiteral("false")));
      co_return std::nullopt;
    }

    const std::optional<platform::AuthServiceUser> user =
        co_await exchange->signInWithGoogleCredential(accessToken, account->idToken);
    if (!user) co_return std::nullopt;
    // The backend receives the ID token issued by the exchange, not the one in the Google account,
    // which was only used to obtain `user`.
    const std::optional<QString> idToken = co_await exchange->idToken();
    if (!idToken) co_return std::nullopt;

    Json body = Json::object();
    body["provider"] = "google";
    body["idToken"] = idToken->toStdString();
    body["profile"] = googleProfile(*user, *account);
    const Json answer = co_await client_.post(QStringLiteral("/auth/social"), &authDataObject,
                                              withAttribution(std::move(body), attributionValue));
    co_return processAuthResponse(answer);
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached only by a throw, since the early returns above leave directly. Even an expected
  // failure is logged as an error; only the report is held back.
  authLog().error(QStringLiteral("Google sign-in error: "), exceptionMessage(failure));
  if (!isExpectedFailure(failure)) reportAuthFailure(failure);
  std::rethrow_exception(failure);
}

QCoro::Task<CodeSent> AuthService::sendPhoneCode(QString phoneNumber) {
  std::exception_ptr failure;
  try {
    const Json attributionValue = co_await signInAttribution(providers_);
    Json body = Json::object();
    body["phoneNumber"] = phoneNumber.toStdString();
    const Json answer = co_await client_.post(QStringLiteral("/auth/phone-login"), &authDataObject,
                                              withAttribution(std::move(body), attributionValue));
    // This wording stands unless the answer brings a "message" that is a text.
    CodeSent sent{QStringLiteral("Verification code sent")};
    if (auto message = answer.find("message"); message != answer.end() && message->is_string())
      sent.message = QString::fromStdString(message->get<std::string>());
    co_return sent;
  } catch (...) {
    failure = std::current_exception();
  }
  // With false, a 4xx such as 400 for a refused phone number is logged as an error and reported;
  // 429 is still expected.
  failPhoneRequest("Phone code request", failure, false);
}

QCoro::Task<SignInResult> AuthService::verifyPhoneCode(QString phoneNumber, QString verificationCode) {
  std::exception_ptr failure;
  try {
    const Json attributionValue = co_await signInAttribution(providers_);
    Json body = Json::object();
    body["phoneNumber"] = phoneNumber.toStdString();
    body["verificationCode"] = verificationCode.toStdString();
    body["sessionId"] = "";
    const Json answer = co_await client_.post(QStringLiteral("/auth/phone-verification"), &authDataObject,
                                              withAttribution(std::move(body), attributionValue));
    co_return processAuthResponse(answer);
  } catch (...) {
    failure = std::current_exception();
  }
  // With true, a 4xx for a wrong code is logged as information and not reported, yet it still
  // reaches the caller as an exception.
  failPhoneRequest("Phone code verification", failure, true);
}

// The result is true only when the backend and each local step succeeded. False does not mean the
// user is still signed in: when the backend cannot be reached, the local steps run all the same.
QCoro::Task<bool> AuthService::logout() {
  bool complete = true;
  // The backend is told first; whatever it answers, the local session goes.
  try {
    auto readData = [](const Json &data) { return authDataObject(data); };
    co_await client_.post(QStringLiteral("/auth/logout"), readData);
  } catch (...) {
    const auto error = std::current_exception();
    complete = false;
    authLog().warning(QStringLiteral("Backend sign-out failed: "), exceptionMessage(error));
    if (!isExpectedFailure(error)) reportAuthFailure(error);
  }
  // Each local step runs even when an earlier one failed.
  auto localStep = [&complete](const std::exception_ptr &error) {
    // A null error means the step succeeded, so this can be called after each step without a test.
    if (!error) return;
    complete = false;
    authLog().error(QStringLiteral("Sign-out step failed: "), exceptionMessage(error));
    reportAuthFailure(error);
  };
  std::exception_ptr error;
  try {
    if (auto exchange = authServiceClient()) co_await exchange->signOut();
  } catch (...) {
    error = std::current_exception();
  }
  localStep(error);
  // Cleared because the variable is reused: a failure of the first sign-out would otherwise be
  // logged and reported again for the second.
  error = nullptr;
  try {
    if (auto google = googleSignIn()) co_await google->signOut();
  } catch (...) {
    error = std::current_exception();
  }
  localStep(error);
  if (!co_await SessionStore::instance().forgetSignIn()) complete = false;
  client_.clearRealtimeToken();
  co_return complete;
}

}  // namespace tarvolo
