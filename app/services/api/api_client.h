#pragma once

#include "models/common/json.h"
#include "services/api/api_exception.h"
#include "services/api/json_depth.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

class QNetworkAccessManager;

namespace tarvolo {

class SecureStorageTokenStorage;

// Named arguments of ApiClient::get.
struct ApiGetOptions {
  // Bearer token to send instead of the session token (an empty one is none).
  std::optional<QString> authToken;
  // Base address to use instead of the main backend's (the realtime backend's
  // REST calls). A request to another base never carries the session token.
  std::optional<QString> baseUrl;
  // Replaces the address's query, in the object's order; each value as text
  // (numbers in decimal, null as "null").
  std::optional<Json> queryParams;
  // Public fetch: no token is read and no "Authorization" header is sent.
  bool skipAuth = false;
  // Largest answer body accepted, in bytes; the client's default
  // (kDefaultMaxBodyBytes) when not given.
  std::optional<qint64> maxBodyBytes;
};

// The one HTTP client of the main backend. Adds the standard headers and the
// bearer token, bounds each attempt by a deadline, retries transient failures,
// unwraps the {success, data, error} envelope and hands "data" to the
// caller's parse function. Every failure is an ApiException.
//
// Retry rule: at most four attempts with waits of 1, 2 and 3 seconds. Never
// retried: a 4xx answer, an answer that cannot be read (UnreadableAnswerException)
// and a refused redirect. A POST is repeated only when it cannot have reached
// the server (connection refused, host not found, or failed before sending);
// after a time-out, a 5xx or a failure envelope it fails at once.
//
// Hostile answers: a body larger than the call's limit is refused while it
// arrives, JSON nested deeper than kMaxJsonDepth is refused before it is
// parsed, and a redirect chain stops after kMaxRedirects hops within the same
// origin. A POST travels on a connection of its own with a body that cannot
// be sent twice, so a dropped connection is never answered by the network
// layer sending it again, and carries an "Idempotency-Key" header.
//
// Cancellation: a request takes the stop token of the StopScope in force
// when the call is made (a holder's load lane opens one). When it fires, the
// reply in flight is aborted (the server sees the connection close), no
// further attempt is made, and the call fails with OperationCancelled.
class ApiClient : public QObject {
  Q_OBJECT
 public:
  using Headers = QList<QPair<QByteArray, QByteArray>>;
  using Clock = std::function<QDateTime()>;
  // Waits between attempts; the client asks for (retry count + 1) seconds.
  using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  // Gets "data" (or the whole envelope) of a successful answer; may take it.
  using Consumer = std::function<void(Json &)>;

  enum class Method { get, post, put, del };

  // The largest answer of the backend is the 5,000-company list, several
  // megabytes; the default leaves room for it to grow a few times over.
  static constexpr qint64 kDefaultMaxBodyBytes = 64LL * 1024 * 1024;
  // Deeper answers are refused (see json_depth.h).
  static constexpr int kMaxJsonDepth = tarvolo::kMaxJsonDepth;
  static constexpr int kMaxRedirects = 5;

  static ApiClient &instance();

  // AppConfig::apiBase() + "/api/v2".
  static QString mainBaseUrl();

  // Percent-encodes an outside value (id, ticker, key) as exactly one path
  // segment: every character but the unreserved ones is encoded, so "/", "?",
  // "#" and "%" can never change the address. An empty value, "." and ".."
  // cannot be one segment and are refused with std::invalid_argument.
  static QString pathSegment(const QString &value);

  template <typename Parse>
  auto get(QString endpoint, Parse parse, ApiGetOptions options = {}) {
    return send(getRequest(std::move(endpoint), std::move(options)), std::move(parse));
  }

  template <typename Parse>
  auto post(QString endpoint, Parse parse, std::optional<Json> body = std::nullopt) {
    return send(mainRequest(Method::post, std::move(endpoint), std::move(body)), std::move(parse));
  }

