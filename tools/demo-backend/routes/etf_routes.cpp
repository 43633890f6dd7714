#include "demo_backend.h"
#include "generators/etf_generators.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <QUrlQuery>

#include <stdexcept>

namespace tarvolo::demo {

namespace {

// The funds priced as the market routes price their tickers, so a card's
// price is the last close of the fund's chart.
struct DemoEtfs {
  explicit DemoEtfs(DemoBackend &backend) : universe(etfSearchUniverse(backend.seed())) {
    for (Json &etf : universe)
      etf["price"] = tickerMarketPrice(companyUniverse(backend), QString::fromStdString(etf["ticker"].get<std::string>()));
  }
  std::vector<Json> universe;
};

}  // namespace

TARVOLO_DEMO_ROUTES(etfs) {
  // The values offered by the explorer's filter fields.
  backend.route(QStringLiteral("/etfs/filters"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    return DemoBackend::ok(etfFilterOptions(backend.state<DemoEtfs>().universe));
  });

  // The search: one page of summaries, the page information beside "data".
  backend.route(QStringLiteral("/etfs"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    QList<QPair<QString, QString>> query;
    for (const auto &[key, value] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded)) query.append({key, value});
    Json page;
    try {
      page = etfSearch(backend.state<DemoEtfs>().universe, query);
    } catch (const std::invalid_argument &error) {
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QString::fromUtf8(error.what()));
    }
    return DemoBackend::ok(page["data"], Json{{"pagination", page["pagination"]}});
  });
}

}  // namespace tarvolo::demo
