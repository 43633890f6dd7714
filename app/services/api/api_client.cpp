#include "services/api/api_client.h"

#include "config/api_config.h"
#include "constants/platform_values.h"
#include "models/common/date_time.h"
#include "services/api/envelope_reader.h"
#include "services/api/json_depth.h"
#include "services/api/transport_errors.h"
#include "models/common/json_view.h"
#include "services/session/secure_storage_token_storage.h"
#include "environment/environment.h"
#include "utils/async/one_shot_worker.h"
#include "utils/async/stop_scope.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace tarvolo {

namespace {

constexpr int kMaxRetries = 3;  // four attempts in all
constexpr qint64 kReadChunkBytes = 512 * 1024;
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

// The port an address without one uses, so that "http://h" and
// "http://h:80" count as the same origin.
int defaultPortOf(const QString &scheme) {
  if (scheme == QLatin1String("https")) return 443;
  if (scheme == QLatin1String("http")) return 80;
  return -1;
}

// Text form of a query value: text as is, numbers in decimal, null as "null".
QString queryValueText(const Json &value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_null()) return QStringLiteral("null");
  return QString::fromStdString(value.dump());
}

// Why a body was not read.
enum class BodyRefusal { none, tooLarge, tooDeep, unreadable };

// Decodes the body by the charset its content type names; JSON without a
// charset (and anything without one) is UTF-8. A body over `maxBytes` or
// nested deeper than the limit is refused before it is parsed.
std::optional<Json> decodeBody(const QByteArray &body, const QByteArray &contentType, qint64 maxBytes,
                               BodyRefusal &refusal) {
  refusal = BodyRefusal::none;
  if (body.size() > maxBytes) {
    refusal = BodyRefusal::tooLarge;
    return std::nullopt;
  }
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
      if (!decoder.isValid()) {
        refusal = BodyRefusal::unreadable;  // unknown charset
        return std::nullopt;
      }
      const QString decoded = decoder.decode(body);
      if (decoder.hasError()) {
        refusal = BodyRefusal::unreadable;  // the body does not match its charset
        return std::nullopt;
      }
      text = decoded.toStdString();
    }
  } else {
    text = body.toStdString();
  }
  if (jsonNestsDeeperThan(text, ApiClient::kMaxJsonDepth)) {
    refusal = BodyRefusal::tooDeep;
    return std::nullopt;
  }
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    refusal = BodyRefusal::unreadable;
    return std::nullopt;
  }
  return parsed;
}

QString bodyRefusalMessage(BodyRefusal refusal) {
  switch (refusal) {
    case BodyRefusal::tooLarge: return QStringLiteral("Response too large");
    case BodyRefusal::tooDeep: return QStringLiteral("Response nested too deeply");
    default: return QStringLiteral("Failed to parse response");
  }
}

