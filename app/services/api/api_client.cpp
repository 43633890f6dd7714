#include "services/api/api_client.h"

#include "config/api_config.h"
#include "constants/platform_values.h"
#include "models/common/date_time.h"
#include "services/api/transport_errors.h"
#include "services/session/secure_storage_token_storage.h"
#include "environment/environment.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace tarvolo {

namespace {

constexpr int kMaxRetries = 3;  // four attempts in all
constexpr std::chrono::milliseconds kDefaultAttemptTimeout{30'000};
constexpr qint64 kRealtimeDefaultLifetimeSecs = 540;
constexpr qint64 kRealtimeMarginSecs = 30;

Logger &log() { return Environment::instance().logger(); }

QByteArray methodName(ApiClient::Method method) {
  switch (method) {
    case ApiClient::Method::get: return "GET";
    case ApiClient::Method::post: return "POST";
    case ApiClient::Method::put: return "PUT";
    case ApiClient::Method::del: return "DELETE";
  }
  return "GET";
}

// Failures that happen below HTTP. The first group cannot have reached the
// server; the rest may have (the connection dropped mid-way).
bool isNeverDelivered(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return true;
    default:
      return false;
  }
}

// Text form of a query value: text as is, numbers in decimal, null as "null".
QString queryValueText(const Json &value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null()) return QStringLiteral("null");
  return QString::fromStdString(value.dump());
}

// Decodes the body by the charset its content type names; JSON without a
// charset (and anything without one) is UTF-8.
Json decodeBody(const QByteArray &body, const QByteArray &contentType) {
  static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
  const auto match = charsetPattern.match(QString::fromLatin1(contentType));
  std::string text;
  if (match.hasMatch()) {
    const QString charset = match.captured(1).toLower();
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8")) {
      text = body.toStdString();
    } else {
      QStringDecoder decoder(charset.toLatin1().constData());
      if (!decoder.isValid()) throw std::invalid_argument("unknown charset");
      const QString decoded = decoder.decode(body);
      if (decoder.hasError()) throw std::invalid_argument("body does not match its charset");
      text = decoded.toStdString();
    }
  } else {
    text = body.toStdString();
  }
  return Json::parse(text);  // throws on anything but JSON
}

// A member that must be text when present and not null.
std::optional<QString> optionalText(const Json &object, const char *key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not text");
  return QString::fromStdString(it->get<std::string>());
}

// Code and message of a failure envelope answered with a 2xx status.
ApiException envelopeFailure(const Json &envelope, int status) {
  Json error = Json::object();
  if (auto it = envelope.find("error"); it != envelope.end() && !it->is_null()) {
    if (!it->is_object()) throw std::invalid_argument("\"error\" is not an object");
    error = *it;
  }
  return ApiException(optionalText(error, "code").value_or(QStringLiteral("API_ERROR")),
                      optionalText(error, "message").value_or(QStringLiteral("Request failed")), status);
}

bool isSuccess(const Json &envelope) {
  auto it = envelope.find("success");
  return it != envelope.end() && it->is_boolean() && it->get<bool>();
}

