/*
 * Acknowledges a data-mistake report about a listed company. The ticker is resolved before the
 * body is checked, so an unknown ticker answers 404 even when the body is malformed too. The reply
 * repeats the ticker and the tab name; the report text is checked but neither kept nor sent back.
 */
#include "demo_backend.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <QHttpServerRequest>
#include <QString>

namespace tarvolo::demo {

namespace {

// The report's members: "tabName" and "report", both non-empty text.
Json reportBody(const QHttpServerRequest &request) {
  const Json body = DemoBackend::body(request);
  for (const char *key : {"tabName", "report"}) {
    // A body that is no object gets the end iterator here, and the is_object test below rejects it
    // before the iterator is read.
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (!body.is_object() || it == body.end() || !it->is_string() || it->get<std::string>().empty())
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"),
                      QStringLiteral("\"%1\" must be a non-empty text").arg(QString::fromLatin1(key)));
  }
  return body;
}

}  // namespace

// The data-mistake report of a company's page.
TARVOLO_DEMO_ROUTES(company_details) {
  backend.route(QStringLiteral("/companies/:ticker/report-mistake"), Method::Post,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  const Json body = reportBody(request);
                  return DemoBackend::ok(Json{{"ticker", company.ticker.toStdString()},
                                              {"tabName", body["tabName"]},
                                              {"received", true}});
                });
}

}  // namespace tarvolo::demo
