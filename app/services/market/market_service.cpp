/*
 * Reads market data from the backend and turns it into models. Each read pairs a path with a
 * reader function that converts the answer's "data" and throws when it cannot. The get reads and
 * isMarketOpen wrap that request in a lambda and hand it to orFallback, which turns any failure
 * into a debug line and a fixed value. The fetch reads return the client's task directly, so a
 * failure stays visible to the caller. The service itself holds only a reference to the client.
 */
#include "services/market/market_service.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

#include <utility>

namespace tarvolo {

namespace {

QString marketTickerPath(const QString &ticker, const char *rest) { return responses::tickerPath("/market/", ticker, rest); }

void marketFailureLine(const QString &line, const std::exception_ptr &failure) {
  responses::log().debug(line + responses::failureText(failure));
}

// fetchMarketMovers and getMarketMovers both take their query from here, so they differ only in
// what becomes of a failure. The limit is sent as the string "20", not as a number.
ApiGetOptions moversQuery(const QString &marketScope) {
  return responses::withQuery(Json{{"type", "all"}, {"limit", "20"}, {"marketScope", marketScope.toStdString()}});
}
ApiGetOptions indicatorsQuery(const QString &marketScope) {
  return responses::withQuery(Json{{"limit", "20"}, {"marketScope", marketScope.toStdString()}});
}

}  // namespace

namespace market_readers {
// "data" itself when it is an object; else the answer is unreadable.
const Json &anObject(const Json &data) {
  // Null is no object either, so a null "data" throws here: getQuote then answers nullopt, while
  // fetchMarketMovers ends in an exception. The result refers to the argument itself and must not
  // outlive it.
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  return data;
}
// Null gives no sectors; otherwise a list of objects.
std::vector<SectorPerformance> sectors(const Json &data) {
  // Unlike the readers built on anObject, this one takes null as a valid answer, so
  // fetchSectorPerformance gives an empty list for it, not an error.
  if (data.is_null()) return {};
  responses::requireObjectList(data);
  return SectorPerformance::listFromJson(data);
}
std::optional<MarketQuote> quote(const Json &data) { return MarketQuote::fromJson(anObject(data)); }
MarketIndicators indicators(const Json &data) { return MarketIndicators::fromJson(anObject(data)); }
MarketMovers movers(const Json &data) { return MarketMovers::fromJson(anObject(data)); }
MarketBreadth breadth(const Json &data) { return MarketBreadth::fromJson(anObject(data)); }
QMap<QString, MarketIndexQuote> indices(const Json &data) { return marketIndicesFromJson(anObject(data)); }
// "is_open", or "isOpen" when that is absent or null; only the literal true.
bool openFlag(const Json &data) {
  const Json object = responses::object(data);
  auto flag = object.find("is_open");
  // Only an absent or null "is_open" gives way to "isOpen": {"is_open": null, "isOpen": true}
  // reads as open. {"is_open": 1, "isOpen": true} reads as closed, because the 1 is kept and is
  // not a boolean.
  if (flag == object.end() || flag->is_null()) flag = object.find("isOpen");
  return flag != object.end() && flag->is_boolean() && flag->get<bool>();
}

// What `make` answers, or on any failure its debug line and `fallback`.
template <class T, class Make>
QCoro::Task<T> orFallback(Make make, QString failureLine, T fallback) {
  std::exception_ptr failure;
  try {
    // make() is called inside the try, not just awaited there, so an exception thrown while the
    // path or query is built ends in the fallback just like one from the request.
    T value = co_await make();
    co_return value;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(failureLine, failure);
  co_return fallback;
}
}  // namespace market_readers

MarketService::MarketService() : MarketService(ApiClient::instance()) {}
MarketService::MarketService(ApiClient &client) : client_(client) {}

QCoro::Task<std::vector<Candle>> MarketService::candles(QString ticker, QString period, QString failureLine) {
  // The lambda copies the ticker and period and takes the client's address instead of `this`.
  // orFallback keeps the lambda in its own coroutine frame, so the pending read depends neither on
  // this function's parameters nor on the service object; only the ApiClient has to outlive it.
  auto read = [client = &client_, ticker, period]() {
    ApiGetOptions options = responses::withQuery(Json{{"period", period.toStdString()}, {"interval", "1d"}});
    return client->get(marketTickerPath(ticker, "/candles"), &responses::records<Candle>, std::move(options));
  };
  return market_readers::orFallback(read, std::move(failureLine), std::vector<Candle>());
}

QCoro::Task<std::vector<Candle>> MarketService::getMarketCandles(QString ticker, QString period) {
  // Built before the call below, because that call moves `ticker` away.
  QString line = QStringLiteral("Error getting market candles for ") + ticker + QStringLiteral(": ");
  co_return co_await candles(std::move(ticker), std::move(period), std::move(line));
}

// The period comes first here but second in getMarketCandles and candles; both are QString, so
// swapped arguments still compile.
QCoro::Task<std::vector<Candle>> MarketService::getTickerCandles(QString period, QString ticker) {
  QString line = QStringLiteral("Error getting candles for ") + ticker + QStringLiteral(": ");
  co_return co_await candles(std::move(ticker), std::move(period), std::move(line));
}

QCoro::Task<std::optional<MarketQuote>> MarketService::getQuote(QString ticker) {
  auto read = [client = &client_, ticker]() { return client->get(marketTickerPath(ticker, "/quote"), &market_readers::quote); };
  return market_readers::orFallback(read, QStringLiteral("Error getting quote for ") + ticker + QStringLiteral(": "),
                                    std::optional<MarketQuote>());
}

QCoro::Task<MarketIndicators> MarketService::fetchTechnicalIndicators(QString marketScope) {
  return client_.get(QStringLiteral("/market/indicators"), &market_readers::indicators, indicatorsQuery(marketScope));
}

QCoro::Task<MarketIndicators> MarketService::getTechnicalIndicators(QString marketScope) {
  auto read = [client = &client_, marketScope]() {
    return client->get(QStringLiteral("/market/indicators"), &market_readers::indicators, indicatorsQuery(marketScope));
  };
  return market_readers::orFallback(read, QStringLiteral("Error getting technical indicators: "), MarketIndicators());
}

QCoro::Task<MarketMovers> MarketService::fetchMarketMovers(QString marketScope) {
  return client_.get(QStringLiteral("/market/movers"), &market_readers::movers, moversQuery(marketScope));
}

QCoro::Task<MarketMovers> MarketService::getMarketMovers(QString marketScope) {
  auto read = [client = &client_, marketScope]() {
    return client->get(QStringLiteral("/market/movers"), &market_readers::movers, moversQuery(marketScope));
  };
  return market_readers::orFallback(read, QStringLiteral("Error getting market movers: "), MarketMovers());
}

QCoro::Task<MarketBreadth> MarketService::getMarketBreadth() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market/breadth"), &market_readers::breadth); };
  return market_readers::orFallback(read, QStringLiteral("Error getting market breadth: "), MarketBreadth());
}

QCoro::Task<std::vector<SectorPerformance>> MarketService::fetchSectorPerformance() {
  return client_.get(QStringLiteral("/market/sectors"), &market_readers::sectors);
}

QCoro::Task<std::vector<SectorPerformance>> MarketService::getSectorPerformance() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market/sectors"), &market_readers::sectors); };
  return market_readers::orFallback(read, QStringLiteral("Error getting sector performance: "), std::vector<SectorPerformance>());
}

QCoro::Task<QMap<QString, MarketIndexQuote>> MarketService::getMarketIndices() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market/indices"), &market_readers::indices); };
  return market_readers::orFallback(read, QStringLiteral("Error getting market indices: "), QMap<QString, MarketIndexQuote>());
}

QCoro::Task<bool> MarketService::isMarketOpen() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market"), &market_readers::openFlag); };
  // The false stands for a closed market and for a failed read alike; only the debug line tells
  // them apart.
  return market_readers::orFallback(read, QStringLiteral("Error checking market status: "), false);
}

}  // namespace tarvolo