QByteArray tokenHash(const std::optional<QString> &token) {
  if (!token) return {};
  return QCryptographicHash::hash(token->toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace

// --- set-up ------------------------------------------------------------------

ApiClient &ApiClient::instance() {
  // Lives for the whole process and is never torn down: its HTTP client must
  // not outlive the application object in a static destructor.
  static ApiClient *client = new ApiClient();
  return *client;
}

ApiClient::ApiClient()
    : tokenStorage_(SecureStorageTokenStorage::instance()),
      clock_([] { return QDateTime::currentDateTime(); }),
      sleeper_(&ApiClient::defaultSleep),
      attemptTimeout_(kDefaultAttemptTimeout) {
  connect(&tokenStorage_, &SecureStorageTokenStorage::tokenChanged, this, &ApiClient::clearRealtimeToken);
}

ApiClient::~ApiClient() = default;

QString ApiClient::mainBaseUrl() { return AppConfig::apiBase() + QStringLiteral("/api/v2"); }

QString ApiClient::pathSegment(const QString &value) {
  if (value.isEmpty() || value == QLatin1String(".") || value == QLatin1String(".."))
    throw std::invalid_argument("not a valid path segment: \"" + value.toStdString() + "\"");
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QNetworkAccessManager &ApiClient::network() {
  if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
  return *network_;
}

void ApiClient::setClock(Clock clock) {
  clock_ = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

QCoro::Task<> ApiClient::defaultSleep(std::chrono::milliseconds duration) { co_await QCoro::sleepFor(duration); }

void ApiClient::setSleeper(Sleeper sleeper) { sleeper_ = sleeper ? std::move(sleeper) : Sleeper(&ApiClient::defaultSleep); }

void ApiClient::setAttemptTimeout(std::chrono::milliseconds timeout) { attemptTimeout_ = timeout; }

void ApiClient::resetForTesting() {
  setClock({});
  setSleeper({});
  attemptTimeout_ = kDefaultAttemptTimeout;
  clearRealtimeToken();
}

// --- session token and headers -----------------------------------------------

QCoro::Task<std::optional<QString>> ApiClient::getAuthToken() {
  try {
    co_return co_await tokenStorage_.getToken();
  } catch (const std::exception &e) {
    log().debug(QStringLiteral("Error getting auth token: "), QString::fromUtf8(e.what()));
  } catch (...) {
    log().debug(QStringLiteral("Error getting auth token: "), QStringLiteral("unknown error"));
  }
  co_return std::nullopt;
}

QCoro::Task<bool> ApiClient::isAuthenticated() { co_return (co_await getAuthToken()).has_value(); }

ApiClient::Headers ApiClient::publicHeaders() {
  const QString version = Environment::instance().packageInfo().version;  // throws before init
  return {
      {"Accept", "application/json"},
      {"Content-Type", "application/json"},
      {"X-App-Version", version.toUtf8()},
      {"X-Platform", platform_values::kHeaderPlatform},
  };
}

QCoro::Task<ApiClient::Headers> ApiClient::buildHeaders(std::optional<QString> explicitToken, bool useSessionToken) {
  std::optional<QString> token = std::move(explicitToken);
  if (!token && useSessionToken) token = co_await getAuthToken();
  Headers headers = publicHeaders();
  if (token) headers.append({"Authorization", QByteArray("Bearer ") + token->toUtf8()});
  log().debug(QStringLiteral("Request headers: ") + (token ? QStringLiteral("includes auth") : QStringLiteral("NO AUTH")));
  co_return headers;
}

// --- one request -------------------------------------------------------------

QUrl ApiClient::buildUrl(const Request &request) const {
  QUrl url(request.baseUrl + request.endpoint, QUrl::StrictMode);
  if (!url.isValid()) throw std::invalid_argument("invalid request address");
  if (request.query) {
    QStringList pairs;
    if (request.query->is_object()) {
      for (const auto &[key, value] : request.query->items()) {
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(key))) + QLatin1Char('=') +
                     QString::fromLatin1(QUrl::toPercentEncoding(queryValueText(value))));
      }
    }
    if (pairs.isEmpty()) {
      url.setQuery(QString());
    } else {
      url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    }
  }
  return url;
}

QCoro::Task<> ApiClient::attempt(const Request &request, const Consumer &consume, bool &sent) {
  sent = false;
  // No co_await inside a conditional expression: GCC 12 destroys such a
  // temporary twice.
  Headers headers;
  if (request.skipAuth) {
    headers = publicHeaders();
  } else {
    headers = co_await buildHeaders(request.explicitToken, request.useSessionToken);
  }
  const QUrl url = buildUrl(request);
  const QByteArray method = methodName(request.method);
  // The address only: bodies carry ID tokens and codes and are never logged.
  log().debug(QString::fromLatin1(method) + QLatin1Char(' ') + url.toString(QUrl::FullyEncoded));

  QNetworkRequest networkRequest(url);
  for (const auto &[name, value] : headers) networkRequest.setRawHeader(name, value);
  // The attempt's deadline is ours (below); Qt's inactivity timeout stays off.
  networkRequest.setTransferTimeout(0);
  // A redirect keeps the request's headers, bearer token included: follow it
  // only within the same scheme, host and port.
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

  QNetworkReply *reply = nullptr;
  if (request.body) {
    reply = network().sendCustomRequest(networkRequest, method, QByteArray::fromStdString(request.body->dump()));
  } else if (request.method == Method::get) {
    reply = network().get(networkRequest);
  } else if (request.method == Method::del) {
    reply = network().deleteResource(networkRequest);
  } else {
    reply = network().sendCustomRequest(networkRequest, method);
  }
  sent = true;
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });

  bool timedOut = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply, [&timedOut, reply] {
    timedOut = true;
    reply->abort();
  });
  deadline.start(attemptTimeout_);
  co_await reply;
  deadline.stop();

  if (timedOut) throw RequestTimeout("Request timed out");
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!statusAttribute.isValid()) {
    throw NetworkFailure(reply->errorString().toStdString(), isNeverDelivered(reply->error()));
  }
  const int status = statusAttribute.toInt();
  const QByteArray body = reply->readAll();
  const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  if (request.wholeEnvelope) {
    handleEnvelopeResponse(status, body, contentType, url, consume);
  } else {
    handleResponse(status, body, contentType, url, consume);
  }
}

