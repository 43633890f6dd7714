/*
 * Builds the queries and bodies for trades, shared trades, the trade log and the strategy filters,
 * and gives the client a reader that turns each answer into records. Most readers unwrap the
 * nested payload first, then check its kind and build the records from it. They run inside the
 * client call, so their errors come out of the await. Optional arguments that are not given are
 * left out of the request instead of being sent as null.
 */
#include "services/trading/trading_service.h"

#include "environment/environment.h"
#include "models/common/json_errors.h"
#include "services/api/api_client.h"

#include <exception>
#include <utility>

namespace tarvolo {

namespace {

// The payload under the envelope data's own "data" member; the envelope's
// "data" must be an object and the payload of the given kind.
const Json &payload(const Json &data) {
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  auto found = data.find("data");
  // Only absence fails here; a null payload is passed on, and the caller checks its kind. The
  // result refers into data, so it must be used while data is alive.
  if (found == data.end()) throw JsonTypeError("data.data", "present");
  return *found;
}

// Has the plain signature of a reader, so it can be handed to the client by address with just the
// record type named.
template <class R>
R payloadRecord(const Json &data) {
  const Json &p = payload(data);
  if (!p.is_object()) throw JsonTypeError("data.data", "an object");
  return R::fromJson(p);
}

// The key serves only to name the place in error messages. An empty list gives an empty vector,
// while one bad element fails the whole list.
template <class R>
std::vector<R> recordList(const Json &list, const char *key) {
  if (!list.is_array()) throw JsonTypeError(key, "an array");
  std::vector<R> out;
  out.reserve(list.size());
  for (const Json &element : list) {
    if (!element.is_object()) throw JsonTypeError(key, "an array of objects");
    out.push_back(R::fromJson(element));
  }
  return out;
}

QString describe(const std::exception &e) { return QString::fromUtf8(e.what()); }

}  // namespace

TradingService::TradingService() : TradingService(ApiClient::instance()) {}

QCoro::Task<std::vector<StrategyFilter>> TradingService::getStrategyFilters() {
  // Reads data directly: this answer is the array itself, which payload() would refuse.
  auto readData = [](const Json &data) { return recordList<StrategyFilter>(data, "data"); };
  std::vector<StrategyFilter> filters = co_await client_->get(QStringLiteral("/trading/strategy-filters"), readData);
  co_return filters;
}

QCoro::Task<std::vector<StrategyFilter>> TradingService::getUserStrategyFilters() {
  std::vector<StrategyFilter> filters = co_await getStrategyFilters();
  co_return filters;
}

QCoro::Task<SharedTrade> TradingService::shareTrade(QString strategy, QString ticker, Json tradeData) {
  Json body = Json::object();
  body["ticker"] = ticker.toStdString();
  body["strategy"] = strategy.toStdString();
  // Goes in as given, whatever kind of JSON it is.
  body["tradeData"] = std::move(tradeData);
  body["isPublic"] = true;
  SharedTrade shared = co_await client_->post(QStringLiteral("/trading/shared-trades"), &payloadRecord<SharedTrade>,
                                              std::move(body));
  co_return shared;
}

QCoro::Task<SharedTrade> TradingService::getSharedTrade(QString id) {
  const QString endpoint = QStringLiteral("/trading/shared-trades/") + ApiClient::pathSegment(id);
  ApiGetOptions options;
  options.skipAuth = true;
  SharedTrade shared = co_await client_->get(endpoint, &payloadRecord<SharedTrade>, std::move(options));
  co_return shared;
}

QCoro::Task<std::vector<Trade>> TradingService::getTrades(std::optional<int> limit, std::optional<QString> status,
                                                          std::optional<QString> ticker,
                                                          std::optional<QString> strategy) {
  // Values are sent as text, so a limit of 50 becomes "50".
  Json query = Json::object();
  if (status) query["status"] = status->toStdString();
  if (ticker) query["ticker"] = ticker->toStdString();
  if (strategy) query["strategyType"] = strategy->toStdString();
  if (limit) query["limit"] = std::to_string(*limit);
  ApiGetOptions options;
  // With no filter given, the options keep their default instead of carrying an empty object.
  if (!query.empty()) options.queryParams = std::move(query);
  auto readData = [](const Json &data) { return recordList<Trade>(payload(data), "data.data"); };
  std::vector<Trade> trades = co_await client_->get(QStringLiteral("/trades"), readData, std::move(options));
  co_return trades;
}

QCoro::Task<std::vector<Trade>> TradingService::getTradesForTicker(QString ticker) {
  // The two empty values hold the places of limit and status. No limit is sent, so the backend
  // decides how many trades come back.
  std::vector<Trade> trades = co_await getTrades(std::nullopt, std::nullopt, std::move(ticker));
  co_return trades;
}

QCoro::Task<> TradingService::deleteTrade(QString id) {
  const QString endpoint = QStringLiteral("/trades/") + ApiClient::pathSegment(id);
  co_await client_->deleteResource(endpoint);
}

// The commission comes before the price, and both are doubles, so swapped arguments still compile.
// Passing 0.65 and then 120.0 sends "exitCommission" 0.65 and "exitPrice" 120.0.
QCoro::Task<Trade> TradingService::closeTrade(QString tradeId, TradeCloseReason reason, std::optional<QString> notes,
                                              double exitCommission, double exitPrice,
                                              std::optional<DateTime> exitDate) {
  const QString endpoint = QStringLiteral("/trades/") + ApiClient::pathSegment(tradeId) + QStringLiteral("/close");
  Json body = Json::object();
  body["exitPrice"] = exitPrice;
  body["exitCommission"] = exitCommission;
  body["exitFees"] = 0.0;
  if (notes) body["exitNotes"] = notes->toStdString();
  body["closeReason"] = enumName(reason).toStdString();
  if (exitDate) body["exitDate"] = exitDate->toIso8601();
  Trade closed = co_await client_->post(endpoint, &payloadRecord<Trade>, std::move(body));
  co_return closed;
}

QCoro::Task<TradeLog> TradingService::addTradeLogEntry(QString ticker, QString action, std::int64_t quantity,
                                                       double price, double totalValue,
                                                       std::optional<double> commission,
                                                       std::optional<QString> notes, DateTime executedAt, Json legs) {
  Json body = Json::object();
  body["ticker"] = ticker.toStdString();
  body["action"] = action.toStdString();
  body["quantity"] = quantity;
  body["price"] = price;
  body["totalValue"] = totalValue;
  // A commission of 0.0 is sent; only a missing one leaves the member out.
  if (commission) body["commission"] = *commission;
  if (notes) body["notes"] = notes->toStdString();
  body["executedAt"] = executedAt.toIso8601();
  // Anything but an array is dropped without an error, while an empty array is still sent.
  if (legs.is_array()) body["legs"] = std::move(legs);
  TradeLog entry = co_await client_->post(QStringLiteral("/trading/trade-log"), &payloadRecord<TradeLog>, std::move(body));
  co_return entry;
}

QCoro::Task<std::vector<TradeLog>> TradingService::getTradeLog() {
  ApiGetOptions options;
  options.queryParams = Json::object();
  // Does not go through payload(), which throws on an absent member; here that means an empty log.
  // The null check must come before recordList, which would reject a null.
  auto readData = [](const Json &data) {
    if (!data.is_object()) throw JsonTypeError("data", "an object");
    auto found = data.find("data");
    // No entries yet: the member is absent or null.
    if (found == data.end() || found->is_null()) return std::vector<TradeLog>{};
    if (!found->is_array()) throw JsonTypeError("data.data", "an array");
    return recordList<TradeLog>(*found, "data.data");
  };
  try {
    std::vector<TradeLog> entries = co_await client_->get(QStringLiteral("/trading/trade-log"), readData, std::move(options));
    co_return entries;
  } catch (const std::exception &e) {
    Environment::instance().logger().debug(QStringLiteral("Trade log API error: ") + describe(e));
    // Rethrows the same exception with its type intact, so logging changes nothing for the caller.
    throw;
  }
}

QCoro::Task<TradeLogStats> TradingService::getTradeLogStats() {
  ApiGetOptions options;
  options.queryParams = Json::object();
  auto readData = [](const Json &data) {
    if (!data.is_object()) throw JsonTypeError("data", "an object");
    auto found = data.find("data");
    // Default-constructed stats stand for an answer without figures, in line with the empty list
    // in getTradeLog.
    if (found == data.end() || found->is_null()) return TradeLogStats();
    if (!found->is_object()) throw JsonTypeError("data.data", "an object");
    return TradeLogStats::fromJson(*found);
  };
  try {
    TradeLogStats stats = co_await client_->get(QStringLiteral("/trading/trade-log/stats"), readData, std::move(options));
    co_return stats;
  } catch (const std::exception &e) {
    Environment::instance().logger().debug(QStringLiteral("Trade log stats API error: ") + describe(e));
    throw;
  }
}

}  // namespace tarvolo
