#pragma once

#include "models/common/json.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QHttpServer;

namespace tarvolo::testing {

// One request as the server received it, headers in arrival order.
struct RecordedRequest {
  QByteArray method;                              // "GET", "POST", ...
  QString path;                                   // decoded path, "/api/v2/users/a/b"
  QString encodedPath;                            // as sent, "/api/v2/users/a%2Fb"
  QString query;                                  // encoded query without "?", "" when none
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;   // in the order sent
  QByteArray body;

  bool hasHeader(const QByteArray &name) const;   // case-insensitive
  QByteArray header(const QByteArray &name) const;
  QList<QByteArray> headerNames() const;
  Json json() const;                              // the body as JSON (throws when it is none)
  QString queryValue(const QString &key) const;   // decoded
};

// A canned answer. `stall` never answers (the client's deadline decides);
// `closeConnection` drops the server's open connections without an answer.
struct CannedResponse {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  QList<QPair<QByteArray, QByteArray>> headers;
  bool stall = false;
  bool closeConnection = false;

  static CannedResponse json(int status, const Json &body);
  static CannedResponse text(int status, QByteArray body, QByteArray contentType = "text/plain");
  static CannedResponse empty(int status);
  // {"success": true, "data": data}
  static CannedResponse envelope(const Json &data);
  // {"success": false, "error": {"code": code, "message": message}}
  static CannedResponse failure(int status, const QString &code, const QString &message);
  static CannedResponse stalled();
  static CannedResponse dropped();
};

// A real HTTP server on 127.0.0.1 with a random port for service tests.
// Routes match a method and a path: the decoded or the encoded path, or a
// prefix when the pattern ends in "*" ("/api/v2/users/*"). A route answers
// with a fixed response, a sequence (the last one repeats) or a handler.
// Unrouted requests get 404 {"success": false, "error": {"code": "NOT_FOUND"}}.
// Every request is recorded in arrival order.
class HttpTestServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<CannedResponse(const RecordedRequest &)>;

  explicit HttpTestServer(QObject *parent = nullptr);
  ~HttpTestServer() override;

  // Listens on 127.0.0.1, port 0. Returns false when it cannot.
  bool start();
  quint16 port() const { return port_; }
  // "http://127.0.0.1:<port>"
  QString baseUrl() const;

  void on(const QByteArray &method, const QString &path, CannedResponse response);
  void onSequence(const QByteArray &method, const QString &path, QList<CannedResponse> responses);
  void onRequest(const QByteArray &method, const QString &path, Handler handler);
  void clearRoutes();

  QList<RecordedRequest> requests() const { return requests_; }
  QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const;
  int count(const QByteArray &method, const QString &path) const { return int(requestsTo(method, path).size()); }
  void clearRequests() { requests_.clear(); }

  // Spins the event loop until `n` requests have arrived or `timeoutMs` passed.
  bool waitForRequests(int n, int timeoutMs = 5000);

  // An address on 127.0.0.1 where nothing listens (connection refused).
  static QString closedPortUrl();

 Q_SIGNALS:
  void requestReceived();

 private:
  struct Route {
    QByteArray method;
    QString pattern;
    Handler handler;
  };
  static bool matches(const QString &pattern, const RecordedRequest &request);

  std::unique_ptr<QHttpServer> server_;
  quint16 port_ = 0;
  std::vector<Route> routes_;
  QList<RecordedRequest> requests_;
};

}  // namespace tarvolo::testing
