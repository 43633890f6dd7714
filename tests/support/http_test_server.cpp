/*
 * Answers HTTP requests on a loopback port from routes the test installs, and records what
 * arrived. No route is registered with QHttpServer itself, so the missing handler set in the
 * constructor receives the traffic: it records the request, announces it, looks for a route and
 * then answers, stalls or drops the connection. Route lookup and requestsTo() share matches(), so
 * a pattern means the same in both. Call start() before using baseUrl(), and keep an event loop
 * running, since requests are handled from it.
 */
#include "support/http_test_server.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace tarvolo::testing {

// --- RecordedRequest ---------------------------------------------------------

bool RecordedRequest::hasHeader(const QByteArray &name) const {
  for (const auto &h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The first match wins when a name occurs more than once. A missing header and one with an empty
// value both come back empty; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const {
  for (const auto &h : headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

QList<QByteArray> RecordedRequest::headerNames() const {
  QList<QByteArray> names;
  for (const auto &h : headers) names.append(h.first);
  return names;
}

Json RecordedRequest::json() const { return Json::parse(body.toStdString()); }

// A missing key and an empty value both give an empty string. Percent escapes are decoded but a
// plus sign is not a space here: "a%20b" gives "a b", while "a+b" stays as it is.
QString RecordedRequest::queryValue(const QString &key) const {
  return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

// --- CannedResponse ----------------------------------------------------------

CannedResponse CannedResponse::json(int status, const Json &body) {
  CannedResponse r;
  r.status = status;
  r.body = QByteArray::fromStdString(body.dump());
  return r;
}

CannedResponse CannedResponse::text(int status, QByteArray body, QByteArray contentType) {
  CannedResponse r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

// The default type is cleared because the server writes Content-Type only when it is non-empty. A
// Content-Length of 0 is still sent.
CannedResponse CannedResponse::empty(int status) {
  CannedResponse r;
  r.status = status;
  r.contentType.clear();
  return r;
}

CannedResponse CannedResponse::envelope(const Json &data) {
  Json body = Json::object();
  body["success"] = true;
  body["data"] = data;
  return json(200, body);
}

CannedResponse CannedResponse::failure(int status, const QString &code, const QString &message) {
  Json error = Json::object();
  error["code"] = code.toStdString();
  error["message"] = message.toStdString();
  Json body = Json::object();
  body["success"] = false;
  body["error"] = error;
  return json(status, body);
}

// The other members keep their defaults but are not sent, as the flag is tested before anything is
// written. Stalling also takes precedence over closeConnection.
CannedResponse CannedResponse::stalled() {
  CannedResponse r;
  r.stall = true;
  return r;
}

CannedResponse CannedResponse::dropped() {
  CannedResponse r;
  r.closeConnection = true;
  return r;
}

// --- HttpTestServer ----------------------------------------------------------

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent), server_(std::make_unique<QHttpServer>()) {
  server_->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    RecordedRequest recorded;
    switch (request.method()) {
      case QHttpServerRequest::Method::Get: recorded.method = "GET"; break;
      case QHttpServerRequest::Method::Post: recorded.method = "POST"; break;
      case QHttpServerRequest::Method::Put: recorded.method = "PUT"; break;
      case QHttpServerRequest::Method::Delete: recorded.method = "DELETE"; break;
      case QHttpServerRequest::Method::Patch: recorded.method = "PATCH"; break;
      case QHttpServerRequest::Method::Head: recorded.method = "HEAD"; break;
      case QHttpServerRequest::Method::Options: recorded.method = "OPTIONS"; break;
      // Methods outside this list share one name, so a route for them has to be registered under
      // "OTHER".
      default: recorded.method = "OTHER"; break;
    }
    recorded.url = request.url();
    // Both forms are kept because decoding turns an escaped slash into a separator, after which
    // "a%2Fb" and "a/b" look alike.
    recorded.path = request.url().path(QUrl::FullyDecoded);
    recorded.encodedPath = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.url().query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Recorded before the route lookup, so stalled, dropped and unrouted requests count too. The
    // signal therefore means that a request arrived, not that it was answered.
    requests_.append(recorded);
    Q_EMIT requestReceived();

    CannedResponse response =
        CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No test route for ") + recorded.path);
    // Newest first, so a test can override a route by registering it again. For the same reason a
    // broad "*" pattern added last hides the exact routes before it.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
      if (it->method == recorded.method && matches(it->pattern, recorded)) {
        // The handler runs from inside routes_, so it must not add or clear routes.
        response = it->handler(recorded);
        break;
      }
    }
    if (response.stall) return;  // never answered; the client gives up
    if (response.closeConnection) {
      // Drop the server's connections (this one among them) with no answer.
      for (QTcpServer *tcp : server_->servers()) {
        // Accepted sockets are children of their QTcpServer, which is how they are found. abort()
        // closes at once and discards unsent data, so the client sees a lost connection.
        for (QTcpSocket *socket : tcp->findChildren<QTcpSocket *>()) socket->abort();
      }
      return;
    }
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    if (!response.contentType.isEmpty()) responder.writeHeader("Content-Type", response.contentType);
    for (const auto &h : response.headers) responder.writeHeader(h.first, h.second);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
  });
}

HttpTestServer::~HttpTestServer() = default;

bool HttpTestServer::start() {
  // Port 0 lets the system pick a free port. A failed listen() yields 0, which is what the return
  // value tests.
  port_ = server_->listen(QHostAddress::LocalHost, 0);
  return port_ != 0;
}

QString HttpTestServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void HttpTestServer::on(const QByteArray &method, const QString &path, CannedResponse response) {
  routes_.push_back({method, path, [response](const RecordedRequest &) { return response; }});
}

// With the answers 503 and 200, the first request takes 503 off the list and later ones keep
// getting 200, because the last entry is read without being removed. An empty list answers with a
// bare 500.
void HttpTestServer::onSequence(const QByteArray &method, const QString &path, QList<CannedResponse> responses) {
  // Shared ownership lets the copyable handler advance the list, and copies of the handler share
  // one position in it.
  auto queue = std::make_shared<QList<CannedResponse>>(std::move(responses));
  routes_.push_back({method, path, [queue](const RecordedRequest &) {
                       if (queue->isEmpty()) return CannedResponse::empty(500);
                       if (queue->size() == 1) return queue->first();
                       return queue->takeFirst();
                     }});
}

void HttpTestServer::onRequest(const QByteArray &method, const QString &path, Handler handler) {
  routes_.push_back({method, path, std::move(handler)});
}

void HttpTestServer::clearRoutes() { routes_.clear(); }

QList<RecordedRequest> HttpTestServer::requestsTo(const QByteArray &method, const QString &path) const {
  QList<RecordedRequest> found;
  for (const auto &r : requests_)
    if (r.method == method && matches(path, r)) found.append(r);
  return found;
}

bool HttpTestServer::matches(const QString &pattern, const RecordedRequest &request) {
  if (pattern.endsWith(QLatin1Char('*'))) {
    const QString prefix = pattern.chopped(1);
    return request.path.startsWith(prefix) || request.encodedPath.startsWith(prefix);
  }
  return request.path == pattern || request.encodedPath == pattern;
}

// Counts what has been recorded since the last clearRequests(), so earlier requests can satisfy
// the wait at once.
bool HttpTestServer::waitForRequests(int n, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (requests_.size() < n && timer.elapsed() < timeoutMs) {
    QEventLoop loop;
    // Wakes the loop every 10 ms so the deadline is checked even when nothing arrives. The local
    // loop is the context of both connections, so they end with it.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    connect(this, &HttpTestServer::requestReceived, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return requests_.size() >= n;
}

// Binds a free port to learn its number, then releases it. Nothing reserves the port afterwards,
// so use the address promptly.
QString HttpTestServer::closedPortUrl() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}  // namespace tarvolo::testing
