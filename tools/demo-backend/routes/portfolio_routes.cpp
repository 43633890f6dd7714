#include "demo_backend.h"
#include "generators/market_generators.h"
#include "generators/portfolio_generators.h"
#include "route_registry.h"

#include <QDateTime>
#include <QUrlQuery>

#include <map>

namespace tarvolo::demo {

namespace {

// Each user's dashboard, generated on first sight and kept for the run.
struct DemoPortfolios {
  explicit DemoPortfolios(DemoBackend &backend) : backend(backend), market(std::uint32_t(backend.seed())) {}

  const Json &dashboardFor(const QString &userId) {
    auto it = dashboards.find(userId);
    if (it != dashboards.end()) return it->second;
    return dashboards.emplace(userId, portfolioDashboard(market, backend.seed(), userId, QDateTime::currentDateTimeUtc()))
        .first->second;
  }

  DemoBackend &backend;
  MarketGenerator market;
  std::map<QString, Json> dashboards;
};

}  // namespace

TARVOLO_DEMO_ROUTES(portfolio) {
  // The default portfolio's dashboard. With createIfMissing=false a user who
  // has not opened the portfolio yet gets the empty dashboard.
  backend.route(QStringLiteral("/portfolio"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    auto &portfolios = backend.state<DemoPortfolios>();
    const QString create = QUrlQuery(request.url()).queryItemValue(QStringLiteral("createIfMissing"));
    if (create == QLatin1String("false") && portfolios.dashboards.find(user) == portfolios.dashboards.end())
      return DemoBackend::ok(emptyPortfolioDashboard());
    return DemoBackend::ok(portfolios.dashboardFor(user));
  });
}

}  // namespace tarvolo::demo