// A member that must be text when present and not null.
std::optional<QString> optionalText(const Json &object, const char *key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not text");
  return QString::fromStdString(it->get<std::string>());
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

void ApiClient::setMaxBodyBytes(qint64 bytes) { maxBodyBytes_ = bytes > 0 ? bytes : kDefaultMaxBodyBytes; }

void ApiClient::resetForTesting() {
  setClock({});
  setSleeper({});
  attemptTimeout_ = kDefaultAttemptTimeout;
  maxBodyBytes_ = kDefaultMaxBodyBytes;
  clearRealtimeToken();
  ++answerGeneration_;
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
  // An empty token is no token: "Bearer " with nothing after it is never sent.
  std::optional<QString> token = std::move(explicitToken);
  if (token && token->trimmed().isEmpty()) token.reset();
  if (!token && useSessionToken) token = co_await getAuthToken();
  Headers headers = publicHeaders();
  if (token) headers.append({"Authorization", QByteArray("Bearer ") + token->toUtf8()});
  log().debug(QStringLiteral("Request headers: ") + (token ? QStringLiteral("includes auth") : QStringLiteral("NO AUTH")));
  co_return headers;
}

// --- reading an answer -------------------------------------------------------

namespace {

// The failure of a non-2xx answer. With `wholeEnvelope` (getWithMetadata)
// there is no per-status table: anything unreadable is "Request failed".
ApiException failureOfStatus(int status, const std::optional<Json> &decoded, bool wholeEnvelope) {
  std::optional<std::pair<QString, QString>> fromBody;
  try {
    if (decoded && decoded->is_object()) {
      auto it = decoded->find("error");
      if (it != decoded->end() && it->is_object()) {
        fromBody.emplace(optionalText(*it, "code").value_or(QStringLiteral("HTTP_ERROR")),
                         optionalText(*it, "message").value_or(QStringLiteral("Request failed")));
      } else if (!wholeEnvelope && (it == decoded->end() || it->is_null())) {
        fromBody.emplace(QStringLiteral("HTTP_ERROR"), QStringLiteral("Request failed"));
      }
    }
  } catch (const std::exception &) {
    fromBody.reset();  // a code or message that is no text: the status decides
  }
  if (fromBody) return ApiException(fromBody->first, fromBody->second, status);
  if (wholeEnvelope) return ApiException(QStringLiteral("HTTP_ERROR"), QStringLiteral("Request failed"), status);
  switch (status) {
    case 401: return ApiException(QStringLiteral("UNAUTHORIZED"), QStringLiteral("Authentication required"), status);
    case 403: return ApiException(QStringLiteral("FORBIDDEN"), QStringLiteral("Access denied"), status);
    case 404: return ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("Resource not found"), status);
    case 429: return ApiException(QStringLiteral("RATE_LIMIT"), QStringLiteral("Too many requests"), status);
    case 500: return ApiException(QStringLiteral("SERVER_ERROR"), QStringLiteral("Internal server error"), status);
    default: return ApiException(QStringLiteral("HTTP_ERROR"), QStringLiteral("HTTP %1 error").arg(status), status);
  }
}

// "data" (or the envelope) of a decoded answer, or its failure. Values are
// moved out, never copied: a copy of JSON recurses.
Json readDecodedAnswer(int status, std::optional<Json> decoded, BodyRefusal refusal, bool wholeEnvelope) {
  if (status < 200 || status > 299) throw failureOfStatus(status, decoded, wholeEnvelope);
  const auto unreadable = [&](BodyRefusal why) {
    return UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), bodyRefusalMessage(why), status);
  };
  if (!decoded) throw unreadable(refusal);
  Json &envelope = *decoded;
  envelopeData(JsonView::of(envelope), status);  // throws the envelope's failure
  if (wholeEnvelope) return std::move(envelope);
  auto it = envelope.find("data");
  if (it == envelope.end()) return Json(nullptr);
  return std::move(*it);
}

// A request body that can be read once only. Handed to the network layer for
// a POST: when a server drops the connection after taking the request, Qt
// would send it again on a new connection, and it can only do so by
// rewinding the body. This body refuses, so the request fails instead.
class SingleUseBody : public QIODevice {
 public:
  SingleUseBody(QByteArray bytes, QObject *parent) : QIODevice(parent), bytes_(std::move(bytes)) {
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return bytes_.size() - position_ + QIODevice::bytesAvailable(); }
  bool reset() override { return false; }
  bool seek(qint64) override { return false; }

