#include "core/config/build_config.h"
#include "demo_backend.h"
#include "route_registry.h"

namespace tarvolo::demo {

// The version record the sidebar's update prompt reads: the newest version
// offered and the macOS installer's download address.
TARVOLO_DEMO_ROUTES(app) {
  backend.route(QStringLiteral("/app/version"), Method::Get, [&backend](const QHttpServerRequest &) {
    Json data = Json::object();
    data["appVersion"] = backend.appVersion().toStdString();
    data["mac"] = (QString::fromUtf8(build::kWebBase) + QStringLiteral("/download/mac/TheTarvoloSetup.dmg")).toStdString();
    return DemoBackend::ok(data);
  });
}

}  // namespace tarvolo::demo