  template <typename Parse>
  auto put(QString endpoint, Parse parse, std::optional<Json> body = std::nullopt) {
    return send(mainRequest(Method::put, std::move(endpoint), std::move(body)), std::move(parse));
  }

  // The DELETE request ("delete" is reserved in C++).
  template <typename Parse>
  auto del(QString endpoint, Parse parse) {
    return send(mainRequest(Method::del, std::move(endpoint), std::nullopt), std::move(parse));
  }

  // A DELETE that needs nothing back: a 2xx answer without a body (204) or
  // a success envelope with any "data" (an object, null or none) succeeds; a
  // failure envelope or status fails as for every call.
  QCoro::Task<> deleteResource(QString endpoint);

  // A write (POST, PUT or DELETE) under the POST rule: repeated only when it
  // cannot have reached the server, with an "Idempotency-Key". The result is
  // "data" unchanged, whatever it holds (null when there is none or the
  // answer is empty, as a 204 is).
  QCoro::Task<Json> writeOnce(Method method, QString endpoint, std::optional<Json> body = std::nullopt);

  // A POST whose result is the "data" value unchanged.
  QCoro::Task<Json> postData(QString endpoint, Json body);

  // A GET whose result is the whole envelope (with "metadata", "pagination" ...).
  QCoro::Task<Json> getWithMetadata(QString endpoint, Json queryParams = Json::object());

  // A GET whose 2xx answer is handed back as the body's bytes, envelope and
  // all, undecoded: for large answers that a worker decodes off the UI thread
  // (the caller checks the envelope). Headers, retries and the failures of
  // non-2xx answers are those of get.
  QCoro::Task<QByteArray> getBody(QString endpoint, ApiGetOptions options = {});

  // The short-lived realtime token, fetched from "/auth/realtime-token" and
  // cached until 30 seconds before its expiry. Never fails: no value instead.
  QCoro::Task<std::optional<QString>> getRealtimeToken();
  // Drops the cached realtime token (sign-out, session change).
  void clearRealtimeToken();

  // The stored session token, or nothing (an empty one is nothing). Never fails.
  QCoro::Task<std::optional<QString>> getAuthToken();
  QCoro::Task<bool> isAuthenticated();

  // The standard headers in their order, with the bearer token when one is
  // given or stored (`buildHeaders`), or without any token (`publicHeaders`).
  QCoro::Task<Headers> buildHeaders(std::optional<QString> explicitToken = std::nullopt,
                                    bool useSessionToken = true);
  static Headers publicHeaders();

  // Reads one answer as every call does: for a 2xx status the envelope's
  // "data" (or, with `wholeEnvelope`, the envelope), otherwise the failure the
  // status and body give. Throws ApiException (UnreadableAnswerException for
  // a 2xx body that cannot be read, including one over `maxBodyBytes` or
  // nested deeper than kMaxJsonDepth).
  static Json readAnswer(int status, const QByteArray &body, const QByteArray &contentType, bool wholeEnvelope,
                         qint64 maxBodyBytes = kDefaultMaxBodyBytes);

  // Test hooks: the clock of the realtime token, the wait between attempts
  // and the deadline of one attempt. resetForTesting restores the defaults
  // and empties the realtime token cache.
  void setClock(Clock clock);
  void setSleeper(Sleeper sleeper);
  void setAttemptTimeout(std::chrono::milliseconds timeout);
  // The body limit of calls that set none.
  void setMaxBodyBytes(qint64 bytes);
  void resetForTesting();
  // Bumped by every test reset: the services' answer caches key on it, so a
  // test never reads an answer another test was given.
  quint64 answerGeneration() const { return answerGeneration_; }

