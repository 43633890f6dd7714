/*
 * Sends portfolio transactions and CSV imports to the backend and reads the dashboard through a
 * cache shared by the whole process. Dashboards are stored under a key made of the portfolio id
 * and the createIfMissing choice. Each write first waits for the server's answer and then drops
 * cached dashboards, so a write that throws leaves the cache as it was. Creating, updating and the
 * body builder share transactionBody, which settles how missing and non-finite values are sent.
 */
#include "services/portfolio/portfolio_service.h"

#include "services/api/api_client.h"
#include "utils/async/cached_requests.h"

#include <cmath>

namespace tarvolo {

namespace {

// A function-local static: created on first use and shared by every PortfolioService, so a write
// through one instance also affects what another reads from the cache.
CachedRequests<PortfolioDashboard> &portfolioDashboardCache() {
  static CachedRequests<PortfolioDashboard> cache;
  return cache;
}

// A portfolio id trimmed; none when absent or blank.
std::optional<QString> givenPortfolioId(const std::optional<QString> &portfolioId) {
  if (!portfolioId) return std::nullopt;
  const QString id = portfolioId->trimmed();
  if (id.isEmpty()) return std::nullopt;
  return id;
}

}  // namespace

PortfolioService::PortfolioService(ApiClient &client) : client_(client) {}
PortfolioService::PortfolioService() : PortfolioService(ApiClient::instance()) {}

QString PortfolioService::dashboardCacheKey(bool createIfMissing, const std::optional<QString> &portfolioId) {
  // For example, no id with createIfMissing gives "__default__:create", and " p1 " without it
  // gives "p1:read". The two choices are different requests, so their answers are kept apart.
  const QString id = portfolioId ? portfolioId->trimmed() : QStringLiteral("__default__");
  return id + QLatin1Char(':') + (createIfMissing ? QStringLiteral("create") : QStringLiteral("read"));
}

void PortfolioService::clearDashboardCache() { portfolioDashboardCache().clear(); }

// The clock belongs to the shared cache, so it applies to every service in the process until
// another one is set.
void PortfolioService::setDashboardClockForTesting(std::function<std::chrono::system_clock::time_point()> clock) {
  portfolioDashboardCache().setClock(std::move(clock));
}

void PortfolioService::invalidateDashboard(const std::optional<QString> &portfolioId) {
  const std::optional<QString> id = givenPortfolioId(portfolioId);
  if (!id) {
    clearDashboardCache();
    return;
  }
  // One id can have an answer under each createIfMissing choice, so both keys are removed. A blank
  // id never gets this far; it counts as none and empties the whole cache above.
  portfolioDashboardCache().remove(dashboardCacheKey(true, id));
  portfolioDashboardCache().remove(dashboardCacheKey(false, id));
}

namespace {
// Declared ahead because buildTransactionBody calls it before its definition; both unnamed
// namespaces in a source file are the same one, so this names the function defined below.
Json transactionBody(const QString &ticker, const QString &assetType, const QString &side, double units, double pricePerUnit,
                     std::optional<double> fees, const QString &notes, const DateTime &executedAt, bool includeNullableFields,
                     const std::optional<QString> &portfolioId);
}  // namespace

// Gives the serialized body without sending it. The portfolio id goes in as passed, whereas
// createTransaction trims it and drops a blank one first.
QByteArray PortfolioService::buildTransactionBody(const QString &ticker, const QString &assetType, const QString &side,
                                                  double units, double pricePerUnit, std::optional<double> fees,
                                                  const QString &notes, const DateTime &executedAt, bool includeNullableFields,
                                                  const std::optional<QString> &portfolioId) {
  return QByteArray::fromStdString(
      transactionBody(ticker, assetType, side, units, pricePerUnit, fees, notes, executedAt, includeNullableFields, portfolioId).dump());
}

namespace {

Json transactionBody(const QString &ticker, const QString &assetType, const QString &side, double units, double pricePerUnit,
                     std::optional<double> fees, const QString &notes, const DateTime &executedAt, bool includeNullableFields,
                     const std::optional<QString> &portfolioId) {
  // JSON has no form for NaN or infinity, so such a value is sent as an explicit null.
  const auto number = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
  Json body = Json::object();
  if (portfolioId) body["portfolioId"] = portfolioId->toStdString();
  body["ticker"] = ticker.toUpper().toStdString();
  body["assetType"] = assetType.toStdString();
  body["side"] = side.toStdString();
  body["units"] = number(units);
  body["pricePerUnit"] = number(pricePerUnit);
  // Fees of 1.5 are sent as 1.5. Without fees, an update sends null and a create leaves the key
  // out, as includeNullableFields decides.
  if (fees) body["fees"] = number(*fees);
  else if (includeNullableFields) body["fees"] = nullptr;
  const QString trimmed = notes.trimmed();
  // Unlike fees, the notes key is present in both kinds of request; notes of only spaces become
  // null.
  body["notes"] = trimmed.isEmpty() ? Json(nullptr) : Json(trimmed.toStdString());
  body["executedAt"] = executedAt.toIso8601();
  return body;
}

}  // namespace

QCoro::Task<> PortfolioService::createTransaction(QString ticker, QString assetType, QString side, double units,
                                                  double pricePerUnit, std::optional<double> fees, QString notes,
                                                  DateTime executedAt, std::optional<QString> portfolioId) {
  // Cleaned once, so the request and the invalidation after it work with the same id.
  const std::optional<QString> id = givenPortfolioId(portfolioId);
  Json body = transactionBody(ticker, assetType, side, units, pricePerUnit, fees, notes, executedAt, false, id);
  co_await client_.writeOnce(ApiClient::Method::post, QStringLiteral("/portfolio/transactions"), std::move(body));
  // Runs after the write has been answered: dropped earlier, a dashboard read during the write
  // could put the old state back into the cache.
  invalidateDashboard(id);
}

QCoro::Task<> PortfolioService::updateTransaction(QString transactionId, QString ticker, QString assetType, QString side,
                                                  double units, double pricePerUnit, std::optional<double> fees,
                                                  QString notes, DateTime executedAt) {
  const QString path = QStringLiteral("/portfolio/transactions/") + ApiClient::pathSegment(transactionId);
  Json body = transactionBody(ticker, assetType, side, units, pricePerUnit, fees, notes, executedAt, true, std::nullopt);
  co_await client_.writeOnce(ApiClient::Method::put, path, std::move(body));
  // Only the transaction's id is known here, not its portfolio, so no single key can be picked and
  // the whole cache goes. deleteTransaction does the same.
  clearDashboardCache();
}

QCoro::Task<> PortfolioService::deleteTransaction(QString transactionId) {
  const QString path = QStringLiteral("/portfolio/transactions/") + ApiClient::pathSegment(transactionId);
  co_await client_.writeOnce(ApiClient::Method::del, path);
  clearDashboardCache();
}

// A preview leaves the cache alone, and a summary that does not read throws, where importCsv
// answers with `readable` set to false.
QCoro::Task<PortfolioCsvImportResult> PortfolioService::previewCsvImport(QString csvText) {
  PortfolioCsvImportResult result = co_await sendCsv(std::move(csvText), true);
  co_return result;
}

QCoro::Task<PortfolioCsvImportResult> PortfolioService::importCsv(QString csvText) {
  PortfolioCsvImportResult result = co_await sendCsv(std::move(csvText), false);
  co_return result;
}

QCoro::Task<PortfolioCsvImportResult> PortfolioService::sendCsv(QString csvText, bool dryRun) {
  Json body = Json::object();
  body["csvData"] = csvText.toStdString();
  body["dryRun"] = dryRun;
  const Json data = co_await client_.writeOnce(ApiClient::Method::post, QStringLiteral("/portfolio/import/csv"), std::move(body));
  // The import is done once the server answered: the cache goes before the
  // answer is read, so an unreadable summary still leaves no stale dashboard.
  if (dryRun) co_return PortfolioCsvImportResult::fromJson(data);
  clearDashboardCache();
  try {
    co_return PortfolioCsvImportResult::fromJson(data);
  } catch (const std::exception &) {
    // Imported, but the summary does not read: said as such, never as a failure.
    PortfolioCsvImportResult unread;
    // The other fields keep their defaults, so a caller has to check `readable` before using them
    // as the import's result.
    unread.readable = false;
    co_return unread;
  }
}

// Looks only at the default portfolio's entry and starts no request. createIfMissing must match
// the earlier getDashboard call: a dashboard loaded with true is not found with false.
std::optional<PortfolioDashboard> PortfolioService::cachedDashboard(bool createIfMissing) const {
  return portfolioDashboardCache().cached(dashboardCacheKey(createIfMissing));
}

QCoro::Task<PortfolioDashboard> PortfolioService::getDashboard(bool createIfMissing) {
  // The fetch carries its own copy of the service, so it does not depend on this object's
  // lifetime, only on the client's. The lambda is mutable because fetchDashboard is not const.
  PortfolioService service(client_);
  // Named first: GCC 12 destroys a converted temporary of a co_await expression twice.
  const QString key = dashboardCacheKey(createIfMissing);
  const std::function<QCoro::Task<PortfolioDashboard>()> fetch = [service, createIfMissing]() mutable {
    return service.fetchDashboard(createIfMissing);
  };
  PortfolioDashboard dashboard = co_await portfolioDashboardCache().get(key, fetch);
  co_return dashboard;
}

// Goes straight to the backend and stores nothing itself; caching is left to getDashboard.
QCoro::Task<PortfolioDashboard> PortfolioService::fetchDashboard(bool createIfMissing) {
  ApiGetOptions options;
  // Only false is sent; for true the parameter is left out, and the backend's default applies.
  if (!createIfMissing) options.queryParams = Json{{"createIfMissing", false}};
  auto readDashboard = [](const Json &data) { return PortfolioDashboard::fromJson(data); };
  PortfolioDashboard dashboard = co_await client_.get(QStringLiteral("/portfolio"), readDashboard, std::move(options));
  co_return dashboard;
}

}  // namespace tarvolo
