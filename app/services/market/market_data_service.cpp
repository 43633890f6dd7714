/*
 * Reads candles, earnings, surprise trends and risk metrics of the main backend's market
 * endpoints. Each method builds a path and query, and a reader turns "data" into models. Only
 * earnings go through the shared ticker cache; the others call the client directly. Nothing is
 * caught here, so failures travel on to the caller.
 */
#include "services/market/market_data_service.h"

#include "services/company/ticker_request_cache.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

#include <QDate>

#include <utility>

namespace tarvolo {

namespace market_data_readers {
// {"ticker", "candles"} elements; others and incomplete ones skipped.
std::map<QString, std::vector<Candle>> candlesBatch(const Json &data) {
  using Batch = std::map<QString, std::vector<Candle>>;
  if (!data.is_array()) throw JsonTypeError("data", "a list");
  Batch out;
  for (const Json &element : data) {
    if (!element.is_object()) continue;
    const auto ticker = element.find("ticker");
    const auto candles = element.find("candles");
    // A wrong kind fails the whole batch, while a missing or null member only skips its element.
    // These tests come before the skip, so a ticker of 5 throws even if the candles are missing.
    if (ticker != element.end() && !ticker->is_null() && !ticker->is_string()) throw JsonTypeError("ticker", "text");
    if (candles != element.end() && !candles->is_null() && !candles->is_array()) throw JsonTypeError("candles", "a list");
    if (ticker == element.end() || ticker->is_null() || candles == element.end() || candles->is_null()) continue;
    // If a ticker comes twice, the later element replaces the earlier one; the two lists are not
    // joined.
    out.insert_or_assign(QString::fromStdString(ticker->get<std::string>()), Candle::listFromJson(*candles));
  }
  return out;
}
}  // namespace market_data_readers

MarketDataService::MarketDataService() : MarketDataService(ApiClient::instance()) {}
MarketDataService::MarketDataService(ApiClient &client) : client_(client) {}

// Takes the calendar day in the device's time zone, so one instant can give different dates in
// different zones. Month and day are padded to two digits: 5 March 2024 gives "2024-03-05".
QString MarketDataService::queryDate(const DateTime &value) {
  const DateTimeFields f = value.toLocal().fields();
  return QStringLiteral("%1-%2-%3")
      .arg(f.year)
      .arg(f.month, 2, 10, QLatin1Char('0'))
      .arg(f.day, 2, 10, QLatin1Char('0'));
}

QCoro::Task<std::vector<Candle>> MarketDataService::getCandles(QString ticker, std::optional<DateTime> startDate,
                                                               std::optional<DateTime> endDate, std::optional<int> limit) {
  responses::log().debug(QStringLiteral("MarketDataServiceV2: Fetching candles for ") + ticker);
  // Only the bounds the caller gave are sent; without any, the query is an empty object. Numbers
  // go in as text, so a limit of 30 is sent as "30".
  Json params = Json::object();
  if (startDate) params["startDate"] = queryDate(*startDate).toStdString();
  if (endDate) params["endDate"] = queryDate(*endDate).toStdString();
  if (limit) params["limit"] = std::to_string(*limit);
  ApiGetOptions options;
  options.queryParams = std::move(params);
  // The ticker is not trimmed or upper-cased here, unlike in `EtfService::getEtfDetails`, so
  // callers pass it in its final form.
  const QString path = QStringLiteral("/market/") + ApiClient::pathSegment(ticker) + QStringLiteral("/candles");
  const Json data = co_await client_.get(path, &responses::list, std::move(options));
  responses::log().debug(QStringLiteral("MarketDataServiceV2: Received ") + QString::number(data.size()) +
                         QStringLiteral(" candles for ") + ticker);
  // The counts before and after this step are both logged, so a difference between rows received
  // and candles built can be seen in the debug log.
  std::vector<Candle> candles = responses::records<Candle>(data);
  responses::log().debug(QStringLiteral("MarketDataServiceV2: Parsed ") + QString::number(candles.size()) +
                         QStringLiteral(" CandleV2 objects for ") + ticker);
  co_return candles;
}

QCoro::Task<std::map<QString, std::vector<Candle>>> MarketDataService::getCandlesBatch(QStringList tickers) {
  using Batch = std::map<QString, std::vector<Candle>>;
  // Without tickers there is nothing to ask for, so the empty map is returned and no request is
  // made.
  if (tickers.isEmpty()) co_return Batch();
  ApiGetOptions options;
  options.queryParams =
      Json{{"tickers", tickers.join(QLatin1Char(',')).toStdString()}, {"limit", "30"}, {"period", "30d"}};
  // The map holds only tickers the answer contained with candles, so a caller must expect a
  // requested one to be absent.
  Batch batch = co_await client_.get(QStringLiteral("/market/candles/batch"), &market_data_readers::candlesBatch, std::move(options));
  co_return batch;
}

QCoro::Task<std::vector<Earnings>> MarketDataService::getEarnings(QString ticker) {
  const QString path = QStringLiteral("/market/") + ApiClient::pathSegment(ticker) + QStringLiteral("/earnings");
  ApiGetOptions options;
  // The cache holds the raw "data", not the records, so the reader runs again for each caller.
  // `answerFreshness_` sets how long an answer is kept; at zero only overlapping calls share a
  // request. A reader that throws reaches the caller as "PARSE_ERROR".
  auto rows = co_await cachedTickerRead(client_, path, &responses::records<Earnings>, std::move(options), answerFreshness_);
  co_return rows;
}

QCoro::Task<std::optional<EarningsSurpriseTrend>> MarketDataService::getEarningsSurpriseTrend(QString ticker) {
  const QString path =
      QStringLiteral("/market/") + ApiClient::pathSegment(ticker) + QStringLiteral("/earnings-surprise-trend");
  ApiGetOptions options;
  // The number of reports is fixed here and not open to the caller; like the other query values it
  // is text.
  options.queryParams = Json{{"limit", "12"}};
  auto trend = co_await client_.get(path, &responses::optionalRecord<EarningsSurpriseTrend>, std::move(options));
  co_return trend;
}

QCoro::Task<std::optional<RiskMetrics>> MarketDataService::getRiskMetrics(QString ticker) {
  const QString path = QStringLiteral("/market/") + ApiClient::pathSegment(ticker) + QStringLiteral("/risk-metrics");
  ApiGetOptions options;
  // Period and window are fixed too, so metrics of different tickers are asked for on the same
  // terms.
  options.queryParams = Json{{"period", "1y"}, {"window", "30"}};
  auto metrics = co_await client_.get(path, &responses::optionalRecord<RiskMetrics>, std::move(options));
  co_return metrics;
}

}  // namespace tarvolo
