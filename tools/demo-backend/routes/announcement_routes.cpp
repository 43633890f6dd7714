#include "demo_backend.h"
#include "route_registry.h"

namespace tarvolo::demo {

// Two announcements for every client: one that opens the ETF explorer, one
// the portfolio. A dismissed one stays away on the device, not here.
TARVOLO_DEMO_ROUTES(announcements) {
  backend.route(QStringLiteral("/announcements"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    Json list = Json::array();
    list.push_back({{"id", "etf-explorer-2026"},
                    {"emoji", "\U0001F9ED"},
                    {"title", "Meet the ETF Explorer"},
                    {"text", "Screen funds by fee, assets, issuer and exposure, and see how much they overlap your portfolio."},
                    {"ctaLabel", "Explore ETFs"},
                    {"cancelLabel", "Not now"},
                    {"destinationType", "internal"},
                    {"destination", "/etfs"},
                    {"startsAt", "2026-12-01T00:00:00Z"}});
    list.push_back({{"id", "portfolio-import-2026"},
                    {"title", "Bring your portfolio"},
                    {"text", "Import your transactions from a CSV file and compare your returns with SPY."},
                    {"ctaLabel", "Open Portfolio"},
                    {"cancelLabel", "Dismiss"},
                    {"destination", "/portfolio"}});
    return DemoBackend::ok(Json{{"announcements", list}});
  });
}

}  // namespace tarvolo::demo