 protected:
  qint64 readData(char *data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>(maxSize, bytes_.size() - position_);
    if (n <= 0) return position_ >= bytes_.size() ? -1 : 0;
    std::memcpy(data, bytes_.constData() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 position_ = 0;
};

// What one exchange with the server gave.
struct ApiTransfer {
  std::optional<int> status;  // none: no HTTP answer
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString errorString;
  QByteArray contentType;
  QByteArray location;
  QByteArray body;
  bool tooLarge = false;  // refused while it arrived; `body` is empty
  bool timedOut = false;
  bool cancelled = false;  // its stop token fired; nothing of the answer is read
};

// How a streamed answer is read: its 2xx body goes to `onChunk` as it
// arrives, and `idle` bounds the wait for the next piece.
struct StreamHooks {
  const std::function<void(QByteArrayView)> *onChunk = nullptr;
  std::optional<std::chrono::milliseconds> idle;
};

// One request and its answer, without following redirects. `singleUse` sends
// the body on a connection of its own and never twice; everything else goes
// through the client's shared `network`.
QCoro::Task<ApiTransfer> transferOnce(QNetworkAccessManager &network, QNetworkRequest networkRequest,
                                      QByteArray method, QByteArray payload, bool hasBody, bool singleUse,
                                      qint64 maxBodyBytes, std::chrono::milliseconds timeout, std::stop_token stop,
                                      const StreamHooks &hooks = {}) {
  const auto later = [](QObject *object) { object->deleteLater(); };
  std::unique_ptr<QNetworkAccessManager, decltype(later)> ownNetwork(nullptr, later);
  QNetworkReply *reply = nullptr;
  if (singleUse) {
    // At most once: a connection of its own (never a kept-alive one the
    // server may just have closed) and a body that cannot be sent twice.
    ownNetwork.reset(new QNetworkAccessManager);
    networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    reply = ownNetwork->sendCustomRequest(networkRequest, method, new SingleUseBody(payload, ownNetwork.get()));
  } else if (hasBody) {
    reply = network.sendCustomRequest(networkRequest, method, payload);
  } else if (method == "GET") {
    reply = network.get(networkRequest);
  } else if (method == "DELETE") {
    reply = network.deleteResource(networkRequest);
  } else {
    reply = network.sendCustomRequest(networkRequest, method);
  }
  std::unique_ptr<QNetworkReply, decltype(later)> owned(reply, later);

  // At most this much waits in the reply between two reads, so no single
  // read copies more.
  reply->setReadBufferSize(kReadChunkBytes);

  // Connections to this transfer's locals live as long as this object.
  QObject watch;
  ApiTransfer result;
  const auto refuseWhenTooLarge = [&result, reply, maxBodyBytes] {
    if (result.tooLarge) return true;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if ((length.isValid() && length.toLongLong() > maxBodyBytes) ||
        qint64(result.body.size()) + reply->bytesAvailable() > maxBodyBytes) {
      result.tooLarge = true;
      result.body = QByteArray();
      reply->abort();  // may resume this coroutine: nothing is touched after it
      return true;
    }
    return false;
  };
  // The body is taken as it arrives, into room reserved from its length:
  // one read of the whole answer at the end would copy megabytes at once.
  qint64 streamed = 0;  // bytes already handed to the stream's consumer
  const auto streams = [reply, &hooks] {
    if (!hooks.onChunk || !*hooks.onChunk) return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
  };
  const auto takeChunk = [&result, reply, refuseWhenTooLarge, &streamed, streams, &hooks, maxBodyBytes] {
    if (refuseWhenTooLarge()) return;
    if (streams()) {
      const QByteArray piece = reply->readAll();
      if (piece.isEmpty()) return;
      streamed += piece.size();
      if (streamed > maxBodyBytes) {
        result.tooLarge = true;
        reply->abort();
        return;
      }
      (*hooks.onChunk)(QByteArrayView(piece));
      return;
    }
    if (result.body.isEmpty()) {
      const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
      if (length > 0) result.body.reserve(length);
    }
    const qint64 available = reply->bytesAvailable();
    if (available <= 0) return;
    const qsizetype at = result.body.size();
    result.body.resize(at + available);
    const qint64 read = reply->read(result.body.data() + at, available);
    result.body.resize(at + std::max<qint64>(read, 0));
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &watch, refuseWhenTooLarge);
  QObject::connect(reply, &QNetworkReply::readyRead, &watch, takeChunk);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &watch, [&result, reply] {
    result.timedOut = true;
    reply->abort();
  });
  deadline.start(std::max(timeout, std::chrono::milliseconds(1)));
  // Restarted by every piece that arrives: a stream that stalls ends.
  QTimer idle;
  if (hooks.idle) {
    idle.setSingleShot(true);
    idle.setInterval(std::max(*hooks.idle, std::chrono::milliseconds(1)));
    QObject::connect(&idle, &QTimer::timeout, &watch, [&result, reply] {
      result.timedOut = true;
      reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &idle, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, qOverload<>(&QTimer::start));
    idle.start();
  }
  // A stop aborts the reply on the next turn of the event loop, never inside
  // the code that asked for the stop (a holder starting its next request).
  QPointer<QNetworkReply> aborted(reply);
  bool *cancelled = &result.cancelled;
  std::stop_callback onStop(stop, [aborted, cancelled] {
    QMetaObject::invokeMethod(
        aborted.data(),
        [aborted, cancelled] {
          if (!aborted || aborted->isFinished() || aborted->error() != QNetworkReply::NoError) return;
          *cancelled = true;
          aborted->abort();
        },
        Qt::QueuedConnection);
  });
  if (!reply->isFinished()) co_await reply;
  deadline.stop();
  idle.stop();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) result.status = status.toInt();
  result.error = reply->error();
  result.errorString = reply->errorString();
  result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  result.location = reply->rawHeader("Location");
  if (!result.tooLarge && !result.timedOut && !result.cancelled) {
    takeChunk();
  } else {
    result.body = QByteArray();
  }
  co_return result;
}

}  // namespace

