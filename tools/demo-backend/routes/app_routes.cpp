#include "config/build_config.h"
#include "demo_backend.h"
#include "route_registry.h"

namespace tarvolo::demo {

// The version record the sidebar's update prompt reads: the newest version
// offered, the macOS installer's download address and the download page,
// which platforms without an installer of their own open in the browser.
TARVOLO_DEMO_ROUTES(app) {
  backend.route(QStringLiteral("/app/version"), Method::Get, [&backend](const QHttpServerRequest &) {
    Json data = Json::object();
    data["appVersion"] = backend.appVersion().toStdString();
    const QString web = QString::fromUtf8(build::kWebBase);
    data["mac"] = (web + QStringLiteral("/download/mac/TheTarvoloSetup.dmg")).toStdString();
    data["downloadPage"] = (web + QStringLiteral("/download")).toStdString();
    return DemoBackend::ok(data);
  });
}

}  // namespace tarvolo::demo
