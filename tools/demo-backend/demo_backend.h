#pragma once

#include "models/common/json.h"
#include "option_chain_generator.h"

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QTcpSocket;
class QWebSocket;

namespace tarvolo::demo {

using Method = QHttpServerRequest::Method;
using Methods = QHttpServerRequest::Methods;
using StatusCode = QHttpServerResponse::StatusCode;

// Values of a route pattern's placeholders. In a pattern, ":name" matches one
// non-empty path segment and a final "*name" matches the rest of the path,
// slashes included. Values are percent-decoded.
class RouteArgs {
 public:
  QString value(const QString &name) const;
  QString operator[](const QString &name) const { return value(name); }
  bool contains(const QString &name) const;
  void insert(const QString &name, const QString &value) { values_.append({name, value}); }

 private:
  QList<QPair<QString, QString>> values_;
};

// Thrown inside a handler to answer with an error envelope; the backend turns
// it into `DemoBackend::fail(status, code, message, details)`.
class DemoError : public std::runtime_error {
 public:
  DemoError(StatusCode status, QString code, QString message, Json details = nullptr);

  StatusCode status() const { return status_; }
  const QString &code() const { return code_; }
  const QString &message() const { return message_; }
  const Json &details() const { return details_; }

 private:
  StatusCode status_;
  QString code_;
  QString message_;
  Json details_;
};

// A canned answer that replaces whatever the route would answer, for tests of
// failure handling: an unsuccessful envelope, an HTML error page, an empty
// 503, a stall longer than the client's time-out, a dropped connection.
struct ScriptedAnswer {
  QByteArray method;  // "GET", "POST", ...; empty matches every method
  QString path;       // full path without query, e.g. "/api/v2/app/version"
  int status = 200;
  QByteArray contentType = "application/json";
  QByteArray body;
  int delayMs = 0;              // answer only after this long
  bool dropConnection = false;  // close the connection instead of answering
  // The route itself answers, only after delayMs (status and body unused):
  // a slow backend ("hold" in fromJson).
  bool hold = false;
  int times = -1;               // number of requests it answers; -1 until cleared

  static ScriptedAnswer fromJson(const Json &json);  // throws DemoError on bad input
  // {"success": true, "data": [[[...]]]} with `depth` nested lists: a hostile
  // answer for the client's depth limit ("nestedDepth" in fromJson).
  static QByteArray nestedEnvelope(int depth);
};

// What became of a request's answer.
enum class AnswerEnding {
  open,      // not written yet (a held or delayed answer)
  answered,  // written to the client
  aborted,   // never written: the client closed the connection first
  dropped,   // never written: a scripted answer closed the connection
  streamed,  // handed to a stream or a websocket, which are not followed
};

// One request as the backend received it.
struct RecordedRequest {
  std::uint64_t id = 0;  // its number, counted from 1 in the order received
  QByteArray method;  // "GET", ...; a websocket upgrade is recorded as "WEBSOCKET"
  QString path;       // as sent, percent-encoded
  QString query;      // without "?"; empty when none
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  std::optional<QString> userId;  // the session the bearer token belongs to
  int status = 0;                 // the status answered; 0 when not known yet (streams)
  bool scripted = false;          // answered by a ScriptedAnswer
  bool repeat = false;            // a POST whose "Idempotency-Key" was seen before: not run again
  AnswerEnding ending = AnswerEnding::open;  // "ending" in toJson: "open", "answered", "aborted", ...

  QByteArray header(const QByteArray &name) const;  // case-insensitive; empty when absent
  // The body as JSON when it parses, else as text; null when empty.
  Json bodyJson() const;
  Json toJson() const;
};

// How a DemoBackend starts.
struct DemoBackendOptions {
  quint16 port = 0;  // 0 picks a free port
  quint64 seed = 1;  // everything generated derives from it
  QString signInCode = QStringLiteral("123456");
  QString appVersion;                  // version offered by "/app/version"; empty: this build's
  bool installRegisteredRoutes = true; // run every TARVOLO_DEMO_ROUTES installer in start()
  bool logRequests = false;            // one line per request on stderr (method, path, status)
  // The size of "/options/chains/:ticker" (12 expirations x 80 strikes when empty).
  std::optional<ChainProfile> chainProfile;
};

// The loopback stand-in for the main, analysis and realtime backends. All three
// base addresses point at this one server: the main backend lives under
// "/api/v2", the analysis and realtime REST calls under "/api", the realtime
// websockets at "/api/ws/...". Route files under routes/ add the endpoints
// (see route_registry.h); the server only ever binds 127.0.0.1.
//
// Test hooks, outside the backends' paths (never recorded themselves):
//   GET    /__demo/requests  every request received, oldest first (envelope, data = list)
//   DELETE /__demo/requests  forgets them
//   POST   /__demo/script    adds a ScriptedAnswer (members as in ScriptedAnswer::fromJson)
//   DELETE /__demo/script    removes every scripted answer
//   POST   /__demo/tokens    {"userId": id} -> {"token": session token for that user}
//   GET    /__demo/routes    the installed routes, "METHOD /path" each
//   GET    /__demo/info      {"baseUrl", "seed", "signInCode"}
//
// A POST with an "Idempotency-Key" header that the backend has seen before is
// a repeat of the same call: it is not run again, and gets the first answer
// once more (409 "DUPLICATE_REQUEST" when the first got none, say a dropped
// connection). The last kMaxIdempotencyKeys keys are remembered.
class DemoBackend : public QObject {
  Q_OBJECT
 public:
  using Options = DemoBackendOptions;