Json ApiClient::readAnswer(int status, const QByteArray &body, const QByteArray &contentType, bool wholeEnvelope,
                           qint64 maxBodyBytes) {
  BodyRefusal refusal = BodyRefusal::none;
  std::optional<Json> decoded = decodeBody(body, contentType, maxBodyBytes, refusal);
  return readDecodedAnswer(status, std::move(decoded), refusal, wholeEnvelope);
}

namespace {

// A body at least this large is parsed on a worker: about a millisecond of
// parsing; below it the hop to the worker and back costs more than it saves.
constexpr qsizetype kWorkerDecodeBytes = 64 * 1024;

// What a worker hands back from parsing a body.
struct DecodedBody {
  std::optional<Json> json;
  BodyRefusal refusal = BodyRefusal::none;
};

// "data" of a decoded answer handed to `consume`, or the answer's failure.
void consumeDecoded(int status, std::optional<Json> decoded, BodyRefusal refusal, const QUrl &url,
                    const ApiClient::Request &request, const ApiClient::Consumer &consume) {
  log().debug(QStringLiteral("API Response [") + QString::number(status) + QStringLiteral("]: ") +
              url.toString(QUrl::FullyEncoded));
  Json answer;
  try {
    answer = readDecodedAnswer(status, std::move(decoded), refusal, request.wholeEnvelope);
  } catch (const UnreadableAnswerException &e) {
    log().warning(QStringLiteral("Refused the answer to ") + QString::fromLatin1(methodName(request.method)) +
                      QLatin1Char(' ') + url.toString(QUrl::FullyEncoded) + QStringLiteral(": "),
                  e.message());
    throw;
  }
  try {
    consume(answer);
  } catch (...) {
    // The parse function did not accept "data": the answer has the wrong shape.
    throw UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), status);
  }
}

}  // namespace

void ApiClient::handleResponse(int status, const QByteArray *body, const QByteArray &contentType, const QUrl &url,
                               const Request &request, const Consumer &consume) const {
  BodyRefusal refusal = BodyRefusal::tooLarge;
  std::optional<Json> decoded;
  if (body) decoded = decodeBody(*body, contentType, request.maxBodyBytes, refusal);
  consumeDecoded(status, std::move(decoded), refusal, url, request, consume);
}

// --- one request -------------------------------------------------------------

ApiClient::Request ApiClient::mainRequest(Method method, QString endpoint, std::optional<Json> body) {
  Request request;
  request.method = method;
  request.endpoint = std::move(endpoint);
  request.baseUrl = mainBaseUrl();
  request.body = std::move(body);
  request.stop = currentStopToken();
  return request;
}

ApiClient::Request ApiClient::getRequest(QString endpoint, ApiGetOptions options) {
  Request request = mainRequest(Method::get, std::move(endpoint), std::nullopt);
  // Only the main backend's own address gets the session token.
  request.useSessionToken = !options.baseUrl || *options.baseUrl == request.baseUrl;
  if (options.baseUrl) request.baseUrl = std::move(*options.baseUrl);
  request.query = std::move(options.queryParams);
  request.skipAuth = options.skipAuth;
  request.explicitToken = std::move(options.authToken);
  if (options.maxBodyBytes) request.maxBodyBytes = *options.maxBodyBytes;
  return request;
}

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

