#pragma once

#include "models/portfolio/portfolio_dashboard_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace tarvolo {

class ApiClient;

// The portfolio endpoints of the main backend. The dashboard is cached for
// five minutes in process-wide maps shared by every instance, and loads of
// one key that overlap share one request. Failures (ApiException, or the
// reader's JsonTypeError) reach the caller unchanged and leave no trace in
// the cache.
class PortfolioService {
 public:
  explicit PortfolioService(ApiClient &client);
  PortfolioService();  // over the shared ApiClient

  // A fresh cached dashboard, else the request in flight for the key, else
  // GET "/portfolio" (with createIfMissing=false only when false).
  QCoro::Task<PortfolioDashboard> getDashboard(bool createIfMissing = true);
  // The request itself, without the cache.
  QCoro::Task<PortfolioDashboard> fetchDashboard(bool createIfMissing);
  // The cached dashboard while it is fresh (300 s).
  std::optional<PortfolioDashboard> cachedDashboard(bool createIfMissing = true) const;

  // The portfolio id trimmed, or "__default__"; then ":" and "create" or "read".
  static QString dashboardCacheKey(bool createIfMissing, const std::optional<QString> &portfolioId = std::nullopt);
  static void clearDashboardCache();

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
