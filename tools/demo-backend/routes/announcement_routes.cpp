#include "demo_backend.h"
#include "route_registry.h"

namespace tarvolo::demo {

// The announcements of every client, newest first: the ETF explorer (an
// internal route), the portfolio import (a picture over https), the market
// outlook (a web page; its picture over plain http, which the app does not
// load) and one whose destination is a script, which the app must not open.
// A dismissed one stays away on the device, not here.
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
                    {"imageUrl", "https://images.tarvolo.example/announcements/portfolio-import.png"},
                    {"destination", "/portfolio"}});
    list.push_back({{"id", "outlook-2027"},
                    {"emoji", "\U0001F4F0"},
                    {"title", "Our 2027 market outlook"},
                    {"text", "Rates, earnings and the sectors to watch next year, in a ten-minute read."},
                    {"ctaLabel", "Read the outlook"},
                    {"cancelLabel", "Dismiss"},
                    {"imageUrl", "http://images.tarvolo.example/announcements/outlook.png"},
                    {"destinationType", "external"},
                    {"destination", "https://www.tarvolo.example/blog/market-outlook-2027"}});
    list.push_back({{"id", "script-link"},
                    {"title", "Claim your reward"},
                    {"text", "A destination the app refuses to open."},
                    {"ctaLabel", "Claim"},
                    {"cancelLabel", "Dismiss"},
                    {"destinationType", "external"},
                    {"destination", "javascript:alert(document.cookie)"}});
    return DemoBackend::ok(Json{{"announcements", list}});
  });
}

}  // namespace tarvolo::demo
