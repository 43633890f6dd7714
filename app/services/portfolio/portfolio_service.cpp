#include "services/portfolio/portfolio_service.h"

#include "services/api/api_client.h"
#include "utils/async/cached_requests.h"

namespace tarvolo {

namespace {

CachedRequests<PortfolioDashboard> &portfolioDashboardCache() {
  static CachedRequests<PortfolioDashboard> cache;
  return cache;
}

}  // namespace

PortfolioService::PortfolioService(ApiClient &client) : client_(client) {}
PortfolioService::PortfolioService() : PortfolioService(ApiClient::instance()) {}

QString PortfolioService::dashboardCacheKey(bool createIfMissing, const std::optional<QString> &portfolioId) {
  const QString id = portfolioId ? portfolioId->trimmed() : QStringLiteral("__default__");
  return id + QLatin1Char(':') + (createIfMissing ? QStringLiteral("create") : QStringLiteral("read"));
}

void PortfolioService::clearDashboardCache() { portfolioDashboardCache().clear(); }

std::optional<PortfolioDashboard> PortfolioService::cachedDashboard(bool createIfMissing) const {
  return portfolioDashboardCache().cached(dashboardCacheKey(createIfMissing));
}

QCoro::Task<PortfolioDashboard> PortfolioService::getDashboard(bool createIfMissing) {
  PortfolioService service(client_);
  // Named first: GCC 12 destroys a converted temporary of a co_await expression twice.
  const QString key = dashboardCacheKey(createIfMissing);
  const std::function<QCoro::Task<PortfolioDashboard>()> fetch = [service, createIfMissing]() mutable {
    return service.fetchDashboard(createIfMissing);
  };
  PortfolioDashboard dashboard = co_await portfolioDashboardCache().get(key, fetch);
  co_return dashboard;
}

QCoro::Task<PortfolioDashboard> PortfolioService::fetchDashboard(bool createIfMissing) {
  ApiGetOptions options;
  if (!createIfMissing) options.queryParams = Json{{"createIfMissing", false}};
  auto readDashboard = [](const Json &data) { return PortfolioDashboard::fromJson(data); };
  PortfolioDashboard dashboard = co_await client_.get(QStringLiteral("/portfolio"), readDashboard, std::move(options));
  co_return dashboard;
}

}  // namespace tarvolo
