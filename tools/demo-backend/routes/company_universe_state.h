#pragma once

#include "demo_backend.h"
#include "generators/company_universe.h"
#include "models/company/ticker_search_option.h"

#include <QUrlQuery>

#include <algorithm>

namespace tarvolo::demo {

// The backend's company universe, built once per backend from its seed and
// shared by the company, financial, market and analysis routes.
struct DemoCompanyUniverse {
  explicit DemoCompanyUniverse(DemoBackend &backend) : universe(static_cast<std::uint32_t>(backend.seed())) {}
  CompanyUniverse universe;
};

inline const CompanyUniverse &companyUniverse(DemoBackend &backend) { return backend.state<DemoCompanyUniverse>().universe; }

// The price the market routes give a ticker (the newest close of its
// candles): a listed company's, else the generated company's of that ticker.
inline double tickerMarketPrice(const CompanyUniverse &universe, const QString &ticker) {
  const Company *listed = universe.find(ticker);
  const Company company = listed ? *listed : universe.market().companyFor(ticker);
  return company.currentPrice.value_or(100.0);
}

inline QString routeQuery(const QHttpServerRequest &request, const QString &key) {
  return QUrlQuery(request.url()).queryItemValue(key, QUrl::FullyDecoded);
}

inline bool routeHasQuery(const QHttpServerRequest &request, const QString &key) {
  return QUrlQuery(request.url()).hasQueryItem(key);
}

inline int routeQueryInt(const QHttpServerRequest &request, const QString &key, int fallback, int low, int high) {
  bool ok = false;
  const int value = routeQuery(request, key).toInt(&ok);
  return ok ? std::clamp(value, low, high) : fallback;
}

// The path's ticker, normalised; 404 when no listed company has it.
inline const Company &listedCompany(DemoBackend &backend, const RouteArgs &args) {
  const QString ticker = normalizeTicker(args.value(QStringLiteral("ticker")));
  const Company *company = companyUniverse(backend).find(ticker);
  if (!company) throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Company not found: ") + ticker);
  return *company;
}

// A ticker of the path that may also name an index or fund outside the
// universe (SPY, QQQ): normalised and checked.
inline QString marketTicker(const RouteArgs &args) {
  const QString ticker = normalizeTicker(args.value(QStringLiteral("ticker")));
  if (!isPlausibleTicker(ticker)) throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Unknown ticker"));
  return ticker;
}

}  // namespace tarvolo::demo
