/*
 * Answers the per-company financial requests with figures generated for each call; the handlers
 * keep no results of their own. A handler first requires a signed-in user, then resolves the
 * ticker to a listed company, then asks a generator for the figures. Routes that return a plain
 * list of periods share statementList and differ only in their default limit and the lambda they
 * pass. Routes that return one object, or that accept a longer limit, repeat the same steps by
 * hand. Where a fiscal year is needed it comes from fiscalYear(), so the statement lists end in
 * the same year.
 */
#include "generators/trade_generators.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

namespace tarvolo::demo {

namespace {

// Upper bound of "limit" for every route that goes through statementList. The defaults those
// routes pass, 8 and 5, have to stay between 1 and this value.
constexpr int kFinancialPeriods = 10;

// The fallback is the calling route's own default, used when the query has no "limit"; the
// accepted range of 1 to 10 is the same for all callers.
int financialLimit(const QHttpServerRequest &request, int fallback) {
  return routeQueryInt(request, QStringLiteral("limit"), fallback, 1, kFinancialPeriods);
}

// A statement list of the company, or none for the company without statements.
template <class Make>
QHttpServerResponse statementList(DemoBackend &backend, const QHttpServerRequest &request, const RouteArgs &args,
                                  int fallbackLimit, Make make) {
  // The returned user is not needed, since the figures do not depend on who asks. The call stays
  // first so that the session is checked before the ticker is looked up.
  backend.requireUser(request);
  // Held by reference, so the company has to stay in the universe until the answer is built.
  const Company &company = listedCompany(backend, args);
  // Still an array, so a client reads "no statements" as an empty list and not as an error. The
  // answer leaves before "limit" is read, so that parameter plays no part for such a company.
  if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::array());
  // The callable receives the generator, the company's own ticker and the checked limit, in that
  // order, and may return anything DemoBackend::ok accepts. The ticker comes from the company
  // found, not from the text in the path.
  return DemoBackend::ok(make(companyUniverse(backend).market(), company.ticker, financialLimit(request, fallbackLimit)));
}

// Builds the three comparison columns for one company. The flag picks the family of figures: true
// for ratios, false for key metrics. The scopes are plain text keys, so a company in the sector
// "Energy" asks for "market", "sector:Energy" and its "industry:" key.
Json averagesOf(const MarketGenerator &market, const Company &company, bool ratios) {
  // A company without a sector or industry is compared with the group "Other", which keeps all
  // three members of the answer filled.
  const QString sector = company.sector.value_or(QStringLiteral("Other"));
  const QString industry = company.industry.value_or(QStringLiteral("Other"));
  // Both generator calls take the same scope text, so one lambda serves them and the choice is
  // made in a single place.
  const auto averages = [&](const QString &scope) { return ratios ? market.ratioAverages(scope) : market.metricAverages(scope); };
  return Json{{"market", averages(QStringLiteral("market"))},
              {"sector", averages(QStringLiteral("sector:") + sector)},
              {"industry", averages(QStringLiteral("industry:") + industry)}};
}

// The statements' last fiscal year as the clock stands.
int fiscalYear() { return CompanyUniverse::lastFiscalYear(DateTime::nowUtc()); }

}  // namespace

