#include "generators/etf_generators.h"
#include "generators/portfolio_generators.h"
#include "route_registry.h"
#include "routes/company_universe_state.h"

#include <QDateTime>

namespace tarvolo::demo {

// One ETF of the search universe with its listing, profile, holdings,
// look-through exposure and (for a signed-in user's portfolio) an overlap.
TARVOLO_DEMO_ROUTES(etf_details) {
  backend.route(QStringLiteral("/etfs/:ticker"), Method::Get, [&backend](const QHttpServerRequest &request,
                                                                        const RouteArgs &args) {
    const QString user = backend.requireUser(request);
    const QString ticker = marketTicker(args);
    const std::vector<Json> &universe = etfSearchUniverse(backend.seed());
    static const Json worldFund = etfWorldFund();
    const Json *summary = ticker == QLatin1String(kEtfWorldFundTicker) ? &worldFund : nullptr;
    for (auto it = universe.begin(); !summary && it != universe.end(); ++it)
      if (it->value("ticker", std::string()) == ticker.toStdString()) summary = &*it;
    if (!summary) {
      throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("ETF not found: ") + ticker);
    }
    const MarketGenerator &market = companyUniverse(backend).market();
    Company company = market.companyFor(ticker);
    company.name = QString::fromStdString(summary->value("name", ticker.toStdString()));
    company.isEtf = true;
    // The fund trades in its own currency, not the one of the generated listing.
    company.currency = QString::fromStdString(summary->value("currency", std::string("USD")));
    // Priced as its candles are (the newest close), as the search cards are.
    company.currentPrice = company.price = tickerMarketPrice(companyUniverse(backend), ticker);
    Json profile = Json::object();
    for (const char *key : {"issuer", "assetClass", "distributionType", "expenseRatio", "assetsUnderManagement", "holdingsCount"}) {
      if (auto it = summary->find(key); it != summary->end()) profile[key] = *it;
    }
    profile["description"] = (company.name + QStringLiteral(" tracks a basket of listed securities.")).toStdString();
    profile["nav"] = company.currentPrice ? Json(*company.currentPrice) : Json(nullptr);
    profile["navCurrency"] = summary->value("currency", std::string("USD"));
    const QString portfolioId = routeQuery(request, QStringLiteral("portfolioId")).trimmed();
    const int holdingCount = ticker == QLatin1String(kEtfWorldFundTicker) ? kEtfWorldFundHoldings : 25;
    const Json holdings = market.etfHoldings(ticker, holdingCount);
    // The overlap with the user's generated portfolio when it is the one
    // asked about; a portfolio the demo did not generate (one started empty)
    // it cannot see into.
    Json overlap{{"available", false}, {"scorePercentage", 0.0}};
    if (!portfolioId.isEmpty()) {
      const Json portfolio = portfolioDashboard(market, backend.seed(), user, QDateTime::currentDateTimeUtc(),
                                                portfolioHistoryDays(user));
      const Json &info = portfolio["portfolio"];
      if (info.is_object() && info.value("id", std::string()) == portfolioId.toStdString())
        overlap = etfPortfolioOverlap(holdings, ticker, portfolio);
    }
    return DemoBackend::ok(Json{{"company", company.toJson()},
                                {"profile", profile},
                                {"holdings", holdings},
                                {"exposure", etfExposureOfHoldings(holdings)},
                                {"overlap", overlap}});
  });
}

}  // namespace tarvolo::demo