  using Handler = std::function<QHttpServerResponse(const QHttpServerRequest &, const RouteArgs &)>;
  // Answers through the responder, at once or later (a streamed body); see streamChunks.
  using StreamHandler =
      std::function<void(const QHttpServerRequest &, const RouteArgs &, QHttpServerResponder &&)>;
  // Receives an open websocket; the backend owns it and deletes it once disconnected.
  using SocketHandler = std::function<void(QWebSocket *, const RouteArgs &)>;

  static constexpr const char kMainPrefix[] = "/api/v2";
  static constexpr const char kAnalysisPrefix[] = "/api";
  static constexpr const char kRealtimePrefix[] = "/api";
  // The AI backend (pattern search, chat): its paths follow this prefix.
  static constexpr const char kAiPrefix[] = "/ai-backend";
  static constexpr std::size_t kMaxRecordedRequests = 10000;
  static constexpr std::size_t kMaxIdempotencyKeys = 1000;

  explicit DemoBackend(Options options = {}, QObject *parent = nullptr);
  ~DemoBackend() override;

  // Installs the routes (once) and listens on 127.0.0.1. False when the port
  // cannot be bound.
  bool start();
  bool isListening() const { return port_ != 0; }
  quint16 port() const { return port_; }
  QString baseUrl() const;  // "http://127.0.0.1:PORT"
  const Options &options() const { return options_; }
  quint64 seed() const { return options_.seed; }
  const QString &signInCode() const { return options_.signInCode; }
  QString appVersion() const;

  // A generator seeded from the backend's seed and `purpose`: the same seed and
  // purpose give the same sequence whatever else was generated before.
  std::mt19937_64 random(std::string_view purpose) const;

  // Routes. `handler` takes (request, args) or just (request) and returns the
  // response. Registering a method and pattern twice throws std::logic_error.
  template <class F>
  void route(const QString &path, Methods methods, F &&handler) {
    addRoute(QString::fromLatin1(kMainPrefix) + path, methods, adapt(std::forward<F>(handler)));
  }
  template <class F>
  void analysisRoute(const QString &path, Methods methods, F &&handler) {
    addRoute(QString::fromLatin1(kAnalysisPrefix) + path, methods, adapt(std::forward<F>(handler)));
  }
  template <class F>
  void realtimeRoute(const QString &path, Methods methods, F &&handler) {
    addRoute(QString::fromLatin1(kRealtimePrefix) + path, methods, adapt(std::forward<F>(handler)));
  }
  // A route at an exact path of its own (other services' bases, downloads).
  template <class F>
  void rawRoute(const QString &fullPath, Methods methods, F &&handler) {
    addRoute(fullPath, methods, adapt(std::forward<F>(handler)));
  }
  void streamRoute(const QString &fullPath, Methods methods, StreamHandler handler);
  void websocket(const QString &fullPath, SocketHandler handler);
  QStringList routeList() const;

  // Sessions: opaque bearer tokens mapped to user ids.
  QString issueToken(const QString &userId);
  void revokeToken(const QString &token);
  std::optional<QString> userIdForToken(const QString &token) const;
  // The user of the request's "Authorization: Bearer <token>" header, if the token is known.
  std::optional<QString> userIdForRequest(const QHttpServerRequest &request) const;
  // The same, or throws the 401 error answer (see unauthorized()).
  QString requireUser(const QHttpServerRequest &request) const;

  // Request helpers.
  static QByteArray header(const QHttpServerRequest &request, const QByteArray &name);
  // The body as JSON; null when empty; throws a 400 DemoError when it is no JSON.
  static Json body(const QHttpServerRequest &request);

  // Responses. The envelope is {"success": true, "data": ...} or
  // {"success": false, "error": {"code", "message", "details"}}.
  static QHttpServerResponse ok(const Json &data);
  // With more top-level members after "data" (e.g. "pagination").
  static QHttpServerResponse ok(const Json &data, const Json &extraMembers);
  static QHttpServerResponse fail(StatusCode status, const QString &code, const QString &message,
                                  const Json &details = nullptr);
  static QHttpServerResponse unauthorized();
  static QHttpServerResponse json(const Json &value, StatusCode status = StatusCode::Ok);  // no envelope
  static QHttpServerResponse raw(const QByteArray &body, const QByteArray &contentType,
                                 StatusCode status = StatusCode::Ok);
  // Sends `chunks` as a chunked body, one every `intervalMs`; stops quietly
  // when the client goes away.
  static void streamChunks(QHttpServerResponder &&responder, QList<QByteArray> chunks, int intervalMs,
                           const QByteArray &contentType = "text/plain; charset=utf-8",
                           StatusCode status = StatusCode::Ok);