namespace {

// What came back once the redirects were followed.
struct FinalAnswer {
  int status = 0;
  QByteArray body;
  QByteArray contentType;
  bool tooLarge = false;
  QUrl url;
};

// Sends one request and follows its redirects. Redirects are followed here,
// not by the network layer: a redirect keeps the request's headers (a bearer
// token, an API key), so only one within the same scheme, host and port is
// followed, and only ApiClient::kMaxRedirects of them. A POST goes on a
// connection of its own with a body that cannot be sent twice and carries
// `idempotencyKey`. Throws RequestTimeout, NetworkFailure, OperationCancelled
// and, for a refused redirect, UnreadableAnswerException.
QCoro::Task<FinalAnswer> sendFollowingRedirects(QNetworkAccessManager &network, QUrl url, QByteArray method,
                                                QByteArray payload, bool hasBody, ApiClient::Headers headers,
                                                QByteArray idempotencyKey, qint64 maxBodyBytes,
                                                std::chrono::steady_clock::time_point deadline, std::stop_token stop,
                                                bool *sent, bool logged = true, const StreamHooks &hooks = {}) {
  for (int hop = 0;; ++hop) {
    // The address only: bodies carry ID tokens and codes and are never logged.
    if (logged) log().debug(QString::fromLatin1(method) + QLatin1Char(' ') + url.toString(QUrl::FullyEncoded));
    QNetworkRequest networkRequest(url);
    for (const auto &[name, value] : headers) networkRequest.setRawHeader(name, value);
    // The attempt's deadline is ours; Qt's inactivity timeout stays off.
    networkRequest.setTransferTimeout(0);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A POST, or a write sent once (it then carries a key too).
    const bool post = method == "POST" || !idempotencyKey.isEmpty();
    if (post) networkRequest.setRawHeader("Idempotency-Key", idempotencyKey);

    throwIfStopped(stop);
    *sent = true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    ApiTransfer answer =
        co_await transferOnce(network, networkRequest, method, payload, hasBody, post, maxBodyBytes, left, stop, hooks);
    if (answer.cancelled || stop.stop_requested()) {
      if (logged) log().debug(QString::fromLatin1(method) + QLatin1Char(' ') + url.toString(QUrl::FullyEncoded) +
                  QStringLiteral(": cancelled"));
      throw OperationCancelled();
    }
    if (answer.timedOut) throw RequestTimeout("Request timed out");
    if (!answer.status) throw NetworkFailure(answer.errorString.toStdString(), isNeverDelivered(answer.error));
    const int status = *answer.status;

    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && !answer.location.isEmpty()) {
      const QUrl next = url.resolved(QUrl::fromEncoded(answer.location));
      QString refusal;
      if (next.scheme() != url.scheme() || next.host() != url.host() ||
          next.port(defaultPortOf(url.scheme())) != url.port(defaultPortOf(url.scheme()))) {
        refusal = QStringLiteral("Redirect to another address refused");
      } else if (hop >= ApiClient::kMaxRedirects) {
        refusal = QStringLiteral("Too many redirects");
      }
      if (!refusal.isEmpty()) {
        if (logged) log().warning(QString::fromLatin1(method) + QLatin1Char(' ') + url.toString(QUrl::FullyEncoded) +
                      QStringLiteral(": ") + refusal);
        throw UnreadableAnswerException(QStringLiteral("HTTP_ERROR"), refusal, status);
      }
      // 301, 302 and 303 ask for the new address with GET (the web's rule);
      // 307 and 308 for the same request again.
      if (status <= 303 && method != "GET") {
        method = "GET";
        payload.clear();
        hasBody = false;
      }
      url = next;
      continue;
    }
    FinalAnswer final;
    final.status = status;
    final.body = std::move(answer.body);
    final.contentType = answer.contentType;
    final.tooLarge = answer.tooLarge;
    final.url = url;
    co_return final;
  }
}

}  // namespace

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
  QUrl url = buildUrl(request);
  QByteArray method = methodName(request.method);
  QByteArray payload = request.body ? QByteArray::fromStdString(request.body->dump()) : QByteArray();
  const bool hasBody = request.body.has_value();
  const auto deadline = std::chrono::steady_clock::now() + attemptTimeout_;
  FinalAnswer answer = co_await sendFollowingRedirects(network(), url, method, payload, hasBody, headers,
                                                       request.idempotencyKey, request.maxBodyBytes, deadline,
                                                       request.stop, &sent);
  const int status = answer.status;
  if (request.rawBody && !answer.tooLarge && status >= 200 && status <= 299) {
    // Handed over undecoded (and uncopied): the caller decodes it off the UI thread.
    request.rawBody(answer.body);
  } else if (answer.tooLarge) {
    // Refused while it arrived: what came is not read.
    handleResponse(status, nullptr, answer.contentType, answer.url, request, consume);
  } else if (answer.body.size() >= kWorkerDecodeBytes) {
    // A large answer (a company's daily candles, a batch of them) is parsed
    // on a worker; its "data" is still read on this thread, as any other.
    auto decode = [body = answer.body, contentType = answer.contentType, limit = request.maxBodyBytes] {
      DecodedBody decoded;
      decoded.json = decodeBody(body, contentType, limit, decoded.refusal);
      return decoded;
    };
    const auto start = [&decode] { return runInWorker(std::move(decode)); };
    QCoro::Task<DecodedBody> parsing = startUnder(request.stop, start);  // a stop drops the parse
    DecodedBody decoded = co_await std::move(parsing);
    consumeDecoded(status, std::move(decoded.json), decoded.refusal, answer.url, request, consume);
  } else {
    handleResponse(status, &answer.body, answer.contentType, answer.url, request, consume);
  }
}

