#include "demo_backend.h"
#include "generators/trade_generators.h"
#include "posted_trades.h"
#include "route_registry.h"

#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_log_model.h"
#include "models/trade/trade_model.h"

#include <QUrlQuery>

#include <algorithm>
#include <map>
#include <vector>

namespace tarvolo::demo {

namespace {

constexpr int kDemoTradesPerUser = 16;

// The users' trades, shared trades and trade logs, generated on first sight
// of a user and changed by deletes, closes and new entries.
struct DemoTrading {
  explicit DemoTrading(DemoBackend &backend) : backend(backend) {}

  std::vector<Trade> &tradesOf(const QString &user) {
    auto it = trades.find(user);
    if (it != trades.end()) return it->second;
    const QStringList tickers = {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA"),
                                 QStringLiteral("AMZN"), QStringLiteral("TSLA")};
    return trades[user] = generateTrades(backend.seed() + 7, user, tickers, kDemoTradesPerUser, DateTime::nowUtc());
  }

  Trade &requireTrade(const QString &user, const QString &id) {
    std::vector<Trade> &list = tradesOf(user);
    auto found = std::find_if(list.begin(), list.end(), [&](const Trade &t) { return t.id == id; });
    if (found == list.end()) throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Trade not found"));
    return *found;
  }

  DemoBackend &backend;
  std::map<QString, std::vector<Trade>> trades;
  std::map<QString, SharedTrade> shared;
  std::map<QString, std::vector<TradeLog>> logs;
  int nextShared = 1;
  int nextLog = 1;
};

QString text(const Json &body, const char *key) {
  auto found = body.find(key);
  if (found == body.end() || !found->is_string())
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("%1 must be text").arg(QLatin1String(key)));
  return QString::fromStdString(found->get<std::string>());
}

double number(const Json &body, const char *key) {
  auto found = body.find(key);
  if (found == body.end() || !found->is_number())
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
  return found->get<double>();
}

Json requireObject(const QHttpServerRequest &request) {
  Json body = DemoBackend::body(request);
  if (!body.is_object())
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Request body must be a JSON object"));
  return body;
}

// Every answer of these endpoints wraps its payload in a "data" member.
QHttpServerResponse wrapped(const Json &payload) { return DemoBackend::ok(Json{{"data", payload}}); }

}  // namespace

