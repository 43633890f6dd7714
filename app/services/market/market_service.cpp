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

ApiGetOptions moversQuery(const QString &marketScope) {
  return responses::withQuery(Json{{"type", "all"}, {"limit", "20"}, {"marketScope", marketScope.toStdString()}});
}
ApiGetOptions indicatorsQuery(const QString &marketScope) {
  return responses::withQuery(Json{{"limit", "20"}, {"marketScope", marketScope.toStdString()}});
}

}  // namespace

namespace market_readers {
// Null gives no sectors; otherwise a list of objects.
std::vector<Json> sectors(const Json &data) {
  if (data.is_null()) return {};
  return responses::objects(data);
}
// "is_open", or "isOpen" when that is absent or null; only the literal true.
bool openFlag(const Json &data) {
  const Json object = responses::object(data);
  auto flag = object.find("is_open");
  if (flag == object.end() || flag->is_null()) flag = object.find("isOpen");
  return flag != object.end() && flag->is_boolean() && flag->get<bool>();
}

// What `make` answers, or on any failure its debug line and `fallback`.
template <class T, class Make>
QCoro::Task<T> orFallback(Make make, QString failureLine, T fallback) {
  std::exception_ptr failure;
  try {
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

Json MarketService::emptyIndicators() {
  Json out = Json::object();
  for (const char *key : {"overbought", "oversold", "nearSMA50Above", "nearSMA50Below", "nearSMA200Above", "nearSMA200Below",
                          "newHighs", "newLows", "volumeSpikes", "lowVolume"}) {
    out[key] = Json::array();
  }
  return out;
}

QCoro::Task<std::vector<Candle>> MarketService::candles(QString ticker, QString period, QString failureLine) {
  auto read = [client = &client_, ticker, period]() {
    ApiGetOptions options = responses::withQuery(Json{{"period", period.toStdString()}, {"interval", "1d"}});
    return client->get(marketTickerPath(ticker, "/candles"), &responses::records<Candle>, std::move(options));
  };
  return market_readers::orFallback(read, std::move(failureLine), std::vector<Candle>());
}

QCoro::Task<std::vector<Candle>> MarketService::getMarketCandles(QString ticker, QString period) {
  QString line = QStringLiteral("Error getting market candles for ") + ticker + QStringLiteral(": ");
  co_return co_await candles(std::move(ticker), std::move(period), std::move(line));
}

QCoro::Task<std::vector<Candle>> MarketService::getTickerCandles(QString period, QString ticker) {
  QString line = QStringLiteral("Error getting candles for ") + ticker + QStringLiteral(": ");
  co_return co_await candles(std::move(ticker), std::move(period), std::move(line));
}

QCoro::Task<std::optional<Json>> MarketService::getQuote(QString ticker) {
  auto read = [client = &client_, ticker]() -> QCoro::Task<std::optional<Json>> {
    const QString path = marketTickerPath(ticker, "/quote");
    Json quote = co_await client->get(path, &responses::object);
    co_return std::optional<Json>(std::move(quote));
  };
  return market_readers::orFallback(read, QStringLiteral("Error getting quote for ") + ticker + QStringLiteral(": "),
                                    std::optional<Json>());
}

QCoro::Task<MarketLists> MarketService::fetchTechnicalIndicators(QString marketScope) {
  return client_.get(QStringLiteral("/market/indicators"), &MarketLists::fromObject, indicatorsQuery(marketScope));
}

QCoro::Task<Json> MarketService::getTechnicalIndicators(QString marketScope) {
  auto read = [client = &client_, marketScope]() {
    return client->get(QStringLiteral("/market/indicators"), &responses::object, indicatorsQuery(marketScope));
  };
  return market_readers::orFallback(read, QStringLiteral("Error getting technical indicators: "), emptyIndicators());
}

QCoro::Task<MarketLists> MarketService::fetchMarketMovers(QString marketScope) {
  return client_.get(QStringLiteral("/market/movers"), &MarketLists::fromObject, moversQuery(marketScope));
}

QCoro::Task<Json> MarketService::getMarketMovers(QString marketScope) {
  auto read = [client = &client_, marketScope]() {
    return client->get(QStringLiteral("/market/movers"), &responses::object, moversQuery(marketScope));
  };
  return market_readers::orFallback(
      read, QStringLiteral("Error getting market movers: "),
      Json{{"gainers", Json::array()}, {"losers", Json::array()}, {"mostActive", Json::array()}});
}

QCoro::Task<Json> MarketService::getMarketBreadth() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market/breadth"), &responses::object); };
  return market_readers::orFallback(read, QStringLiteral("Error getting market breadth: "),
                                    Json{{"advances", 0}, {"declines", 0}, {"unchanged", 0}, {"ratio", 0.0}});
}

QCoro::Task<MarketLists> MarketService::fetchSectorPerformance() {
  return client_.get(QStringLiteral("/market/sectors"),
                     [](const Json &data) { return MarketLists::fromList(data, QStringLiteral("sectors")); });
}

QCoro::Task<std::vector<Json>> MarketService::getSectorPerformance() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market/sectors"), &market_readers::sectors); };
  return market_readers::orFallback(read, QStringLiteral("Error getting sector performance: "), std::vector<Json>());
}

QCoro::Task<Json> MarketService::getMarketIndices() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market/indices"), &responses::object); };
  return market_readers::orFallback(read, QStringLiteral("Error getting market indices: "), Json::object());
}

QCoro::Task<bool> MarketService::isMarketOpen() {
  auto read = [client = &client_]() { return client->get(QStringLiteral("/market"), &market_readers::openFlag); };
  return market_readers::orFallback(read, QStringLiteral("Error checking market status: "), false);
}

}  // namespace tarvolo
