/*
 * Answers the login step by asking other services: a country from a geo-IP address, whether a
 * session exists, a Google sign-in and an SMS code. The first two turn trouble inside their try
 * blocks into no country or false, while the sign-in steps turn it into a LoginFailure with text
 * for the user. What they call comes from the Options given at construction, with the app-wide
 * instances filling the gaps.
 */
#include "features/auth/login/services/login_service.h"

#include "config/api_config.h"
#include "platform/platform_registry.h"
#include "platform/sign_in_providers.h"
#include "services/api/api_client.h"
#include "services/api/api_error_text.h"
#include "services/api/api_exception.h"
#include "services/api/transport_errors.h"
#include "services/auth/auth_service.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QUrl>

#include <stdexcept>

namespace tarvolo {

LoginService::LoginService() : LoginService(Options{}) {}

// Only the function is filled in here; the registry itself is asked when isLoggedIn calls it, not
// at construction.
LoginService::LoginService(Options options) : options_(std::move(options)) {
  if (!options_.authServiceClient)
    options_.authServiceClient = [] { return platform::PlatformRegistry::instance().get<platform::AuthServiceClient>(); };
}

LoginService::~LoginService() = default;

AuthService &LoginService::auth() const {
  return options_.authService ? *options_.authService : AuthService::instance();
}

// An empty address ends the look-up with no request sent. No connection, a time-out, a status
// other than 200 and a missing or null country give none quietly; other trouble inside the outer
// try is reported and then gives none too.
QCoro::Task<std::optional<QString>> LoginService::getCountryCode() {
  const QString address = options_.geoIpUrl.value_or(AppConfig::geoIpUrl());
  if (address.isEmpty()) co_return std::nullopt;
  std::exception_ptr failure;
  try {
    // Through the client's transport (deadline, body limit, same-origin
    // redirects only); the request lives in the client, so it may outlive
    // this service (the login screen closes while it runs).
    ApiClient::PlainRequest request;
    request.url = QUrl(address);
    request.timeout = options_.geoIpTimeout;
    request.logged = false;
    std::optional<ApiClient::PlainAnswer> reply;
    try {
      reply.emplace(co_await ApiClient::instance().exchange(std::move(request)));
    } catch (const NetworkFailure &e) {
      // No answer at all (a network that is down): an expected outcome, logged only.
      Environment::instance().logger().info(QStringLiteral("Geo-IP request failed: "), QString::fromUtf8(e.what()));
      co_return std::nullopt;
    } catch (const RequestTimeout &e) {
      Environment::instance().logger().info(QStringLiteral("Geo-IP request failed: "), QString::fromUtf8(e.what()));
      co_return std::nullopt;
    }
    if (reply->status != 200) co_return std::nullopt;
    const QByteArray &body = reply->body;
    const Json answer = Json::parse(body.constData(), body.constData() + body.size());
    if (!answer.is_object()) throw std::runtime_error("the geo-IP answer is not a JSON object");
    auto code = answer.find("countryCode");
    // An answer of {"countryCode": null} is a plain none, while {"countryCode": 49} throws below
    // and so is reported.
    if (code == answer.end() || code->is_null()) co_return std::nullopt;
    if (!code->is_string()) throw std::runtime_error("the geo-IP \"countryCode\" is not text");
    co_return QString::fromStdString(code->get<std::string>());
  } catch (...) {
    failure = std::current_exception();
  }
  Environment::instance().captureException(failure);
  co_return std::nullopt;
}

// All checks must pass, in this order: a client, a current user, an ID token and a non-empty
// stored user id. An exception on the way is reported and counts as not logged in.
QCoro::Task<bool> LoginService::isLoggedIn() {
  try {
    auto exchange = options_.authServiceClient();
    if (!exchange || !exchange->currentUser()) co_return false;
    const std::optional<QString> token = co_await exchange->idToken();
    if (!token) co_return false;
    const std::optional<QString> userId = Environment::instance().userId();
    co_return userId && !userId->isEmpty();
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
  co_return false;
}

QCoro::Task<SignInResult> LoginService::signInWithGoogle() {
  bool configured = false;
  try {
    configured = auth().isGoogleSignInConfigured();
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
    throw LoginFailure(QString::fromLatin1(kGoogleFailedText));
  }
  // This stands outside both try blocks, so neither catch (...) can swallow it and put another
  // text in its place.
  if (!configured) throw LoginFailure(QString::fromLatin1(kNotConfiguredText));
  std::optional<SignInResult> result;
  try {
    result = co_await auth().signInWithGoogle();
  } catch (...) {
    // The Google flow gave no result, whatever the reason; AuthService has
    // logged it, and reported it when it was no expected outcome.
    result.reset();
  }
  if (!result) throw LoginFailure(QString::fromLatin1(kCancelledText));
  co_return std::move(*result);
}

void LoginService::cancelGoogleSignIn() { auth().cancelGoogleSignIn(); }

// The arguments are taken by value because the coroutine still reads them after the wait, when the
// caller's own strings may be gone. The country goes into the result and is not passed to
// sendPhoneCode.
QCoro::Task<CodeRequest> LoginService::sendVerificationCode(QString phoneNumber, QString countryCode) {
  std::exception_ptr failure;
  try {
    const CodeSent sent = co_await auth().sendPhoneCode(phoneNumber);
    co_return CodeRequest{phoneNumber, countryCode, sent.message, std::chrono::steady_clock::now()};
  } catch (...) {
    failure = std::current_exception();
  }
  // AuthService has logged the failure, and reported it when it was no expected outcome.
  if (isNoAnswer(failure)) throw LoginFailure(QString::fromLatin1(kNetworkFailedText), QString::fromLatin1(kNetworkFailedCode));
  // Rethrowing sorts the stored failure by type: a rate limit keeps its own text and code, and the
  // rest get the general text.
  try {
    std::rethrow_exception(failure);
  } catch (const PhoneAuthRateLimitedException &e) {
    throw LoginFailure(e.message(), PhoneAuthRateLimitedException::code());
  } catch (...) {
    throw LoginFailure(QString::fromLatin1(kSendFailedText));
  }
}

}  // namespace tarvolo