void ApiClient::handleResponse(int status, const QByteArray &body, const QByteArray &contentType, const QUrl &url,
                               const Consumer &consume) const {
  log().debug(QStringLiteral("API Response [") + QString::number(status) + QStringLiteral("]: ") +
              url.toString(QUrl::FullyEncoded));
  if (status >= 200 && status <= 299) {
    const ApiException parseError(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), status);
    std::optional<ApiException> failure;
    try {
      const Json envelope = decodeBody(body, contentType);
      if (!envelope.is_object()) throw std::invalid_argument("body is not an object");
      if (isSuccess(envelope)) {
        auto it = envelope.find("data");
        consume(it == envelope.end() ? Json(nullptr) : *it);
        return;
      }
      failure.emplace(envelopeFailure(envelope, status));
    } catch (...) {
      throw parseError;
    }
    throw *failure;
  }

  std::optional<std::pair<QString, QString>> fromBody;
  try {
    const Json decoded = decodeBody(body, contentType);
    if (decoded.is_object()) {
      auto it = decoded.find("error");
      if (it == decoded.end() || it->is_null()) {
        fromBody.emplace(QStringLiteral("HTTP_ERROR"), QStringLiteral("Request failed"));
      } else if (it->is_object()) {
        fromBody.emplace(optionalText(*it, "code").value_or(QStringLiteral("HTTP_ERROR")),
                         optionalText(*it, "message").value_or(QStringLiteral("Request failed")));
      }
    }
  } catch (...) {
    fromBody.reset();
  }
  if (fromBody) throw ApiException(fromBody->first, fromBody->second, status);
  switch (status) {
    case 401: throw ApiException(QStringLiteral("UNAUTHORIZED"), QStringLiteral("Authentication required"), status);
    case 403: throw ApiException(QStringLiteral("FORBIDDEN"), QStringLiteral("Access denied"), status);
    case 404: throw ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("Resource not found"), status);
    case 429: throw ApiException(QStringLiteral("RATE_LIMIT"), QStringLiteral("Too many requests"), status);
    case 500: throw ApiException(QStringLiteral("SERVER_ERROR"), QStringLiteral("Internal server error"), status);
    default:
      throw ApiException(QStringLiteral("HTTP_ERROR"), QStringLiteral("HTTP %1 error").arg(status), status);
  }
}

void ApiClient::handleEnvelopeResponse(int status, const QByteArray &body, const QByteArray &contentType,
                                       const QUrl &url, const Consumer &consume) const {
  log().debug(QStringLiteral("API Response [") + QString::number(status) + QStringLiteral("]: ") +
              url.toString(QUrl::FullyEncoded));
  if (status >= 200 && status <= 299) {
    std::optional<ApiException> failure;
    try {
      const Json envelope = decodeBody(body, contentType);
      if (!envelope.is_object()) throw std::invalid_argument("body is not an object");
      if (isSuccess(envelope)) {
        consume(envelope);
        return;
      }
      failure.emplace(envelopeFailure(envelope, status));
    } catch (...) {
      throw ApiException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), status);
    }
    throw *failure;
  }
  std::optional<std::pair<QString, QString>> fromBody;
  try {
    const Json decoded = decodeBody(body, contentType);
    if (decoded.is_object()) {
      auto it = decoded.find("error");
      if (it != decoded.end() && it->is_object()) {
        fromBody.emplace(optionalText(*it, "code").value_or(QStringLiteral("HTTP_ERROR")),
                         optionalText(*it, "message").value_or(QStringLiteral("Request failed")));
      }
    }
  } catch (...) {
    fromBody.reset();
  }
  if (fromBody) throw ApiException(fromBody->first, fromBody->second, status);
  throw ApiException(QStringLiteral("HTTP_ERROR"), QStringLiteral("Request failed"), status);
}