// The financial statements, figures, estimates and averages of the listed
// companies, generated from the universe's seed (fiscal years up to the last one filed).
TARVOLO_DEMO_ROUTES(financials) {
  // The lambdas given to statementList capture nothing; all they need arrives as arguments, and
  // fiscalYear() reads the clock at the time of the request.
  backend.route(QStringLiteral("/financial/:ticker/key-metrics"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  // Metrics, ratios, owner earnings and share metrics default to 8 periods; the
                  // statements and the estimates default to 5.
                  return statementList(backend, request, args, 8, [](const MarketGenerator &m, const QString &t, int n) {
                    return MarketGenerator::toJsonList(m.financialMetrics(t, n, fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/ratios"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 8, [](const MarketGenerator &m, const QString &t, int n) {
                    return MarketGenerator::toJsonList(m.financialRatios(t, n, fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/income-statement"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 5, [](const MarketGenerator &m, const QString &t, int n) {
                    // The three statement routes convert with toStatementJsonList, while the
                    // metric and ratio routes use toJsonList. Keep the income, cash flow and
                    // balance sheet routes on the same converter so their rows stay alike.
                    return MarketGenerator::toStatementJsonList(m.incomeStatements(t, n, fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/cash-flow"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 5, [](const MarketGenerator &m, const QString &t, int n) {
                    return MarketGenerator::toStatementJsonList(m.cashFlowStatements(t, n, fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/balance-sheet"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 5, [](const MarketGenerator &m, const QString &t, int n) {
                    return MarketGenerator::toStatementJsonList(m.balanceSheets(t, n, fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/owner-earnings"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 8, [](const MarketGenerator &m, const QString &t, int n) {
                    // The generator's result goes to the answer as it is, without a list
                    // conversion.
                    return m.ownerEarnings(t, n, fiscalYear());
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/growth-estimates"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 5, [](const MarketGenerator &m, const QString &t, int n) {
                    // statementList lets a limit of up to 10 through, but at most 5 are asked of
                    // the generator here: limit=8 becomes 5 and limit=3 stays 3.
                    return MarketGenerator::toJsonList(m.growthEstimates(t, std::min(n, 5), fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/earnings-estimates"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 5, [](const MarketGenerator &m, const QString &t, int n) {
                    // Held to 5 like the growth estimates, so the two estimate lists have the same
                    // upper bound.
                    return MarketGenerator::toJsonList(m.earningsEstimates(t, std::min(n, 5), fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/share-metrics"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  return statementList(backend, request, args, 8, [](const MarketGenerator &m, const QString &t, int n) {
                    return MarketGenerator::toJsonList(m.shareMetrics(t, n, fiscalYear()));
                  });
                });
  backend.route(QStringLiteral("/financial/:ticker/analyst-estimates"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  // Written out and not passed to statementList for two reasons: the limit has a
                  // wider range, and there is no check for missing statements, so a company
                  // without statements still gets estimates.
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  // Defaults to 12 with a maximum of 40, the same values as the averages route for
                  // analyst estimates, so both can be asked for equally long lists.
                  const int limit = routeQueryInt(request, QStringLiteral("limit"), 12, 1, 40);
                  // Generated from the backend's seed, the ticker and the current time, without
                  // going through the market generator of the universe.
                  return DemoBackend::ok(toJsonList(generateAnalystEstimates(backend.seed(), company.ticker, limit, DateTime::nowUtc())));
                });

  backend.route(QStringLiteral("/financial/:ticker/dividend-insights"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  // An empty object and not an empty array, because the route describes one
                  // company and not a list of periods.
                  if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::object());
                  return DemoBackend::ok(companyUniverse(backend).market().dividendInsights(company.ticker, DateTime::nowUtc(), fiscalYear()));
                });
  backend.route(QStringLiteral("/financial/:ticker/forward-valuation"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  // Same convention as the dividend route: no statements means an object without
                  // members.
                  if (CompanyUniverse::hasNoStatements(company.ticker)) return DemoBackend::ok(Json::object());
                  return DemoBackend::ok(companyUniverse(backend).market().forwardValuation(company.ticker));
                });
  backend.route(QStringLiteral("/financial/:ticker/balance-sheet/averages"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  const MarketGenerator &m = companyUniverse(backend).market();
                  // Feeds the scope's name to the statement generator in the place of a ticker, so
                  // each group gets a generated sheet of its own. One period is requested and
                  // front() takes it, which relies on the generator returning at least one sheet.
                  const auto sheet = [&](const QString &scope) { return m.balanceSheets(scope, 1, fiscalYear()).front().toJson(); };
                  // A missing sector or industry leaves only the prefix, for example "SECTOR-", as
                  // the name; averagesOf uses "Other" in that case.
                  return DemoBackend::ok(Json{{"market", sheet(QStringLiteral("MARKET"))},
                                              {"sector", sheet(QStringLiteral("SECTOR-") + company.sector.value_or(QString()))},
                                              {"industry", sheet(QStringLiteral("INDUSTRY-") + company.industry.value_or(QString()))}});
                });
  backend.route(QStringLiteral("/financial/:ticker/analyst-estimates/averages"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  const int limit = routeQueryInt(request, QStringLiteral("limit"), 12, 1, 40);
                  // Read once, so that the three lists are generated for the same instant even
                  // when the request falls on a change of date.
                  const DateTime now = DateTime::nowUtc();
                  // As with the balance sheet averages, a group is generated as if its name were a
                  // ticker.
                  const auto scope = [&](const QString &name) {
                    return toJsonList(generateAnalystEstimates(backend.seed(), name, limit, now));
                  };
                  return DemoBackend::ok(Json{{"market", scope(QStringLiteral("MARKET"))},
                                              {"sector", scope(QStringLiteral("SECTOR-") + company.sector.value_or(QString()))},
                                              {"industry", scope(QStringLiteral("INDUSTRY-") + company.industry.value_or(QString()))}});
                });
  // Total returns of the company and of the market over six periods.
  backend.route(QStringLiteral("/financial/:ticker/shareholder-returns"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  const Company &company = listedCompany(backend, args);
                  // Two separate generators: the company's is keyed by its ticker, the market's by
                  // a fixed name. The market column therefore does not depend on which company was
                  // asked for.
                  std::mt19937_64 rng = backend.random("shareholder-returns:" + company.ticker.toStdString());
                  std::mt19937_64 marketRng = backend.random("shareholder-returns:market");
                  const char *periods[] = {"1 Month", "3 Months", "6 Months", "1 Year", "3 Years", "5 Years"};
                  // Length of each period in months, matched to the labels above by index. Both
                  // arrays and the loop bound of 6 have to change together.
                  const double spans[] = {1, 3, 6, 12, 36, 60};
                  Json returns = Json::array();
                  Json market = Json::array();
                  for (int i = 0; i < 6; ++i) {
                    // The drift is a yearly rate and grows with time, while the noise grows with
                    // the square root of time. For 3 years with a drift of 0.11 and a noise of
                    // 0.02 the sum is 0.33 + 0.0346 = 0.3646, which is returned as 36.46 percent.
                    const auto draw = [&](std::mt19937_64 &r, double drift) {
                      const double noise = std::uniform_real_distribution<double>(-0.08, 0.12)(r);
                      // Multiplying by 10000 before rounding and dividing by 100 after it turns
                      // the fraction into a percentage with two decimals.
                      return std::round((drift * spans[i] / 12.0 + noise * std::sqrt(spans[i] / 12.0)) * 10000) / 100;
                    };
                    // Each pass draws once from each generator, so a period inserted in the middle
                    // changes the figures of the ones after it. The periods are drawn
                    // independently; the one-year return is not compounded from the shorter ones.
                    returns.push_back(Json{{"period", periods[i]}, {"totalReturn", draw(rng, 0.11)}});
                    market.push_back(Json{{"period", periods[i]}, {"totalReturn", draw(marketRng, 0.08)}});
                  }
                  return DemoBackend::ok(Json{{"ticker", company.ticker.toStdString()}, {"returns", returns}, {"marketReturns", market}});
                });

  backend.route(QStringLiteral("/averages/company/:ticker/key-metrics"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  // The false selects key metrics in averagesOf; the ratios route below differs
                  // only in passing true.
                  return DemoBackend::ok(averagesOf(companyUniverse(backend).market(), listedCompany(backend, args), false));
                });
  backend.route(QStringLiteral("/averages/company/:ticker/financial-ratios"), Method::Get,
                [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
                  backend.requireUser(request);
                  return DemoBackend::ok(averagesOf(companyUniverse(backend).market(), listedCompany(backend, args), true));
                });
}

}  // namespace tarvolo::demo