QCoro::Task<ApiClient::PlainAnswer> ApiClient::exchange(PlainRequest plain) {
  const std::stop_token stop = currentStopToken();
  QByteArray method = methodName(plain.method);
  const QByteArray key = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  const qint64 limit = plain.maxBodyBytes > 0 ? plain.maxBodyBytes : maxBodyBytes_;
  const auto deadline = std::chrono::steady_clock::now() + plain.timeout;
  const bool hasBody = plain.body.has_value();
  QByteArray payload = plain.body.value_or(QByteArray());
  bool sent = false;
  StreamHooks hooks;
  if (plain.onChunk) hooks.onChunk = &plain.onChunk;
  hooks.idle = plain.idleTimeout;
  FinalAnswer answer = co_await sendFollowingRedirects(network(), plain.url, method, payload, hasBody, plain.headers,
                                                       key, limit, deadline, stop, &sent, plain.logged, hooks);
  if (answer.tooLarge) {
    if (plain.logged) log().warning(QStringLiteral("Refused the answer to ") + QString::fromLatin1(method) + QLatin1Char(' ') +
                      answer.url.toString(QUrl::FullyEncoded) + QStringLiteral(": "),
                  bodyRefusalMessage(BodyRefusal::tooLarge));
    throw UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), bodyRefusalMessage(BodyRefusal::tooLarge), answer.status);
  }
  if (plain.logged) {
    log().debug(QStringLiteral("API Response [") + QString::number(answer.status) + QStringLiteral("]: ") +
                answer.url.toString(QUrl::FullyEncoded));
  }
  PlainAnswer result;
  result.status = answer.status;
  result.body = std::move(answer.body);
  result.contentType = std::move(answer.contentType);
  co_return result;
}

// --- retry rule --------------------------------------------------------------