  // Scripted answers; the newest matching one wins.
  void script(ScriptedAnswer answer);
  void clearScripts();

  // Holds every route's answer for `ms` before it is written (tests of
  // requests left or stopped in flight); 0 answers at once again. A client
  // that closes its connection meanwhile leaves its request "aborted".
  void setAnswerDelay(int ms) { answerDelayMs_ = std::max(0, ms); }
  int answerDelay() const { return answerDelayMs_; }

  // The request log (bounded to kMaxRecordedRequests, oldest dropped first).
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requestsTo(const QString &path) const;
  void clearRequests();

  // Per-backend state of a route file, created on first use (from the backend
  // when T is constructible from DemoBackend &, else by default).
  template <class T>
  T &state() {
    auto &slot = states_[std::type_index(typeid(T))];
    if (!slot) {
      if constexpr (std::is_constructible_v<T, DemoBackend &>) {
        slot = std::make_shared<T>(*this);
      } else {
        slot = std::make_shared<T>();
      }
    }
    return *static_cast<T *>(slot.get());
  }

 Q_SIGNALS:
  void requestReceived(const QString &method, const QString &path);

 private:
  struct Segment {
    enum Kind { Literal, Param, Rest } kind = Literal;
    QString text;
  };
  struct Route {
    QString pattern;
    std::vector<Segment> segments;
    Methods methods;
    Handler handler;
    StreamHandler streamHandler;
  };
  struct SocketRoute {
    QString pattern;
    std::vector<Segment> segments;
    SocketHandler handler;
  };

  template <class F>
  static Handler adapt(F &&f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_invocable_r_v<QHttpServerResponse, Fn &, const QHttpServerRequest &,
                                        const RouteArgs &>) {
      return Handler(std::forward<F>(f));
    } else {
      static_assert(std::is_invocable_r_v<QHttpServerResponse, Fn &, const QHttpServerRequest &>,
                    "a route handler takes (const QHttpServerRequest &[, const RouteArgs &]) "
                    "and returns QHttpServerResponse");
      return [fn = Fn(std::forward<F>(f))](const QHttpServerRequest &request, const RouteArgs &) mutable {
        return fn(request);
      };
    }
  }

  void addRoute(const QString &fullPath, Methods methods, Handler handler);
  void addRouteEntry(Route route);
  static std::vector<Segment> parsePattern(const QString &pattern);
  static bool matches(const std::vector<Segment> &segments, const QStringList &pathSegments, RouteArgs *args);
  static bool morePrecise(const std::vector<Segment> &a, const std::vector<Segment> &b);

  void dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder);
  bool handleControl(const QHttpServerRequest &request, QHttpServerResponder &responder);
  QHttpServerResponse invoke(const Route &route, const QHttpServerRequest &request, const RouteArgs &args);
  std::optional<ScriptedAnswer> takeScript(const QByteArray &method, const QString &path);
  void answerScripted(std::uint64_t id, const ScriptedAnswer &answer, QHttpServerResponder &&responder);
  // Runs `act` (which writes or drops the answer) after `delayMs` and logs
  // the ending it gives, or "aborted" when the connection ends first.
  void settleLater(std::uint64_t id, int delayMs, QTcpSocket *socket, std::function<AnswerEnding()> act);
  void acceptWebSockets();
  // Logs the request; its number.
  std::uint64_t record(RecordedRequest request);
  void setEnding(std::uint64_t id, AnswerEnding ending);
  // Writes `response` after `delayMs` and logs how request `id` ended:
  // answered, or aborted when the client closed the connection first.
  void answerLater(std::uint64_t id, int delayMs, QHttpServerResponse response, QHttpServerResponder &&responder);
  void logLine(const QByteArray &method, const QString &path, int status) const;
  // The first answer to a POST's "Idempotency-Key"; no answer kept for a
  // dropped, streamed or delayed one.
  struct KeptAnswer {
    bool answered = false;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
  };
  void keepAnswer(const QByteArray &key, KeptAnswer answer);

  Options options_;
  std::unique_ptr<QHttpServer> server_;
  quint16 port_ = 0;
  bool routesInstalled_ = false;
  std::vector<Route> routes_;
  std::vector<SocketRoute> socketRoutes_;
  QHash<QString, QString> tokens_;  // token -> user id
  std::mt19937_64 tokenRandom_;
  std::vector<ScriptedAnswer> scripts_;
  std::deque<RecordedRequest> requests_;
  std::uint64_t lastRequestId_ = 0;
  int answerDelayMs_ = 0;
  QHash<QByteArray, KeptAnswer> keptAnswers_;
  std::deque<QByteArray> keptOrder_;  // oldest key first
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
  QList<QPointer<QWebSocket>> sockets_;
};

}  // namespace tarvolo::demo