// --- retry rule --------------------------------------------------------------

QCoro::Task<> ApiClient::execute(Request request, Consumer consume) {
  enum class Kind { network, timeout, other };
  for (int retry = 0;; ++retry) {
    bool sent = false;
    Kind kind = Kind::other;
    bool neverDelivered = false;
    std::exception_ptr failure;
    try {
      co_await attempt(request, consume, sent);
      co_return;
    } catch (const ApiException &e) {
      const auto status = e.statusCode();
      if (status && *status >= 400 && *status <= 499) throw;
      failure = std::current_exception();
    } catch (const NetworkFailure &e) {
      kind = Kind::network;
      neverDelivered = e.neverDelivered();
      failure = std::current_exception();
    } catch (const RequestTimeout &) {
      kind = Kind::timeout;
      failure = std::current_exception();
    } catch (...) {
      failure = std::current_exception();
    }

    // A write is repeated only when the server cannot have seen it.
    const bool mayRepeat = request.method != Method::post || !sent || (kind == Kind::network && neverDelivered);
    if (retry >= kMaxRetries || !mayRepeat) {
      if (kind == Kind::network) throw ApiException(QStringLiteral("NETWORK_ERROR"), QStringLiteral("No internet connection"));
      if (kind == Kind::timeout) throw ApiException(QStringLiteral("TIMEOUT"), QStringLiteral("Request timed out"));
      std::rethrow_exception(failure);
    }
    co_await sleeper_(std::chrono::seconds(retry + 1));
  }
}

// --- convenience requests ----------------------------------------------------

QCoro::Task<Json> ApiClient::postData(QString endpoint, Json body) {
  co_return co_await post(std::move(endpoint), [](const Json &data) { return data; }, std::move(body));
}

QCoro::Task<Json> ApiClient::getWithMetadata(QString endpoint, Json queryParams) {
  Request request;
  request.method = Method::get;
  request.endpoint = std::move(endpoint);
  request.baseUrl = mainBaseUrl();
  request.query = std::move(queryParams);
  request.wholeEnvelope = true;
  Json result;
  co_await execute(std::move(request), [&](const Json &envelope) { result = envelope; });
  co_return result;
}

// --- realtime token ----------------------------------------------------------

void ApiClient::clearRealtimeToken() {
  realtimeToken_.reset();
  realtimeExpiry_.reset();
  realtimeSessionHash_.clear();
  ++realtimeGeneration_;
}

QCoro::Task<std::optional<QString>> ApiClient::getRealtimeToken() {
  const QDateTime now = clock_();
  // A realtime token belongs to the session it was fetched under.
  const QByteArray sessionHash = tokenHash(co_await getAuthToken());
  if (realtimeToken_ && sessionHash != realtimeSessionHash_) clearRealtimeToken();
  if (realtimeToken_ && realtimeExpiry_ && now < realtimeExpiry_->addSecs(-kRealtimeMarginSecs)) {
    co_return realtimeToken_;
  }

  const quint64 generation = realtimeGeneration_;
  std::optional<QString> token;
  std::optional<QDateTime> expiry;
  QString failure;
  try {
    const Json data = co_await post(QStringLiteral("/auth/realtime-token"), [](const Json &d) {
      if (!d.is_object()) throw std::invalid_argument("data is not an object");
      return d;
    });
    token = optionalText(data, "token");
    if (auto expiresAt = optionalText(data, "expiresAt")) {
      // Read like every other date of the backend; unreadable leaves no expiry.
      if (auto parsed = DateTime::parseIso8601(expiresAt->toStdString())) expiry = parsed->toQDateTime();
    } else {
      expiry = now.addSecs(kRealtimeDefaultLifetimeSecs);
    }
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (!failure.isNull()) {
    log().debug(QStringLiteral("Failed to fetch realtime token: "), failure);
    co_return std::nullopt;
  }
  // A sign-out or session change while the answer was on its way: hand the
  // token to this caller but do not keep it for the next session.
  if (token && generation == realtimeGeneration_) {
    realtimeToken_ = token;
    realtimeExpiry_ = expiry;
    realtimeSessionHash_ = sessionHash;
  }
  co_return token;
}

}  // namespace tarvolo
