/*
 * Serves the company endpoints from the backend's shared generated universe. Handlers call
 * requireUser first, then read the query, path or body, pick companies from the universe and turn
 * them into JSON. Rows that carry logo URLs pass through pointLogosAtBackend before they are sent.
 * Routes with a ":ticker" resolve it through listedCompany, which ends the request with a 404 when
 * nothing matches. Posting a ticker reports a status and leaves the universe unchanged.
 */
#include "route_registry.h"
#include "routes/company_logo_routes.h"
#include "routes/company_universe_state.h"

#include <algorithm>

namespace tarvolo::demo {

namespace {

// The summary rows carry what the list shows, not the profile texts.
Json companySummaryRow(const Company &company) {
  static const char *const keys[] = {"id", "ticker", "name", "createdAt", "updatedAt", "sector", "industry", "exchange",
                                     "logoUrl", "image", "country", "currency", "marketCap", "isActive", "isSP500",
                                     "isNasdaq100", "isDow30", "currentPrice", "changePercent", "volume", "price",
                                     "dcf", "dcfDiff", "isEtf", "isFund"};
  const Json full = company.toJson();
  Json row = Json::object();
  for (const char *key : keys) {
    // A key that toJson leaves out is left out of the row too, not sent as null.
    if (auto it = full.find(key); it != full.end()) row[key] = *it;
  }
  return row;
}

// The list endpoints' rows in the asked order, at most "limit" (5000).
Json companyListRows(DemoBackend &backend, const QHttpServerRequest &request, bool summary) {
  // Numbers out of range are clamped and text falls back: "0" gives 1, "9000" gives 5000 and "abc"
  // gives 5000.
  const int limit = routeQueryInt(request, QStringLiteral("limit"), 5000, 1, 5000);
  const bool ascending = routeQuery(request, QStringLiteral("order")).compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0;
  // A local copy, so reversing it does not disturb the order of the shared universe.
  std::vector<Company> companies = companyUniverse(backend).companies();  // largest first
  // Reversed before the limit is applied, so "asc" with a limit of 10 returns the last ten
  // companies of the universe's order, not the first ten turned round.
  if (ascending) std::reverse(companies.begin(), companies.end());
  Json rows = Json::array();
  for (const Company &c : companies) {
    if (static_cast<int>(rows.size()) >= limit) break;
    rows.push_back(summary ? companySummaryRow(c) : c.toJson());
    pointLogosAtBackend(rows.back(), backend);
  }
  return rows;
}

// Missing values become null, so each row has the same four members. The price falls back to
// currentPrice only when it is unset; a price of 0 is kept.
Json valuationRow(const Company &c) {
  const auto number = [](const std::optional<double> &v) { return v ? Json(*v) : Json(nullptr); };
  return Json{{"ticker", c.ticker.toStdString()}, {"dcf", number(c.dcf)}, {"dcfDiff", number(c.dcfDiff)},
              {"price", number(c.price ? c.price : c.currentPrice)}};
}

}  // namespace

// The company endpoints: the list (summary and full), search, valuations,
// single companies, peers, competitors, executives and employee counts over
// the generated universe, and the submission of a new ticker.
TARVOLO_DEMO_ROUTES(companies) {
  backend.route(QStringLiteral("/companies/summary"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    return DemoBackend::ok(companyListRows(backend, request, true));
  });

  backend.route(QStringLiteral("/companies"), Method::Get | Method::Post, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    if (request.method() == Method::Get) return DemoBackend::ok(companyListRows(backend, request, false));
    const Json body = DemoBackend::body(request);
    // Stays empty when the body is no object or its "ticker" is missing or not text, so those
    // cases meet the same plausibility check as a badly formed ticker.
    QString normalized;
    if (body.is_object() && body.contains("ticker") && body["ticker"].is_string()) {
      normalized = normalizeTicker(QString::fromStdString(body["ticker"].get<std::string>()));
    }
    if (!isPlausibleTicker(normalized)) {
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("\"ticker\" must be a ticker"));
    }
    // The status is worked out from the lookup alone and nothing is recorded, so posting an
    // unlisted ticker again gives PENDING_REVIEW again.
    const bool listed = companyUniverse(backend).find(normalized) != nullptr;
    return DemoBackend::ok(Json{{"ticker", normalized.toStdString()}, {"status", listed ? "LISTED" : "PENDING_REVIEW"}});
  });

  backend.route(QStringLiteral("/companies/search"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const QString q = routeQuery(request, QStringLiteral("q")).trimmed();
    const bool exactFirst = routeQuery(request, QStringLiteral("resolveExactTicker")) == QLatin1String("true");
    // Holds pointers instead of copies, so the companies must stay in place until the rows are
    // written below.
    std::vector<std::pair<int, const Company *>> hits;
    if (!q.isEmpty()) {
      for (const Company &c : companyUniverse(backend).companies()) {
        // A lower rank sorts earlier and -1 means no match. For "AB", the ticker "AB" ranks 0 with
        // resolveExactTicker=true and otherwise 1, "ABC" ranks 1, and "XAB" or a name containing
        // "ab" ranks 2.
        int rank = -1;
        if (c.ticker.compare(q, Qt::CaseInsensitive) == 0) rank = exactFirst ? 0 : 1;
        else if (c.ticker.startsWith(q, Qt::CaseInsensitive)) rank = 1;
        else if (c.name.contains(q, Qt::CaseInsensitive) || c.ticker.contains(q, Qt::CaseInsensitive)) rank = 2;
        if (rank >= 0) hits.emplace_back(rank, &c);
      }
    }
    // The sort must be stable: companies of equal rank keep the universe's order, which an
    // ordinary sort could shuffle.
    std::stable_sort(hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Json rows = Json::array();
    for (const auto &[rank, company] : hits) {
      // Cut off only after sorting, so weak matches found early cannot push out better ones found
      // later.
      if (rows.size() >= 20) break;
      rows.push_back(company->toJson());
      pointLogosAtBackend(rows.back(), backend);
    }
    return DemoBackend::ok(rows);
  });

  backend.route(QStringLiteral("/companies/valuation"), Method::Get, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    // Empty parts are dropped: "A,,B," counts as two tickers, and a missing parameter gives an
    // empty array. The limit of 30 counts repeated and unlisted tickers too.
    const QStringList tickers = routeQuery(request, QStringLiteral("tickers")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (tickers.size() > 30) {
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("At most 30 tickers"));
    }
    Json rows = Json::array();
    for (const QString &ticker : tickers) {
      // A ticker that is not found adds no row, so the reply can be shorter than the request and
      // rows must be matched by "ticker", not by position.
      if (const Company *c = companyUniverse(backend).find(ticker)) rows.push_back(valuationRow(*c));
    }
    return DemoBackend::ok(rows);
  });

  backend.route(QStringLiteral("/companies/:ticker"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                           const RouteArgs &args) {
    backend.requireUser(request);
    // The changes below are made to this JSON value, not to the shared company.
    Json data = listedCompany(backend, args).toJson();
    pointLogosAtBackend(data, backend);
    const QString source = routeQuery(request, QStringLiteral("source"));
    if (source == QLatin1String("details")) {
      data["_metadata"] = Json{{"source", "details"}, {"sections", Json::array({"profile", "quote", "valuation"})}};
    }
    return DemoBackend::ok(data);
  });

  backend.route(QStringLiteral("/companies/:ticker/peers"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                 const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    Json peers = Json::array();
    for (const Company &c : companyUniverse(backend).competitors(company, 10)) peers.push_back(c.ticker.toStdString());
    return DemoBackend::ok(peers);
  });

  backend.route(QStringLiteral("/companies/:ticker/competitors"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                       const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    // Clamped to 1 to 50, so "limit=80" asks the universe for 50.
    const int limit = routeQueryInt(request, QStringLiteral("limit"), 10, 1, 50);
    Json rows = MarketGenerator::toJsonList(companyUniverse(backend).competitors(company, limit));
    for (Json &row : rows) pointLogosAtBackend(row, backend);
    return DemoBackend::ok(rows);
  });

  // One element per officer, read both as an executive and as a pay record.
  backend.route(QStringLiteral("/companies/:ticker/executives"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                      const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    const MarketGenerator &market = companyUniverse(backend).market();
    const std::vector<Executive> executives = market.executives(company.ticker, 6, company.ceo);
    // Pay is generated from the executives list itself, and the loop below pairs the two by index,
    // so neither may be reordered in between.
    const std::vector<ExecutiveCompensation> pay = market.executiveCompensation(executives, CompanyUniverse::lastFiscalYear(DateTime::nowUtc()));
    Json rows = Json::array();
    for (std::size_t i = 0; i < executives.size(); ++i) {
      Json row = executives[i].toJson();
      // An officer without a pay record still gets a row, with the executive members alone.
      if (i < pay.size()) {
        const Json payRow = pay[i].toJson();
        for (auto it = payRow.begin(); it != payRow.end(); ++it) {
          // On a key that both records have, the executive's value stays and the pay record's is
          // dropped.
          if (!row.contains(it.key())) row[it.key()] = it.value();
        }
      }
      rows.push_back(std::move(row));
    }
    return DemoBackend::ok(rows);
  });

  backend.route(QStringLiteral("/companies/:ticker/employees"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                                     const RouteArgs &args) {
    backend.requireUser(request);
    const Company &company = listedCompany(backend, args);
    const MarketGenerator &market = companyUniverse(backend).market();
    // The fiscal year is taken from the current UTC time, so the answer can change as the calendar
    // moves on, even with the same seed.
    return DemoBackend::ok(MarketGenerator::toJsonList(market.employeeCounts(company.ticker, 8, CompanyUniverse::lastFiscalYear(DateTime::nowUtc()), company.employees)));
  });
}

}  // namespace tarvolo::demo
