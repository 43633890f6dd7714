/*
 * Keeps one process-wide store of company endpoint answers. A call turns its client, path and
 * options into a text key; the store then either answers under that key or runs the fetch built
 * here, which asks the client for the untouched "data".
 */
#include "services/company/ticker_request_cache.h"

#include "utils/async/cached_requests.h"

namespace tarvolo {

namespace {

CachedRequests<Json> &tickerCache() {
  static CachedRequests<Json> cache;
  return cache;
}

// The address a request goes to, with its query in order.
QString cacheKey(const ApiClient &client, const QString &path, const ApiGetOptions &options) {
  // The client's generation leads the key, so a changed generation makes earlier entries
  // unreachable: generation 3 gives "3 " followed by base address and path.
  QString key = QString::number(client.answerGeneration()) + QLatin1Char(' ') + options.baseUrl.value_or(ApiClient::mainBaseUrl()) + path;
  if (options.queryParams) key += QLatin1Char('?') + QString::fromStdString(options.queryParams->dump());
  return key;
}

}  // namespace

void forgetTickerAnswers() { tickerCache().clear(); }

QCoro::Task<Json> cachedTickerData(ApiClient &client, QString path, ApiGetOptions options, std::chrono::seconds freshness) {
  const QString key = cacheKey(client, path, options);
  ApiClient *shared = &client;
  std::function<QCoro::Task<Json>()> fetch = [shared, path, options]() -> QCoro::Task<Json> {
    const auto whole = [](const Json &d) { return d; };
    Json data = co_await shared->get(path, whole, options);
    co_return data;
  };
  QCoro::Task<Json> joined = tickerCache().get(key, std::move(fetch), freshness);
  Json data = co_await std::move(joined);
  co_return data;
}

}  // namespace tarvolo