// The user's trades (list, delete, close), shared trades and the trade log.
TARVOLO_DEMO_ROUTES(trading) {
  backend.route(QStringLiteral("/trades"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const QUrlQuery query = request.query();
    const QString status = query.queryItemValue(QStringLiteral("status"));
    const QString ticker = query.queryItemValue(QStringLiteral("ticker"));
    const QString strategy = query.queryItemValue(QStringLiteral("strategyType"));
    bool limited = false;
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limited);
    Json list = Json::array();
    for (const Trade &t : backend.state<DemoTrading>().tradesOf(user)) {
      // "all" lists every status; names match in any case ("closed").
      if (!status.isEmpty() && status.compare(QLatin1String("all"), Qt::CaseInsensitive) != 0 &&
          enumName(t.status).compare(status, Qt::CaseInsensitive) != 0)
        continue;
      if (!ticker.isEmpty() && t.ticker != ticker) continue;
      if (!strategy.isEmpty() && t.strategyType.value_or(QString()) != strategy) continue;
      if (limited && int(list.size()) >= limit) break;
      list.push_back(t.toJson());
    }
    return wrapped(list);
  });
  backend.route(QStringLiteral("/trades/:id"), Method::Delete, [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
    const QString user = backend.requireUser(request);
    const QString id = args.value(QStringLiteral("id"));
    DemoTrading &trading = backend.state<DemoTrading>();
    trading.requireTrade(user, id);
    std::vector<Trade> &list = trading.tradesOf(user);
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Trade &t) { return t.id == id; }), list.end());
    return wrapped(Json{{"id", id.toStdString()}, {"deleted", true}});
  });
  backend.route(QStringLiteral("/trades/:id/close"), Method::Post, [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
    const QString user = backend.requireUser(request);
    const Json body = requireObject(request);
    Trade &t = backend.state<DemoTrading>().requireTrade(user, args.value(QStringLiteral("id")));
    if (t.status != TradeStatus::OPEN)
      throw DemoError(StatusCode::Conflict, QStringLiteral("TRADE_NOT_OPEN"), QStringLiteral("Trade is not open"));
    const double exitPrice = number(body, "exitPrice");
    const QString reasonName = text(body, "closeReason");
    const std::optional<TradeCloseReason> reason = WireNames<TradeCloseReason>::names.find(reasonName.toStdString());
    if (!reason) throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Unknown close reason"));
    t.status = TradeStatus::CLOSED;
    t.exitDate = DateTime::nowUtc();
    if (body.contains("exitDate") && body["exitDate"].is_string())  // the day the user picked
      if (auto picked = DateTime::parseIso8601General(body["exitDate"].get<std::string>())) t.exitDate = *picked;
    t.exitPrice = exitPrice;
    t.exitCommission = number(body, "exitCommission");
    t.exitFees = number(body, "exitFees");
    if (body.contains("exitNotes")) t.exitNotes = text(body, "exitNotes");
    t.closeReason = reason;
    const double units = double(t.quantity.value_or(1)) * (t.type == TradeType::STOCK ? 1.0 : 100.0);
    t.realizedPnl = (exitPrice - t.entryPrice) * units - *t.exitCommission;
    if (t.entryPrice != 0) t.realizedPnlPercent = (exitPrice - t.entryPrice) / t.entryPrice * 100.0;
    t.unrealizedPnl.reset();
    t.unrealizedPnlPercent.reset();
    t.updatedAt = DateTime::nowUtc();
    return wrapped(t.toJson());
  });

  backend.route(QStringLiteral("/trading/shared-trades"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = requireObject(request);
    DemoTrading &trading = backend.state<DemoTrading>();
    SharedTrade s;
    s.id = QStringLiteral("shared-%1").arg(trading.nextShared++);
    s.createdAt = s.updatedAt = DateTime::nowUtc();
    s.userId = user;
    s.ticker = text(body, "ticker");
    s.strategy = text(body, "strategy");
    if (!body.contains("tradeData") || !body["tradeData"].is_object())
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("tradeData must be an object"));
    s.tradeData = body["tradeData"];
    s.isPublic = body.value("isPublic", false);
    trading.shared[s.id] = s;
    return wrapped(s.toJson());
  });
  // Public: a share link opens without a session.
  backend.route(QStringLiteral("/trading/shared-trades/:id"), Method::Get, [&backend](const QHttpServerRequest &, const RouteArgs &args) {
    const DemoTrading &trading = backend.state<DemoTrading>();
    const QString id = args.value(QStringLiteral("id"));
    if (auto found = trading.shared.find(id); found != trading.shared.end() && found->second.isPublic) return wrapped(found->second.toJson());
    const DemoPostedTrades &posted = backend.state<DemoPostedTrades>();
    if (auto found = posted.byId.find(id); found != posted.byId.end()) return wrapped(found->second.toJson());
    throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Shared trade not found"));
  });

  backend.route(QStringLiteral("/trading/trade-log"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = requireObject(request);
    DemoTrading &trading = backend.state<DemoTrading>();
    TradeLog entry = TradeLog::fromJson(Json{{"id", QStringLiteral("log-%1").arg(trading.nextLog++).toStdString()},
                                             {"userId", user.toStdString()},
                                             {"ticker", text(body, "ticker").toStdString()},
                                             {"action", text(body, "action").toStdString()},
                                             {"quantity", body.value("quantity", Json(0))},
                                             {"price", number(body, "price")},
                                             {"totalValue", number(body, "totalValue")},
                                             {"commission", body.value("commission", Json(nullptr))},
                                             {"notes", body.value("notes", Json(nullptr))},
                                             {"executedAt", text(body, "executedAt").toStdString()}});
    entry.createdAt = entry.updatedAt = DateTime::nowUtc();
    // An option position's legs: each names its own action.
    Json legs;
    if (body.contains("legs")) {
      legs = body["legs"];
      if (!legs.is_array())
        throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("legs must be an array"));
      for (const Json &leg : legs) {
        const bool known = leg.is_object() && leg.contains("action") && leg["action"].is_string() &&
                           (leg["action"] == "BUY" || leg["action"] == "SELL");
        if (!known || !leg.value("quantity", Json()).is_number_integer())
          throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"),
                          QStringLiteral("every leg needs an action (BUY or SELL) and a whole quantity"));
      }
    }
    trading.logs[user].insert(trading.logs[user].begin(), entry);
    Json answer = entry.toJson();
    if (legs.is_array()) answer["legs"] = legs;
    return wrapped(answer);
  });
  backend.route(QStringLiteral("/trading/trade-log"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    return wrapped(toJsonList(backend.state<DemoTrading>().logs[user]));
  });
  backend.route(QStringLiteral("/trading/trade-log/stats"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const std::vector<TradeLog> &entries = backend.state<DemoTrading>().logs[user];
    double volume = 0;
    double commissions = 0;
    for (const TradeLog &e : entries) {
      volume += e.totalValue;
      commissions += e.commission.value_or(0.0);
    }
    return wrapped(Json{{"totalEntries", entries.size()}, {"totalVolume", volume}, {"totalCommissions", commissions}});
  });
}

}  // namespace tarvolo::demo
