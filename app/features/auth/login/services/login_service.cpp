#include "features/auth/login/services/login_service.h"

#include "config/api_config.h"
#include "platform/platform_registry.h"
#include "platform/sign_in_providers.h"
#include "services/auth/auth_service.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <stdexcept>

namespace tarvolo {

namespace {
QNetworkAccessManager &geoIpNetwork() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}
}  // namespace

LoginService::LoginService() : LoginService(Options{}) {}

LoginService::LoginService(Options options) : options_(std::move(options)) {
  if (!options_.authServiceClient)
    options_.authServiceClient = [] { return platform::PlatformRegistry::instance().get<platform::AuthServiceClient>(); };
}

LoginService::~LoginService() = default;

AuthService &LoginService::auth() const {
  return options_.authService ? *options_.authService : AuthService::instance();
}

QCoro::Task<std::optional<QString>> LoginService::getCountryCode() {
  const QString address = options_.geoIpUrl.value_or(AppConfig::geoIpUrl());
  if (address.isEmpty()) co_return std::nullopt;
  std::exception_ptr failure;
  try {
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(int(options_.geoIpTimeout.count()));
    // The request may outlive this service (the login screen closes while
    // it runs): the reply belongs to a manager that lives with the app.
    QNetworkReply *reply = geoIpNetwork().get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw std::runtime_error(("Geo-IP request failed: " + reply->errorString()).toStdString());
    if (status.toInt() != 200) co_return std::nullopt;
    const QByteArray body = reply->readAll();
    const Json answer = Json::parse(body.constData(), body.constData() + body.size());
    if (!answer.is_object()) throw std::runtime_error("the geo-IP answer is not a JSON object");
    auto code = answer.find("countryCode");
    if (code == answer.end() || code->is_null()) co_return std::nullopt;
    if (!code->is_string()) throw std::runtime_error("the geo-IP \"countryCode\" is not text");
    co_return QString::fromStdString(code->get<std::string>());
  } catch (...) {
    failure = std::current_exception();
  }
  Environment::instance().captureException(failure);
  co_return std::nullopt;
}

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

QCoro::Task<Json> LoginService::signInWithGoogle() {
  Json result = Json::object();
  try {
    if (!auth().isGoogleSignInConfigured()) {
      result["success"] = false;
      result["error"] = kNotConfiguredText;
      co_return result;
    }
    const std::optional<Json> signIn = co_await auth().signInWithGoogle();
    if (signIn) {
      result["success"] = true;
      result["data"] = *signIn;
    } else {
      result["success"] = false;
      result["error"] = kCancelledText;
    }
    co_return result;
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
  result = Json::object();
  result["success"] = false;
  result["error"] = kGoogleFailedText;
  co_return result;
}

void LoginService::cancelGoogleSignIn() { auth().cancelGoogleSignIn(); }

QCoro::Task<Json> LoginService::sendVerificationCode(QString phoneNumber, QString countryCode) {
  Json result = Json::object();
  try {
    const std::optional<Json> sent = co_await auth().sendPhoneCode(phoneNumber);
    if (!sent) {
      result["success"] = false;
      result["error"] = kSendFailedText;
      co_return result;
    }
    std::optional<QString> code;
    if (auto it = sent->find("errorCode"); it != sent->end() && it->is_string())
      code = QString::fromStdString(it->get<std::string>());
    if (isPhoneAuthRateLimited(code)) {
      result["success"] = false;
      result["errorCode"] = kPhoneAuthRateLimitedCode;
      auto message = sent->find("message");
      result["error"] = message != sent->end() && message->is_string() ? *message : Json(kSmsTroubleText);
      co_return result;
    }
    result["success"] = true;
    result["phoneNumber"] = phoneNumber.toStdString();
    result["countryCode"] = countryCode.toStdString();
    auto message = sent->find("message");
    result["message"] = message != sent->end() ? *message : Json(nullptr);
    co_return result;
  } catch (...) {
    Environment::instance().captureException(std::current_exception());
  }
  result = Json::object();
  result["success"] = false;
  result["error"] = kSendFailedText;
  co_return result;
}

}  // namespace tarvolo
