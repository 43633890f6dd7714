/*
 * Fetches one company's shareholder returns and logs each stage on the way. The request, the
 * logging of the raw answer and the conversion share one try block, so a failure in any of them is
 * logged and then passed on to the caller.
 */
#include "services/market/shareholder_returns_service.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

#include <QStringList>

namespace tarvolo {

ShareholderReturnsService::ShareholderReturnsService() : ShareholderReturnsService(ApiClient::instance()) {}
ShareholderReturnsService::ShareholderReturnsService(ApiClient &client) : client_(client) {}

QCoro::Task<ShareholderReturns> ShareholderReturnsService::getShareholderReturns(QString ticker) {
  const QString tag = QStringLiteral("[ShareholderReturnsServiceV2] ");
  responses::log().debug(tag + QStringLiteral("Getting shareholder returns for ") + ticker);
  std::exception_ptr failure;
  try {
    const QString path = QStringLiteral("/financial/") + ApiClient::pathSegment(ticker) + QStringLiteral("/shareholder-returns");
    responses::log().debug(tag + QStringLiteral("Fetching from API: ") + path);
    Json data = co_await client_.get(path, &responses::object);
    QStringList keys;
    for (const auto &[key, value] : data.items()) keys.append(QString::fromStdString(key));
    // The raw answer, its type and its keys are logged before fromAnswer runs, so they are in the
    // log even when the conversion throws.
    responses::log().debug(tag + QStringLiteral("Raw response: ") + QString::fromStdString(data.dump()));
    responses::log().debug(tag + QStringLiteral("Response type: ") + QString::fromLatin1(data.type_name()));
    responses::log().debug(tag + QStringLiteral("Response keys: [") + keys.join(QStringLiteral(", ")) + QLatin1Char(']'));
    co_return ShareholderReturns::fromAnswer(data, ticker);
  } catch (...) {
    failure = std::current_exception();
  }
  responses::log().error(tag + QStringLiteral("Error getting shareholder returns for ") + ticker + QStringLiteral(": "),
                         responses::failureText(failure));
  responses::log().debug(tag + QStringLiteral("ERROR: ") + responses::failureText(failure));
  // Rethrows the stored exception itself, so the caller can still catch it by its original type.
  std::rethrow_exception(failure);
}

}  // namespace tarvolo