QCoro::Task<> ApiClient::execute(Request request, Consumer consume) {
  enum class Kind { network, timeout, other };
  if (request.maxBodyBytes <= 0) request.maxBodyBytes = maxBodyBytes_;
  // One key for the call, kept by every attempt: a repeat is the same call.
  const bool writeOnce = request.method == Method::post || request.sendOnce;
  if (writeOnce && request.idempotencyKey.isEmpty())
    request.idempotencyKey = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  for (int retry = 0;; ++retry) {
    bool sent = false;
    Kind kind = Kind::other;
    bool neverDelivered = false;
    std::exception_ptr failure;
    try {
      throwIfStopped(request.stop);
      co_await attempt(request, consume, sent);
      co_return;
    } catch (const OperationCancelled &) {
      throw;  // nobody waits for the answer any more
    } catch (const UnreadableAnswerException &) {
      throw;  // it would read the same way again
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
    const bool mayRepeat = !writeOnce || !sent || (kind == Kind::network && neverDelivered);
    if (retry >= kMaxRetries || !mayRepeat) {
      if (kind == Kind::network) throw ApiException(QStringLiteral("NETWORK_ERROR"), QStringLiteral("No internet connection"));
      if (kind == Kind::timeout) throw ApiException(QStringLiteral("TIMEOUT"), QStringLiteral("Request timed out"));
      std::rethrow_exception(failure);
    }
    co_await sleeper_(std::chrono::seconds(retry + 1));
    throwIfStopped(request.stop);
  }
}

// --- convenience requests ----------------------------------------------------

QCoro::Task<Json> ApiClient::postData(QString endpoint, Json body) {
  Json result;
  auto consume = [&](Json &data) { result = std::move(data); };
  co_await execute(mainRequest(Method::post, std::move(endpoint), std::move(body)), consume);
  co_return result;
}

QCoro::Task<Json> ApiClient::writeOnce(Method method, QString endpoint, std::optional<Json> body) {
  Request request = mainRequest(method, std::move(endpoint), std::move(body));
  request.sendOnce = true;
  QByteArray answer;
  request.rawBody = [&answer](QByteArray &raw) { answer = std::move(raw); };
  const Consumer unused = [](Json &) {};
  co_await execute(std::move(request), unused);
  // Nothing came (204): no data. Otherwise the envelope must say success.
  if (answer.trimmed().isEmpty()) co_return Json();
  Json data = readAnswer(200, answer, "application/json", false, maxBodyBytes_);
  co_return data;
}

QCoro::Task<> ApiClient::deleteResource(QString endpoint) {
  Request request = mainRequest(Method::del, std::move(endpoint), std::nullopt);
  QByteArray body;
  request.rawBody = [&body](QByteArray &answer) { body = std::move(answer); };
  const Consumer unused = [](Json &) {};
  co_await execute(std::move(request), unused);
  // Nothing came (204): done. Otherwise the envelope must say success.
  if (body.trimmed().isEmpty()) co_return;
  (void)readAnswer(200, body, "application/json", false, maxBodyBytes_);
}

QCoro::Task<Json> ApiClient::getWithMetadata(QString endpoint, Json queryParams) {
  Request request = mainRequest(Method::get, std::move(endpoint), std::nullopt);
  request.query = std::move(queryParams);
  request.wholeEnvelope = true;
  Json result;
  auto consume = [&](Json &envelope) { result = std::move(envelope); };
  co_await execute(std::move(request), consume);
  co_return result;
}

QCoro::Task<QByteArray> ApiClient::getBody(QString endpoint, ApiGetOptions options) {
  Request request = getRequest(std::move(endpoint), std::move(options));
  QByteArray result;
  request.rawBody = [&result](QByteArray &body) { result = std::move(body); };
  const Consumer unused = [](Json &) {};
  co_await execute(std::move(request), unused);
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
    co_return std::optional<QString>(realtimeToken_);  // a copy: co_return moves from an lvalue
  }

  const quint64 generation = realtimeGeneration_;
  std::optional<QString> token;
  std::optional<QDateTime> expiry;
  QString failure;
  try {
    auto readToken = [](const Json &d) {
      if (!d.is_object()) throw std::invalid_argument("data is not an object");
      return d;
    };
    const Json data = co_await post(QStringLiteral("/auth/realtime-token"), readToken);
    token = optionalText(data, "token");
    if (token && token->trimmed().isEmpty()) token.reset();  // an empty token is none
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
