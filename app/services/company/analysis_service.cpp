/*
 * Turns requests for company analysis and market-actor data into backend GET calls and reads the
 * answers into typed records. Most company lists pass through one shared coroutine that builds the
 * path, adds the optional limit and reads "data"; single records and ranged series do the same
 * steps themselves with a reader of their own. The feeds fetch the whole envelope instead and take
 * the rows out of it afterwards. A missing optional parameter is left out of the query rather than
 * sent empty. Correlations alone bypass the client held here and are delegated to another service.
 */
#include "services/company/analysis_service.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

#include <utility>

namespace tarvolo {

namespace {

// `rest` brings its own leading slash: ticker XYZ with "/dcf" gives "/analysis/XYZ/dcf".
QString analysisPath(const QString &ticker, const char *rest) { return responses::tickerPath("/analysis/", ticker, rest); }

// Query values are sent as text, so a limit of 20 becomes {"limit": "20"}. The number is passed on
// as given, zero included; no limit gives an empty object, which leaves the choice to the backend.
Json analysisLimitQuery(const std::optional<int> &limit) {
  Json params = Json::object();
  if (limit) params["limit"] = std::to_string(*limit);
  return params;
}

// Plain ASCII upper-casing, as the backend's enum names are: other letters
// stay as they are.
QString analysisAsciiUpper(QString text) {
  // `text` is the function's own copy, so changing it in place leaves the caller's string alone.
  for (QChar &c : text) {
    // Lower and upper case lie 32 apart in ASCII: 's' (115) becomes 'S' (83). A letter such as 'é'
    // falls outside the range test and is kept.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - ('a' - 'A'));
  }
  return text;
}

// Adds one optional text parameter. None leaves the key out, whereas a present but empty string is
// still sent as an empty value. `upper` is meant for values the backend matches as enum names, so
// "senate" goes out as "SENATE".
void analysisAddText(Json &params, const char *key, const std::optional<QString> &value, bool upper = false) {
  if (!value) return;
  params[key] = (upper ? analysisAsciiUpper(*value) : *value).toStdString();
}

// The ratio series of {"series": [...]}: object elements in order, others
// skipped; no list gives none.
std::vector<TradingRatioPoint> readRatioSeries(const Json &data) {
  // A wrong outer shape is a failure, unlike a missing or wrongly typed "series", which counts as
  // no points.
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  std::vector<TradingRatioPoint> out;
  const auto it = data.find("series");
  if (it == data.end() || !it->is_array()) return out;
  for (const Json &element : *it) {
    // For [{...}, null, {...}] this yields two points, so positions in the result need not match
    // those in the answer. An exception from fromJson ends the whole read.
    if (element.is_object()) out.push_back(TradingRatioPoint::fromJson(element));
  }
  return out;
}

// The whole envelope of a feed: "data" a list of objects, or absent / null.
template <class R>
std::vector<R> readFeed(const Json &envelope) {
  // Only "data" is taken; whatever else the envelope holds is dropped here. The missing and null
  // cases must be caught first, as both mean an empty page and not a malformed one.
  const auto it = envelope.find("data");
  if (it == envelope.end() || it->is_null()) return {};
  return responses::records<R>(*it);
}

}  // namespace

namespace analysis_readers {
// Null gives none; otherwise an object.
std::optional<DCFAnalysis> latestDcf(const Json &data) {
  // Null has to be tested before the object check, since null is not an object and would otherwise
  // throw instead of meaning that there is no analysis.
  if (data.is_null()) return std::nullopt;
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  return DCFAnalysis::fromJson(data);
}
}  // namespace analysis_readers

namespace analysis_readers {
// A company's list at "/analysis/<ticker><rest>", with "limit" when given,
// after the debug line "Getting <what> for <ticker>"; `read` takes "data"
// (records by default).
template <class R>
QCoro::Task<std::vector<R>> companyRecords(ApiClient &client, QString ticker, const char *what, const char *rest,
                                           std::optional<int> limit,
                                           std::vector<R> (*read)(const Json &) = &responses::records<R>) {
  // The coroutine keeps `ticker` by value but `client` only by reference, so the client must
  // outlive the returned task.
  responses::log().debug(QStringLiteral("Getting ") + QLatin1String(what) + QStringLiteral(" for ") + ticker);
  const QString path = analysisPath(ticker, rest);
  ApiGetOptions options = responses::withQuery(analysisLimitQuery(limit));
  // The callers in this file all leave `read` at its default, so "data" is read as a list of R; a
  // failure of the request or the reader comes out of this await to whoever awaits the task.
  auto rows = co_await client.get(path, read, std::move(options));
  co_return rows;
}
}  // namespace analysis_readers

const char *tradingSummaryRangeQuery(TradingSummaryRange range) {
  switch (range) {
    case TradingSummaryRange::all: return "all";
    case TradingSummaryRange::oneYear: return "1y";
    case TradingSummaryRange::oneMonth: return "1m";
  }
  // Reached only by a value that matches none of the cases above; it then asks for the widest
  // range.
  return "all";
}

// Delegates to the constructor below, so `client_` is set in one place whichever constructor is
// used.
AnalysisService::AnalysisService() : AnalysisService(ApiClient::instance()) {}
AnalysisService::AnalysisService(ApiClient &client) : client_(client) {}

// This is a plain function, not a coroutine: it returns the task of companyRecords, and `ticker`
// is moved into that coroutine's own parameters, where it lives on after this call has returned.
// The other wrappers of companyRecords work the same way.
QCoro::Task<std::vector<CongressionalTrading>> AnalysisService::getCongressionalTrading(QString ticker, std::optional<int> limit) {
  return analysis_readers::companyRecords<CongressionalTrading>(client_, std::move(ticker), "congressional trading",
                                                                "/congressional-trading", limit);
}

QCoro::Task<std::vector<InsiderTrading>> AnalysisService::getInsiderTrading(QString ticker, std::optional<int> limit) {
  return analysis_readers::companyRecords<InsiderTrading>(client_, std::move(ticker), "insider trading", "/insider-trading",
                                                          limit);
}

// Offers no limit, so the query stays empty and the backend decides how many analyses come back.
QCoro::Task<std::vector<DCFAnalysis>> AnalysisService::getDcfAnalyses(QString ticker) {
  return analysis_readers::companyRecords<DCFAnalysis>(client_, std::move(ticker), "DCF analyses", "/dcf", std::nullopt);
}

QCoro::Task<std::vector<AnalystCoverage>> AnalysisService::getAnalystCoverage(QString ticker, std::optional<int> limit) {
  return analysis_readers::companyRecords<AnalystCoverage>(client_, std::move(ticker), "analyst coverage",
                                                           "/analyst-coverage", limit);
}

// Does not use companyRecords, because the path lies under "/financial/" and an answer of the
// wrong shape is tolerated here. The path is therefore put together by hand, with the ticker
// encoded as a single segment.
QCoro::Task<std::vector<AnalystEstimate>> AnalysisService::getAnalystEstimates(QString ticker, std::optional<int> limit) {
  responses::log().debug(QStringLiteral("Getting analyst estimates for ") + ticker);
  const QString path = QStringLiteral("/financial/") + ApiClient::pathSegment(ticker) + QStringLiteral("/analyst-estimates");
  ApiGetOptions options = responses::withQuery(analysisLimitQuery(limit));
  const Json data = co_await client_.get(path, &responses::any,
                                         std::move(options));
  // Anything but a list gives an empty result and a warning that names the JSON type found, for
  // example "(null)". The caller sees the same as for an empty list; only the log tells the two
  // apart.
  if (!data.is_array()) {
    responses::log().warning(QStringLiteral("Analyst estimates for ") + ticker + QStringLiteral(" are not a list (") +
                             QString::fromLatin1(data.type_name()) + QStringLiteral("); showing none"));
    co_return std::vector<AnalystEstimate>();
  }
  co_return responses::records<AnalystEstimate>(data);
}

QCoro::Task<std::optional<AnalystRatingTrend>> AnalysisService::getAnalystRatingTrend(QString ticker) {
  const QString path = analysisPath(ticker, "/analyst-rating-trend");
  // The window is fixed at 365 days in monthly steps; callers cannot choose another.
  ApiGetOptions options = responses::withQuery(Json{{"days", "365"}, {"interval", "month"}});
  auto trend = co_await client_.get(path, &responses::optionalRecord<AnalystRatingTrend>,
                                    std::move(options));
  co_return trend;
}

QCoro::Task<std::vector<MajorShareholder>> AnalysisService::getMajorShareholders(QString ticker) {
  return analysis_readers::companyRecords<MajorShareholder>(client_, std::move(ticker), "major shareholders", "/major-shareholders",
                                                            std::nullopt);
}

QCoro::Task<std::vector<InstitutionalHoldingV2>> AnalysisService::getInstitutionalHoldings(QString ticker) {
  return analysis_readers::companyRecords<InstitutionalHoldingV2>(client_, std::move(ticker), "institutional holdings",
                                                                  "/institutional-holdings", std::nullopt);
}

// Shared by the congressional and insider series. `which` only words the log line, while `rest`
// picks the endpoint, so the two must be kept in step by the callers.
QCoro::Task<std::vector<TradingRatioPoint>> AnalysisService::getRatioSeries(QString ticker, const char *which,
                                                                             const char *rest, TradingSummaryRange range) {
  const char *text = tradingSummaryRangeQuery(range);
  responses::log().debug(QStringLiteral("Getting ") + QLatin1String(which) + QStringLiteral(" ratio series range ") +
                         QLatin1String(text) + QStringLiteral(" for ") + ticker);
  const QString path = analysisPath(ticker, rest);
  // For example, oneYear sends "range" as "1y".
  ApiGetOptions options = responses::withQuery(Json{{"range", text}});
  auto rows = co_await client_.get(path, &readRatioSeries, std::move(options));
  co_return rows;
}

QCoro::Task<std::vector<TradingRatioPoint>> AnalysisService::getCongressionalRatioSeries(QString ticker, TradingSummaryRange range) {
  return getRatioSeries(std::move(ticker), "congressional", "/congressional-ratio-series", range);
}

QCoro::Task<std::vector<TradingRatioPoint>> AnalysisService::getInsiderRatioSeries(QString ticker, TradingSummaryRange range) {
  return getRatioSeries(std::move(ticker), "insider", "/insider-ratio-series", range);
}

// The counterpart of getRatioSeries for a single summary. The result type has no empty state, so
// this call either yields a summary or throws.
QCoro::Task<TradingSummaryData> AnalysisService::getSummaryRange(QString ticker, const char *which, const char *rest,
                                                                   TradingSummaryRange range) {
  const char *text = tradingSummaryRangeQuery(range);
  responses::log().debug(QStringLiteral("Getting ") + QLatin1String(which) + QStringLiteral(" trading summary range ") +
                         QLatin1String(text) + QStringLiteral(" for ") + ticker);
  const QString path = analysisPath(ticker, rest);
  ApiGetOptions options = responses::withQuery(Json{{"range", text}});
  auto summary = co_await client_.get(path, &responses::record<TradingSummaryData>, std::move(options));
  co_return summary;
}

QCoro::Task<TradingSummaryData> AnalysisService::getCongressionalSummaryRange(QString ticker, TradingSummaryRange range) {
  return getSummaryRange(std::move(ticker), "congressional", "/congressional-summary-range", range);
}

QCoro::Task<TradingSummaryData> AnalysisService::getInsiderSummaryRange(QString ticker, TradingSummaryRange range) {
  return getSummaryRange(std::move(ticker), "insider", "/insider-summary-range", range);
}

QCoro::Task<std::optional<CongressionalTrend>> AnalysisService::getCongressionalTrend(QString ticker) {
  const QString path = analysisPath(ticker, "/congressional-trend");
  // Both trade trends ask for a fixed 90 days, not the 365 of the analyst rating trend.
  ApiGetOptions options = responses::withQuery(Json{{"days", "90"}});
  auto trend = co_await client_.get(path, &responses::optionalRecord<CongressionalTrend>, std::move(options));
  co_return trend;
}

QCoro::Task<std::optional<InsiderTrend>> AnalysisService::getInsiderTrend(QString ticker) {
  const QString path = analysisPath(ticker, "/insider-trend");
  ApiGetOptions options = responses::withQuery(Json{{"days", "90"}});
  auto trend = co_await client_.get(path, &responses::optionalRecord<InsiderTrend>, std::move(options));
  co_return trend;
}

QCoro::Task<std::optional<DcfSensitivity>> AnalysisService::getDcfSensitivity(QString ticker) {
  const QString path = analysisPath(ticker, "/dcf/sensitivity");
  // The grid size is fixed by this value and is not open to callers.
  ApiGetOptions options = responses::withQuery(Json{{"steps", "3"}});
  auto grid = co_await client_.get(path, &responses::optionalRecord<DcfSensitivity>, std::move(options));
  co_return grid;
}

QCoro::Task<std::optional<DCFAnalysis>> AnalysisService::getLatestDcf(QString ticker) {
  responses::log().debug(QStringLiteral("Getting latest DCF for ") + ticker);
  const QString path = analysisPath(ticker, "/dcf/latest");
  // Uses its own reader so that a null "data" comes back as none.
  auto latest = co_await client_.get(path, &analysis_readers::latestDcf);
  co_return latest;
}

// --- market-actor feeds and profiles ----------------------------------------

QCoro::Task<std::vector<CongressionalTrading>> AnalysisService::getRecentSenateTrades(std::optional<QString> cursor, DateTime endDate) {
  // `endDate` and the page size are sent with each request; the cursor is added only when the
  // caller has one, so a first page goes out without it.
  Json params = Json{{"endDate", endDate.toIso8601()}, {"limit", std::to_string(kFeedPageSize)}};
  analysisAddText(params, "cursor", cursor);
  // Fetches the envelope whole, and readFeed then picks the rows out of it.
  const Json envelope = co_await client_.getWithMetadata(QStringLiteral("/analysis/congress/senate/recent"), std::move(params));
  co_return readFeed<CongressionalTrading>(envelope);
}

QCoro::Task<std::vector<InsiderTrading>> AnalysisService::getRecentInsiderTrades(std::optional<QString> cursor, DateTime endDate) {
  Json params = Json{{"endDate", endDate.toIso8601()}, {"limit", std::to_string(kFeedPageSize)}};
  analysisAddText(params, "cursor", cursor);
  const Json envelope = co_await client_.getWithMetadata(QStringLiteral("/analysis/insiders/recent"), std::move(params));
  co_return readFeed<InsiderTrading>(envelope);
}

QCoro::Task<std::vector<CongressionalTrading>> AnalysisService::getCongressTrades(QString name, std::optional<QString> chamber,
                                                                                  std::optional<QString> party,
                                                                                  std::optional<QString> state,
                                                                                  std::optional<QString> cursor) {
  Json params = Json{{"name", name.toStdString()}};
  // Chamber and party are upper-cased but the state goes out as typed: "house" becomes "HOUSE",
  // while "ny" stays "ny". getCongressProfile treats the three alike, so a change here belongs
  // there too.
  analysisAddText(params, "chamber", chamber, true);
  analysisAddText(params, "party", party, true);
  analysisAddText(params, "state", state);
  params["limit"] = std::to_string(kFeedPageSize);
  analysisAddText(params, "cursor", cursor);
  const Json envelope = co_await client_.getWithMetadata(QStringLiteral("/analysis/congress/trades"), std::move(params));
  co_return readFeed<CongressionalTrading>(envelope);
}

QCoro::Task<std::vector<InsiderTrading>> AnalysisService::getInsiderTrades(QString name, std::optional<QString> cursor) {
  // Selects by name alone, with no end date, unlike the recent insider feed.
  Json params = Json{{"name", name.toStdString()}, {"limit", std::to_string(kFeedPageSize)}};
  analysisAddText(params, "cursor", cursor);
  const Json envelope = co_await client_.getWithMetadata(QStringLiteral("/analysis/insiders/trades"), std::move(params));
  co_return readFeed<InsiderTrading>(envelope);
}

QCoro::Task<TradeActorProfile> AnalysisService::getCongressProfile(QString name, std::optional<QString> chamber,
                                                                   std::optional<QString> party, std::optional<QString> state) {
  // Takes the same filters as getCongressTrades but no limit or cursor, as the answer is one
  // record and not a page.
  Json params = Json{{"name", name.toStdString()}};
  analysisAddText(params, "chamber", chamber, true);
  analysisAddText(params, "party", party, true);
  analysisAddText(params, "state", state);
  ApiGetOptions options = responses::withQuery(std::move(params));
  auto profile = co_await client_.get(QStringLiteral("/analysis/congress/profile"),
                                      &responses::record<TradeActorProfile>,
                                      std::move(options));
  co_return profile;
}

QCoro::Task<TradeActorProfile> AnalysisService::getInsiderProfile(QString name) {
  ApiGetOptions options = responses::withQuery(Json{{"name", name.toStdString()}});
  auto profile = co_await client_.get(QStringLiteral("/analysis/insiders/profile"),
                                      &responses::record<TradeActorProfile>,
                                      std::move(options));
  co_return profile;
}

QCoro::Task<std::vector<MajorShareholder>> AnalysisService::getShareholderHoldings(std::optional<QString> cik, QString name) {
  Json params = Json{{"name", name.toStdString()}};
  // The name is always sent; without a cik it is the only thing that identifies the shareholder.
  analysisAddText(params, "cik", cik);
  ApiGetOptions options = responses::withQuery(std::move(params));
  auto rows = co_await client_.get(QStringLiteral("/analysis/shareholders/holdings"), &responses::records<MajorShareholder>,
                                   std::move(options));
  co_return rows;
}

QCoro::Task<CorrelationAnswer> AnalysisService::getCorrelations(QString secondTicker, QString strategy, QString ticker) {
  // The order changes on the way: this method takes the second ticker, strategy and ticker, while
  // the service called wants ticker, second ticker and strategy. All three are QString, so the
  // compiler would not notice a swap.
  co_return co_await CorrelationService::getCorrelations(std::move(ticker), std::move(secondTicker), std::move(strategy));
}

}  // namespace tarvolo
