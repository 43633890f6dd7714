#pragma once

#include "models/common/date_time.h"
#include "models/portfolio/portfolio_dashboard_model.h"

#include <QCoro/QCoroTask>
#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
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
  // No id (or a blank one): every entry. An id: its "create" and "read" keys.
  static void invalidateDashboard(const std::optional<QString> &portfolioId = std::nullopt);

  // The transaction body, members in the backend's order: "portfolioId"
  // (when given), "ticker" upper-cased, "assetType", "side", "units",
  // "pricePerUnit", "fees" (when given; always with includeNullableFields,
  // null when none), "notes" trimmed (null when that leaves nothing),
  // "executedAt" in ISO-8601. The compact JSON text.
  static QByteArray buildTransactionBody(const QString &ticker, const QString &assetType, const QString &side, double units,
                                   double pricePerUnit, std::optional<double> fees, const QString &notes,
                                   const DateTime &executedAt, bool includeNullableFields = false,
                                   const std::optional<QString> &portfolioId = std::nullopt);

  // The writes are sent once: never repeated once they may have reached the
  // server. A success envelope succeeds whatever its "data" holds. Each
  // success drops the cached dashboards (creation with a portfolio id: that
  // portfolio's only); a request still running across the drop answers its
  // waiters but stores nothing.
  QCoro::Task<> createTransaction(QString ticker, QString assetType, QString side, double units, double pricePerUnit,
                                  std::optional<double> fees, QString notes, DateTime executedAt,
                                  std::optional<QString> portfolioId = std::nullopt);
  QCoro::Task<> updateTransaction(QString transactionId, QString ticker, QString assetType, QString side, double units,
                                  double pricePerUnit, std::optional<double> fees, QString notes, DateTime executedAt);
  QCoro::Task<> deleteTransaction(QString transactionId);
  // POST "/portfolio/import/csv" {"csvData", "dryRun"}; the text as typed.
  // A real import whose 2xx answer does not read succeeds with `readable`
  // false (the rows are in; the cache is dropped).
  QCoro::Task<PortfolioCsvImportResult> previewCsvImport(QString csvText);
  QCoro::Task<PortfolioCsvImportResult> importCsv(QString csvText);

  // Tests: the clock of the dashboard cache's freshness; empty restores it.
  static void setDashboardClockForTesting(std::function<std::chrono::system_clock::time_point()> clock);

 private:
  QCoro::Task<PortfolioCsvImportResult> sendCsv(QString csvText, bool dryRun);

  ApiClient &client_;
};

}  // namespace tarvolo
