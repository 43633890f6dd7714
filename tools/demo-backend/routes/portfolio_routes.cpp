/*
 * Serves the demo portfolio: reading the dashboard, adding, replacing and removing transactions,
 * and importing them from CSV. Handlers check the user first, then work on the DemoPortfolios
 * state, which keeps one JSON dashboard per user in memory. Changes go through dashboardFor, which
 * returns a reference, so the ledger functions work on the stored dashboard itself. Reading hands
 * out a copy without the ledger's own fields.
 */
#include "demo_backend.h"
#include "generators/etf_generators.h"
#include "generators/market_generators.h"
#include "generators/portfolio_generators.h"
#include "generators/portfolio_ledger.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <QDateTime>
#include <QUrlQuery>

#include <map>

namespace tarvolo::demo {

namespace {

// Users whose portfolio starts empty: ids beginning "new-", and those named
// in TARVOLO_DEMO_EMPTY_PORTFOLIOS (comma-separated), for first-run walks.
bool startsEmpty(const QString &userId) {
  if (userId.startsWith(QLatin1String("new-"))) return true;
  // Read again on each call; unset, it gives an empty list and matches nobody. Entries are
  // compared exactly and not trimmed, so a space after a comma becomes part of the next id.
  const QStringList named = qEnvironmentVariable("TARVOLO_DEMO_EMPTY_PORTFOLIOS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  return named.contains(userId);
}

// Each user's dashboard, generated on first sight and kept for the run.
struct DemoPortfolios {
  explicit DemoPortfolios(DemoBackend &backend) : backend(backend), market(std::uint32_t(backend.seed())) {}

  // The reference points into a std::map, so it stays valid while other users' dashboards are
  // added, and what a caller changes through it is kept.
  Json &dashboardFor(const QString &userId) {
    auto it = dashboards.find(userId);
    if (it != dashboards.end()) return it->second;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json dashboard = startsEmpty(userId) ? startedPortfolioDashboard(now)
                                         : portfolioDashboard(market, backend.seed(), userId, now, portfolioHistoryDays(userId));
    // A started portfolio carries a table from ticker to name and classification. Funds are
    // written after companies, so a fund replaces a company entry with the same ticker.
    if (startsEmpty(userId)) {
      Json names = Json::object();
      for (const Company &c : companyUniverse(backend).companies())
        names[c.ticker.toStdString()] = Json{{"name", c.name.toStdString()},
                                             {"sector", c.sector.value_or(QStringLiteral("Unclassified")).toStdString()},
                                             {"industry", c.industry.value_or(QStringLiteral("Unclassified")).toStdString()}};
      for (const Json &fund : etfListedFunds()) names[fund["ticker"].get<std::string>()] = Json{{"name", fund["name"]}, {"assetType", "ETF"}};
      dashboard["ledgerNames"] = std::move(names);
    }
    return dashboards.emplace(userId, std::move(dashboard)).first->second;
  }

  DemoBackend &backend;
  MarketGenerator market;
  // A key here means the user's dashboard exists; the GET route tests for it without creating one.
  std::map<QString, Json> dashboards;
  std::map<QString, int> imports;  // real imports per user, one per request
  // Shared by all users, so two people adding a transaction get different numbers, such as ptx-1
  // and ptx-2.
  int nextId = 1;
};

// Turns the body into a transaction or throws a 400 carrying the reader's message. Handlers call
// it before dashboardFor, so bad input neither creates a dashboard nor uses up an id.
PortfolioTransactionInput requireTransaction(const QHttpServerRequest &request) {
  PortfolioTransactionInput input;
  if (const auto problem = readPortfolioTransaction(DemoBackend::body(request), QDateTime::currentDateTimeUtc(), input))
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), *problem);
  return input;
}

}  // namespace

TARVOLO_DEMO_ROUTES(portfolio) {
  // The default portfolio's dashboard. With createIfMissing=false a user who
  // has not opened the portfolio yet gets the empty dashboard.
  backend.route(QStringLiteral("/portfolio"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    auto &portfolios = backend.state<DemoPortfolios>();
    const QString create = QUrlQuery(request.url()).queryItemValue(QStringLiteral("createIfMissing"));
    // Only the exact text "false" avoids creation; a missing parameter or "False" generates and
    // keeps a dashboard.
    if (create == QLatin1String("false") && portfolios.dashboards.find(user) == portfolios.dashboards.end())
      return DemoBackend::ok(emptyPortfolioDashboard());
    // This is a copy, so erasing the two ledger fields leaves them in the stored dashboard.
    Json answer = portfolios.dashboardFor(user);
    answer.erase("ledgerExposure");
    answer.erase("ledgerNames");
    return DemoBackend::ok(answer);
  });

  backend.route(QStringLiteral("/portfolio/transactions"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const PortfolioTransactionInput input = requireTransaction(request);
    auto &portfolios = backend.state<DemoPortfolios>();
    const QString id = QStringLiteral("ptx-%1").arg(portfolios.nextId++);
    addPortfolioTransaction(portfolios.dashboardFor(user), id, input, QDateTime::currentDateTimeUtc());
    return DemoBackend::ok(Json{{"id", id.toStdString()}});
  });

  backend.route(QStringLiteral("/portfolio/transactions/:id"), Method::Put,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString user = backend.requireUser(request);
                  const PortfolioTransactionInput input = requireTransaction(request);
                  const QString id = args.value(QStringLiteral("id"));
                  auto &portfolios = backend.state<DemoPortfolios>();
                  // A user without a dashboard gets one generated first, and the id is looked up
                  // in that; an unknown id gives 404.
                  if (!replacePortfolioTransaction(portfolios.dashboardFor(user), id, input, QDateTime::currentDateTimeUtc()))
                    throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Transaction not found"));
                  return DemoBackend::ok(Json{{"id", id.toStdString()}});
                });

  backend.route(QStringLiteral("/portfolio/transactions/:id"), Method::Delete,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  const QString user = backend.requireUser(request);
                  const QString id = args.value(QStringLiteral("id"));
                  auto &portfolios = backend.state<DemoPortfolios>();
                  if (!removePortfolioTransaction(portfolios.dashboardFor(user), id, QDateTime::currentDateTimeUtc()))
                    throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Transaction not found"));
                  return DemoBackend::ok(Json{{"id", id.toStdString()}, {"deleted", true}});
                });

  // A dry run answers row by row; a real import is all or nothing.
  backend.route(QStringLiteral("/portfolio/import/csv"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = DemoBackend::body(request);
    // The order matters: body is const, and indexing a const object with a missing key is
    // undefined, so contains has to come first.
    if (!body.is_object() || !body.contains("csvData") || !body["csvData"].is_string())
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("csvData must be text"));
    // Only the JSON value false starts a real import. A missing key, null, 0 or the string "false"
    // counts as a dry run.
    const bool dryRun = body.value("dryRun", Json(true)) != Json(false);
    auto &portfolios = backend.state<DemoPortfolios>();
    Json answer = importPortfolioCsv(portfolios.dashboardFor(user), QString::fromStdString(body["csvData"].get<std::string>()),
                                     dryRun, QDateTime::currentDateTimeUtc(), portfolios.nextId);
    // The map entry starts at 0, so a user's first real import answers 1 and the next 2; dry runs
    // are not counted.
    if (!dryRun) answer["importNumber"] = ++portfolios.imports[user];
    return DemoBackend::ok(answer);
  });
}

}  // namespace tarvolo::demo