  struct Request {
    Method method = Method::get;
    QString endpoint;
    QString baseUrl;
    std::optional<Json> query;
    std::optional<Json> body;
    bool skipAuth = false;
    bool useSessionToken = true;
    std::optional<QString> explicitToken;
    bool wholeEnvelope = false;
    qint64 maxBodyBytes = 0;  // 0: the client's limit
    // Sent with a POST; made once per call when empty.
    QByteArray idempotencyKey;
    // A PUT or DELETE under the POST rule (sent once with a key of its own).
    bool sendOnce = false;
    // When set, a 2xx body is handed here as it came, undecoded (the
    // envelope is the caller's to read); other answers fail as usual.
    std::function<void(QByteArray &)> rawBody;
    // Aborts the request (and its retries) when triggered; the call then
    // fails with OperationCancelled. Taken from the current StopScope when
    // the request is built.
    std::stop_token stop;
  };

  // Runs one request under the retry rule; `consume` gets "data" (or the whole
  // envelope) of the successful answer and may throw to reject it.
  QCoro::Task<> execute(Request request, Consumer consume);

  // A request to a backend without the main backend's envelope and session
  // (the analysis backend): the caller's address and headers, and the
  // client's transport rules: the deadline, the body limit (refused while it
  // arrives), redirects followed by the client within the same origin only, a
  // POST sent once on a connection of its own with an "Idempotency-Key", and
  // the caller's stop. No retry. Any HTTP answer is handed back; a network
  // failure throws NetworkFailure, a time-out RequestTimeout, a refused
  // redirect or body UnreadableAnswerException, a stop OperationCancelled.
  struct PlainRequest {
    Method method = Method::get;
    QUrl url;
    Headers headers;
    std::optional<QByteArray> body;
    std::chrono::milliseconds timeout{30'000};
    qint64 maxBodyBytes = 0;  // 0: the client's limit
    // Whether the client's request and answer lines are written.
    bool logged = true;
    // A streamed answer: when set, the body of a 2xx answer is handed here
    // piece by piece as it arrives and not kept in the answer's `body`; the
    // body limit still counts every piece. Other answers keep their body.
    std::function<void(QByteArrayView)> onChunk;
    // When set, the exchange also times out (RequestTimeout) once nothing
    // arrived for this long; `timeout` stays the bound of the whole exchange.
    std::optional<std::chrono::milliseconds> idleTimeout;
  };
  struct PlainAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
  };
  QCoro::Task<PlainAnswer> exchange(PlainRequest request);

 private:
  ApiClient();
  ~ApiClient() override;

  // The one send path under get, post, put and del: runs the request and
  // hands "data" to `parse`.
  template <typename Parse>
  auto send(Request request, Parse parse) -> QCoro::Task<std::invoke_result_t<Parse &, const Json &>> {
    std::optional<std::invoke_result_t<Parse &, const Json &>> result;
    auto consume = [&](Json &data) { result.emplace(parse(std::as_const(data))); };
    co_await execute(std::move(request), consume);
    co_return std::move(*result);
  }
  static Request mainRequest(Method method, QString endpoint, std::optional<Json> body);
  // A GET shaped by its options (base, query, token, body limit).
  static Request getRequest(QString endpoint, ApiGetOptions options);

  QCoro::Task<> attempt(const Request &request, const Consumer &consume, bool &sent);
  QUrl buildUrl(const Request &request) const;
  // `body` null: the body was refused as too large while it arrived.
  void handleResponse(int status, const QByteArray *body, const QByteArray &contentType, const QUrl &url,
                      const Request &request, const Consumer &consume) const;
  QNetworkAccessManager &network();
  static QCoro::Task<> defaultSleep(std::chrono::milliseconds duration);

  SecureStorageTokenStorage &tokenStorage_;
  std::unique_ptr<QNetworkAccessManager> network_;
  Clock clock_;
  Sleeper sleeper_;
  std::chrono::milliseconds attemptTimeout_;
  qint64 maxBodyBytes_ = kDefaultMaxBodyBytes;

  std::optional<QString> realtimeToken_;
  std::optional<QDateTime> realtimeExpiry_;
  QByteArray realtimeSessionHash_;  // hash of the session token the realtime token was fetched under
  quint64 realtimeGeneration_ = 0;
  quint64 answerGeneration_ = 0;
};

}  // namespace tarvolo
