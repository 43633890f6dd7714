/*
 * Reads ETF searches, filter options and details from the main backend. Searches and filter
 * options go through two shared caches, whose entries are filled by the two fetch methods; details
 * go straight to the client and are parsed from the raw body. Reading, filling and clearing a
 * cache meet only through equal keys, so they must build the key in the same way.
 */
#include "services/etf/etf_service.h"

#include "models/common/json_errors.h"
#include "services/api/api_client.h"
#include "services/api/envelope_reader.h"
#include "utils/async/cached_requests.h"

#include <optional>
#include <string_view>

#include <utility>

namespace tarvolo {

namespace {

CachedRequests<EtfSearchResponse> &etfSearchCache() {
  static CachedRequests<EtfSearchResponse> cache;
  return cache;
}

CachedRequests<EtfFilterOptions> &etfFilterOptionsCache() {
  static CachedRequests<EtfFilterOptions> cache;
  return cache;
}

// The filter options request has no parameters, so one fixed key covers the cache's single entry,
// both when it is filled and when it is looked up.
const QString &etfFilterOptionsKey() {
  static const QString key = QStringLiteral("filters");
  return key;
}

}  // namespace

EtfDetails EtfService::readDetailsAnswer(const QByteArray &body) {
  const std::string_view text(body.constData(), static_cast<std::size_t>(body.size()));
  std::optional<EtfDetails> details;
  try {
    withEnvelopeData(text, 200, [&](const JsonView &data) {
      // Thrown inside the callback, this ends in the general handler below and leaves as
      // "PARSE_ERROR", like a member of the wrong kind.
      if (!data.isObject()) throw JsonTypeError("data", "an object");
      details.emplace(EtfDetails::fromJson(data));
    });
  } catch (const ApiException &) {
    throw;  // the envelope's failure, or an answer nested too deeply
  } catch (const std::exception &) {
    // A member of the wrong kind, or no JSON at all, as the client's readers say it.
    throw UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), 200);
  }
  // Dereferenced without a test: this relies on `withEnvelopeData` either running the callback or
  // throwing.
  return std::move(*details);
}

EtfService::EtfService(ApiClient &client) : client_(client) {}
EtfService::EtfService() : EtfService(ApiClient::instance()) {}

QCoro::Task<EtfSearchResponse> EtfService::search(EtfSearchFilters filters) {
  // The fetch captures this copy instead of `this`, as overlapping callers share it and it may
  // outlast the service that started it. The copy holds only a reference to the client, which must
  // therefore live longer than the request.
  EtfService service(client_);
  const QString key = filters.queryKey();
  // Named first: GCC 12 destroys a converted temporary of a co_await expression twice.
  const std::function<QCoro::Task<EtfSearchResponse>()> fetch = [service, filters]() mutable {
    return service.fetchSearchResponse(filters);
  };
  EtfSearchResponse response = co_await etfSearchCache().get(key, fetch);
  co_return response;
}

QCoro::Task<std::vector<EtfSummary>> EtfService::searchSummaries(EtfSearchFilters filters) {
  EtfSearchResponse response = co_await search(std::move(filters));
  // `response` is this coroutine's own object, so moving its summaries out takes nothing from the
  // cached entry.
  co_return std::move(response.data);
}

QCoro::Task<EtfDetails> EtfService::getEtfDetails(QString ticker, std::optional<QString> portfolioId) {
  const QString path = QStringLiteral("/etfs/") + ApiClient::pathSegment(ticker.trimmed().toUpper());
  ApiGetOptions options;
  if (portfolioId && !portfolioId->trimmed().isEmpty()) {
    options.queryParams = Json{{"portfolioId", portfolioId->trimmed().toStdString()}};
  }
  // The client's raw-body road (headers, retries, deadline, body limit); the
  // answer is read by the fast parser: a world fund's answer of 10,000
  // holdings is 1.7 MB.
  const QByteArray body = co_await client_.getBody(path, std::move(options));
  co_return readDetailsAnswer(body);
}

QCoro::Task<EtfFilterOptions> EtfService::getFilterOptions() {
  EtfService service(client_);
  // The service is captured by value for the same reason as in `search`.
  const std::function<QCoro::Task<EtfFilterOptions>()> fetch = [service]() mutable { return service.fetchFilterOptions(); };
  EtfFilterOptions options = co_await etfFilterOptionsCache().get(etfFilterOptionsKey(), fetch);
  co_return options;
}

std::optional<EtfSearchResponse> EtfService::cachedSearchResponse(const EtfSearchFilters &filters) const {
  // Only looks into the cache and starts no request, so a caller can show a kept answer at once,
  // without awaiting.
  return etfSearchCache().cached(filters.queryKey());
}

std::optional<EtfFilterOptions> EtfService::cachedFilterOptions() const {
  return etfFilterOptionsCache().cached(etfFilterOptionsKey());
}

void EtfService::clearSearchCache(const std::optional<EtfSearchFilters> &filters) {
  if (filters) {
    // Drops only the entry with exactly this key; another page or sort order of the same query
    // stays if its key differs.
    etfSearchCache().remove(filters->queryKey());
  } else {
    etfSearchCache().clear();
  }
}

void EtfService::clearFilterOptionsCache() { etfFilterOptionsCache().clear(); }

void EtfService::setClockForTesting(std::function<std::chrono::system_clock::time_point()> clock) {
  // Copied for the first cache and moved only into the second; moving it here would leave the
  // other cache with an empty clock.
  etfSearchCache().setClock(clock);
  etfFilterOptionsCache().setClock(std::move(clock));
}

// Does not consult the cache: `search` runs it as the fetch, and a direct call asks the backend
// without storing the result.
QCoro::Task<EtfSearchResponse> EtfService::fetchSearchResponse(EtfSearchFilters filters) {
  Json query = Json::object();
  // Values go in as text, and a key that comes twice keeps its last value.
  for (const auto &[key, value] : filters.toQueryParameters()) query[key.toStdString()] = value.toStdString();
  const Json envelope = co_await client_.getWithMetadata(QStringLiteral("/etfs"), std::move(query));
  co_return EtfSearchResponse::fromJson(envelope);
}

QCoro::Task<EtfFilterOptions> EtfService::fetchFilterOptions() {
  auto readOptions = [](const Json &data) {
    // The test runs inside the reader given to the client, so "data" of the wrong shape fails the
    // `get` before any options are built.
    if (!data.is_object()) throw JsonTypeError("data", "an object");
    return EtfFilterOptions::fromJson(data);
  };
  EtfFilterOptions options = co_await client_.get(QStringLiteral("/etfs/filters"), readOptions);
  co_return options;
}

}  // namespace tarvolo
