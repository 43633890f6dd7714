// The realtime backend's derivatives dashboard: "/derivatives/snapshot",
// "/derivatives/history" ("interval" "5s", "limit" up to 600),
// "/derivatives/metadata" and the "/ws/derivatives" websocket, which sends a
// generated snapshot a second. Every call needs a realtime token: REST as
// "Authorization: Bearer <token>", the websocket in the same header or as the
// "token" query parameter (percent-encoded); a bad token closes the socket
// with 1008. A socket opened with "malformed=1" gets one frame that is not a
// snapshot before the first real one (the client's tests).
#include "demo_backend.h"
#include "generators/derivatives_generator.h"
#include "route_registry.h"
#include "routes/realtime_tokens.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace tarvolo::demo {

namespace {

constexpr std::uint64_t kDerivativesSeed = 17;

// The sockets and the timer that feeds them.
class DerivativesStreams {
 public:
  explicit DerivativesStreams(DemoBackend &backend) {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, &backend, [this] { send(); });
  }
  void add(QWebSocket *socket) {
    sockets_.append(socket);
    if (!timer_.isActive()) timer_.start();
  }
  void send() {
    sockets_.removeAll(QPointer<QWebSocket>());
    const QString frame =
        QString::fromStdString(derivativesSnapshotAt(QDateTime::currentMSecsSinceEpoch(), kDerivativesSeed).dump());
    for (const QPointer<QWebSocket> &socket : sockets_)
      if (socket) socket->sendTextMessage(frame);
  }

 private:
  QTimer timer_;
  QList<QPointer<QWebSocket>> sockets_;
};

}  // namespace

TARVOLO_DEMO_ROUTES(derivatives) {
  backend.realtimeRoute(QStringLiteral("/derivatives/snapshot"), Method::Get, [&backend](const QHttpServerRequest &request) {
    requireRealtimeToken(backend, request);
    return DemoBackend::ok(derivativesSnapshotAt(QDateTime::currentMSecsSinceEpoch(), kDerivativesSeed));
  });

  backend.realtimeRoute(QStringLiteral("/derivatives/history"), Method::Get, [&backend](const QHttpServerRequest &request) {
    requireRealtimeToken(backend, request);
    const QUrlQuery query = request.query();
    bool ok = false;
    int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&ok);
    if (!ok || limit <= 0) limit = 600;
    limit = std::min(limit, 600);
    const std::int64_t step = query.queryItemValue(QStringLiteral("interval")) == QLatin1String("1s") ? 1000 : 5000;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch() / step * step;
    Json list = Json::array();
    for (int i = limit - 1; i >= 0; --i) list.push_back(derivativesSnapshotAt(now - i * step, kDerivativesSeed));
    return DemoBackend::ok(list);
  });

  backend.realtimeRoute(QStringLiteral("/derivatives/metadata"), Method::Get, [&backend](const QHttpServerRequest &request) {
    requireRealtimeToken(backend, request);
    return DemoBackend::ok(derivativesMetadata());
  });

  backend.websocket(QString::fromLatin1(DemoBackend::kRealtimePrefix) + QStringLiteral("/ws/derivatives"),
                    [&backend](QWebSocket *socket, const RouteArgs &) {
                      const QUrlQuery query(socket->requestUrl());
                      QString token = realtimeBearer(socket->request().rawHeader("Authorization"));
                      if (token.isEmpty()) token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
                      if (!backend.state<RealtimeTokens>().accepts(token)) {
                        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unauthorized"));
                        return;
                      }
                      if (query.queryItemValue(QStringLiteral("malformed")) == QLatin1String("1"))
                        socket->sendTextMessage(QStringLiteral("{\"ts\": 1.5e12, \"exchanges\": \"none\"}"));
                      backend.state<DerivativesStreams>().add(socket);
                      socket->sendTextMessage(QString::fromStdString(
                          derivativesSnapshotAt(QDateTime::currentMSecsSinceEpoch(), kDerivativesSeed).dump()));
                    });
}

}  // namespace tarvolo::demo
