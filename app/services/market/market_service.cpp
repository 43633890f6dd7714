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
  std::exception_ptr failure;
  try {
    const QString path = marketTickerPath(ticker, "/candles");
    ApiGetOptions options = responses::withQuery(Json{{"period", period.toStdString()}, {"interval", "1d"}});
    auto rows = co_await client_.get(path, &responses::records<Candle>, std::move(options));
    co_return rows;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(failureLine, failure);
  co_return std::vector<Candle>();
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
  std::exception_ptr failure;
  try {
    const QString path = marketTickerPath(ticker, "/quote");
    Json quote = co_await client_.get(path, &responses::object);
    co_return std::optional<Json>(std::move(quote));
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error getting quote for ") + ticker + QStringLiteral(": "), failure);
  co_return std::nullopt;
}

QCoro::Task<Json> MarketService::getTechnicalIndicators(QString marketScope) {
  std::exception_ptr failure;
  try {
    ApiGetOptions options = responses::withQuery(Json{{"limit", "20"}, {"marketScope", marketScope.toStdString()}});
    Json data = co_await client_.get(QStringLiteral("/market/indicators"), &responses::object, std::move(options));
    co_return data;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error getting technical indicators: "), failure);
  co_return emptyIndicators();
}

QCoro::Task<Json> MarketService::getMarketMovers(QString marketScope) {
  std::exception_ptr failure;
  try {
    ApiGetOptions options =
        responses::withQuery(Json{{"type", "all"}, {"limit", "20"}, {"marketScope", marketScope.toStdString()}});
    Json data = co_await client_.get(QStringLiteral("/market/movers"), &responses::object, std::move(options));
    co_return data;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error getting market movers: "), failure);
  co_return Json{{"gainers", Json::array()}, {"losers", Json::array()}, {"mostActive", Json::array()}};
}

QCoro::Task<Json> MarketService::getMarketBreadth() {
  std::exception_ptr failure;
  try {
    Json data = co_await client_.get(QStringLiteral("/market/breadth"), &responses::object);
    co_return data;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error getting market breadth: "), failure);
  co_return Json{{"advances", 0}, {"declines", 0}, {"unchanged", 0}, {"ratio", 0.0}};
}

QCoro::Task<std::vector<Json>> MarketService::getSectorPerformance() {
  std::exception_ptr failure;
  try {
    std::vector<Json> sectors = co_await client_.get(QStringLiteral("/market/sectors"), &market_readers::sectors);
    co_return sectors;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error getting sector performance: "), failure);
  co_return std::vector<Json>();
}

QCoro::Task<Json> MarketService::getMarketIndices() {
  std::exception_ptr failure;
  try {
    Json data = co_await client_.get(QStringLiteral("/market/indices"), &responses::object);
    co_return data;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error getting market indices: "), failure);
  co_return Json::object();
}

QCoro::Task<bool> MarketService::isMarketOpen() {
  std::exception_ptr failure;
  try {
    bool open = co_await client_.get(QStringLiteral("/market"), &market_readers::openFlag);
    co_return open;
  } catch (...) {
    failure = std::current_exception();
  }
  marketFailureLine(QStringLiteral("Error checking market status: "), failure);
  co_return false;
}

}  // namespace tarvolo
