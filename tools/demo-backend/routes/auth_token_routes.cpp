#include "demo_backend.h"
#include "route_registry.h"
#include "routes/realtime_tokens.h"

#include <QDateTime>

namespace tarvolo::demo {

// The short-lived realtime token for the realtime backend's REST calls and
// websockets: issued to a signed-in session, valid for nine minutes.
TARVOLO_DEMO_ROUTES(auth_token) {
  backend.route(QStringLiteral("/auth/realtime-token"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    auto random = backend.random("realtime-token");
    static quint64 issued = 0;
    const quint64 serial = ++issued;
    const quint64 noise = random() ^ (serial * 0x9E3779B97F4A7C15ull);
    Json data = Json::object();
    const std::string token = "rt_" + std::to_string(serial) + "_" + QByteArray::number(noise, 16).toStdString();
    backend.state<RealtimeTokens>().issued.insert(QString::fromStdString(token));
    data["token"] = token;
    data["expiresAt"] = QDateTime::currentDateTimeUtc().addSecs(540).toString(Qt::ISODateWithMs).toStdString();
    data["userId"] = user.toStdString();
    return DemoBackend::ok(data);
  });
}

}  // namespace tarvolo::demo
