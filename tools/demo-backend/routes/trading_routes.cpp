/*
 * Serves a demo user's trades, shared trades and trade log from memory. The handlers work on one
 * DemoTrading state, which generates a user's trades and log the first time it needs them and then
 * keeps whatever the requests change. A handler that acts for a user resolves that user first,
 * then checks the input, then reads or edits the store; opening a shared trade is the one route
 * without a user. Input that breaks a rule leaves by a thrown DemoError, while a successful answer
 * goes out through wrapped.
 */
#include "demo_backend.h"
#include "generators/generator_random.h"
#include "generators/trade_generators.h"
#include "posted_trades.h"
#include "route_registry.h"

#include "models/trade/shared_trade_model.h"
#include "models/trade/trade_log_model.h"
#include "models/trade/trade_model.h"

#include <QUrlQuery>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace tarvolo::demo {

namespace {

constexpr int kDemoTradesPerUser = 300;
constexpr int kDemoLogEntriesPerUser = 240;

// A few hundred journal entries of stock (and some option) executions, the
// newest first, from today back about a year, some with a commission or notes.
std::vector<TradeLog> generateTradeLog(std::uint64_t seed, const QString &user, int count, const DateTime &now) {
  // The draws below share one random sequence, so adding, removing or reordering a draw changes
  // all the entries that follow for the same seed.
  std::mt19937 random = gen::seededRandom(seed, 3);
  static const char *const kTickers[] = {"AAPL", "MSFT", "NVDA", "AMZN", "TSLA", "GOOGL", "META", "AMD", "SPY", "QQQ"};
  static const char *const kActions[] = {"buy", "sell", "buy", "sell", "BUY", "buy_to_open", "sell_to_close", "sell_to_open"};
  static const char *const kNotes[] = {"Earnings run-up", "Trimmed the position", "Stop hit", "Added on the dip",
                                       "Rebalance into the index"};
  std::vector<TradeLog> entries;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size; the loop then adds nothing.
  entries.reserve(static_cast<std::size_t>(std::max(0, count)));
  // The newest entry lies between 10 minutes and 3 hours before now, so no entry is in the future.
  DateTime at = now.addSeconds(-gen::uniformInt(random, 600, 3 * 3600));
  for (int n = 0; n < count; ++n) {
    TradeLog e;
    e.id = gen::indexedId("log", seed, n);
    e.userId = user;
    e.ticker = QString::fromLatin1(kTickers[gen::uniformInt(random, 0, int(std::size(kTickers)) - 1)]);
    e.action = QString::fromLatin1(kActions[gen::uniformInt(random, 0, int(std::size(kActions)) - 1)]);
    e.quantity = gen::uniformInt(random, 1, 200);
    // The draw is in cents: 500 to 60000 becomes a price from 5.00 to 600.00.
    e.price = gen::cents(double(gen::uniformInt(random, 500, 60000)) / 100.0);
    e.totalValue = gen::cents(double(e.quantity) * e.price);
    // Two of the three possible draws set a commission, from 0.00 to 9.95; otherwise it stays
    // unset, which the stats route counts as zero.
    if (gen::uniformInt(random, 0, 2) > 0) e.commission = gen::cents(double(gen::uniformInt(random, 0, 995)) / 100.0);
    if (gen::uniformInt(random, 0, 3) == 0) e.notes = QString::fromLatin1(kNotes[gen::uniformInt(random, 0, int(std::size(kNotes)) - 1)]);
    e.executedAt = at;
    e.createdAt = e.updatedAt = at;
    entries.push_back(e);
    // Stepping back 1 to 36 hours after each entry is what makes the list newest first without a
    // sort.
    at = at.addSeconds(-gen::uniformInt(random, 3600, 36 * 3600));
  }
  return entries;
}

// One store of every user's trades, each with its owner; a user's own trades
// and trade log are generated on first sight of the user. Delete and close
// of another user's trade are refused (403), an unknown id is 404.
struct DemoTrading {
  explicit DemoTrading(DemoBackend &backend) : backend(backend) {}

  // Safe to call repeatedly: the set insert succeeds once per user, and later calls return at
  // once. A user who has deleted every trade therefore stays without trades instead of getting a
  // new set.
  void seedUser(const QString &user) {
    if (!seeded.insert(user).second) return;
    const QStringList tickers = {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA"),
                                 QStringLiteral("AMZN"), QStringLiteral("TSLA")};
    // Each user's trades come from a seed of their own, so ids never meet.
    const std::uint64_t seed = backend.seed() + 7 + 1000 * (seeded.size() - 1);
    for (Trade &t : generateTrades(seed, user, tickers, kDemoTradesPerUser, DateTime::nowUtc())) all.push_back(std::move(t));
    logs[user] = generateTradeLog(seed, user, kDemoLogEntriesPerUser, DateTime::nowUtc());
  }

  // Returns pointers into the shared vector rather than copies. They hold only until trades are
  // added or erased, so use them before anything seeds another user or deletes a trade. Seeding
  // comes first here because it can reallocate that vector.
  std::vector<const Trade *> tradesOf(const QString &user) {
    seedUser(user);
    std::vector<const Trade *> mine;
    for (const Trade &t : all)
      if (t.userId == user) mine.push_back(&t);
    return mine;
  }

  // Hands out the stored log itself, so a caller's insert is kept. Seeding first ensures that a
  // new entry joins the generated history instead of being overwritten by it later.
  std::vector<TradeLog> &logOf(const QString &user) {
    seedUser(user);
    return logs[user];
  }

  // Finds a trade by id across all users, then checks the owner, which is how an unknown id and
  // another user's trade get different errors. The returned reference edits the stored trade and
  // is valid until the vector next grows or shrinks.
  Trade &requireTrade(const QString &user, const QString &id) {
    seedUser(user);
    auto found = std::find_if(all.begin(), all.end(), [&](const Trade &t) { return t.id == id; });
    if (found == all.end()) throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Trade not found"));
    if (found->userId != user)
      throw DemoError(StatusCode::Forbidden, QStringLiteral("FORBIDDEN"), QStringLiteral("This trade belongs to another user"));
    return *found;
  }

  DemoBackend &backend;
  // Trades of all users in one list, told apart by their userId.
  std::vector<Trade> all;
  // Users whose data has been generated; its size also picks the seed of the next user.
  std::set<QString> seeded;
  // Keyed by share id, not by user, so a link can be opened without knowing who made it.
  std::map<QString, SharedTrade> shared;
  std::map<QString, std::vector<TradeLog>> logs;
  // Both counters run across all users and start at 1, so the first share is "shared-1".
  int nextShared = 1;
  int nextLog = 1;
};

// Reads a required text member. A missing member, a null and a value of another type all give the
// same 400 error naming the key; an empty string is accepted.
QString text(const Json &body, const char *key) {
  auto found = body.find(key);
  if (found == body.end() || !found->is_string())
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("%1 must be text").arg(QLatin1String(key)));
  return QString::fromStdString(found->get<std::string>());
}

// Reads a required number, whole or fractional. A number sent as text, such as "12.5", is refused.
double number(const Json &body, const char *key) {
  auto found = body.find(key);
  if (found == body.end() || !found->is_number())
    throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
  return found->get<double>();
}

// Guarantees an object, which the handlers rely on when they look up members by name.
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
    // A missing or unreadable limit leaves the flag false and the list uncut. A limit of 0 or less
    // gives an empty list.
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limited);
    Json list = Json::array();
    for (const Trade *owned : backend.state<DemoTrading>().tradesOf(user)) {
      const Trade &t = *owned;
      // "all" lists every status; names match in any case ("closed").
      if (!status.isEmpty() && status.compare(QLatin1String("all"), Qt::CaseInsensitive) != 0 &&
          enumName(t.status).compare(status, Qt::CaseInsensitive) != 0)
        continue;
      if (!ticker.isEmpty() && t.ticker != ticker) continue;
      // A trade without a strategy compares as empty text, so any strategy filter leaves it out.
      if (!strategy.isEmpty() && t.strategyType.value_or(QString()) != strategy) continue;
      // Counts the trades already accepted, so the limit applies after the filters: a limit of 5
      // with a ticker gives up to 5 trades of that ticker.
      if (limited && int(list.size()) >= limit) break;
      list.push_back(t.toJson());
    }
    return wrapped(list);
  });
  backend.route(QStringLiteral("/trades/:id"), Method::Delete, [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
    const QString user = backend.requireUser(request);
    const QString id = args.value(QStringLiteral("id"));
    DemoTrading &trading = backend.state<DemoTrading>();
    // Called for its checks alone: it throws before the erase if the trade is unknown or not the
    // user's.
    trading.requireTrade(user, id);
    std::vector<Trade> &list = trading.all;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Trade &t) { return t.id == id; }), list.end());
    return wrapped(Json{{"id", id.toStdString()}, {"deleted", true}});
  });
  backend.route(QStringLiteral("/trades/:id/close"), Method::Post, [&backend](const QHttpServerRequest &request, const RouteArgs &args) {
    const QString user = backend.requireUser(request);
    const Json body = requireObject(request);
    Trade &t = backend.state<DemoTrading>().requireTrade(user, args.value(QStringLiteral("id")));
    // A second close of the same trade is answered with a conflict, which protects the exit
    // figures of the first.
    if (t.status != TradeStatus::OPEN)
      throw DemoError(StatusCode::Conflict, QStringLiteral("TRADE_NOT_OPEN"), QStringLiteral("Trade is not open"));
    const double exitPrice = number(body, "exitPrice");
    const QString reasonName = text(body, "closeReason");
    const std::optional<TradeCloseReason> reason = WireNames<TradeCloseReason>::names.find(reasonName.toStdString());
    if (!reason) throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Unknown close reason"));
    t.status = TradeStatus::CLOSED;
    // The current time is the default; a date in the body replaces it only if it can be parsed.
    t.exitDate = DateTime::nowUtc();
    if (body.contains("exitDate") && body["exitDate"].is_string())  // the day the user picked
      if (auto picked = DateTime::parseIso8601General(body["exitDate"].get<std::string>())) t.exitDate = *picked;
    t.exitPrice = exitPrice;
    t.exitCommission = number(body, "exitCommission");
    t.exitFees = number(body, "exitFees");
    if (body.contains("exitNotes")) t.exitNotes = text(body, "exitNotes");
    t.closeReason = reason;
    // A missing quantity counts as 1, and anything but stock is multiplied by 100 per contract: 2
    // option contracts make 200 units, 2 shares make 2.
    const double units = double(t.quantity.value_or(1)) * (t.type == TradeType::STOCK ? 1.0 : 100.0);
    // For 2 option contracts entered at 2.00 and closed at 3.00 with a commission of 1.30: 1.00 *
    // 200 - 1.30 = 198.70.
    t.realizedPnl = (exitPrice - t.entryPrice) * units - *t.exitCommission;
    // Based on prices alone, so the same example gives 50 percent. The test avoids dividing by a
    // zero entry price.
    if (t.entryPrice != 0) t.realizedPnlPercent = (exitPrice - t.entryPrice) / t.entryPrice * 100.0;
    // A closed trade has no open result left, so both unrealized figures are cleared.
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
    // The number is taken before the fields are checked, so a refused request leaves a gap in the
    // ids.
    s.id = QStringLiteral("shared-%1").arg(trading.nextShared++);
    s.createdAt = s.updatedAt = DateTime::nowUtc();
    s.userId = user;
    s.ticker = text(body, "ticker");
    s.strategy = text(body, "strategy");
    if (!body.contains("tradeData") || !body["tradeData"].is_object())
      throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("tradeData must be an object"));
    s.tradeData = body["tradeData"];
    // Private unless the body says otherwise; the link route does not show a private share.
    s.isPublic = body.value("isPublic", false);
    trading.shared[s.id] = s;
    return wrapped(s.toJson());
  });
  // Public: a share link opens without a session.
  backend.route(QStringLiteral("/trading/shared-trades/:id"), Method::Get, [&backend](const QHttpServerRequest &, const RouteArgs &args) {
    const DemoTrading &trading = backend.state<DemoTrading>();
    const QString id = args.value(QStringLiteral("id"));
    // A private share is not reported as such: the search goes on to the posted trades and,
    // without a match there, ends in the same 404 as an unknown id.
    if (auto found = trading.shared.find(id); found != trading.shared.end() && found->second.isPublic) return wrapped(found->second.toJson());
    const DemoPostedTrades &posted = backend.state<DemoPostedTrades>();
    if (auto found = posted.byId.find(id); found != posted.byId.end()) return wrapped(found->second.toJson());
    throw DemoError(StatusCode::NotFound, QStringLiteral("NOT_FOUND"), QStringLiteral("Shared trade not found"));
  });

  backend.route(QStringLiteral("/trading/trade-log"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const Json body = requireObject(request);
    DemoTrading &trading = backend.state<DemoTrading>();
    // The owner comes from the session, not from the body. Quantity falls back to 0, and
    // commission and notes to null, while the members read through text and number are required.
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
    // Legs are optional and are checked before the log is touched, so one bad leg refuses the
    // request without storing the entry. An empty array passes.
    if (body.contains("legs")) {
      legs = body["legs"];
      if (!legs.is_array())
        throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("legs must be an array"));
      for (const Json &leg : legs) {
        // The type tests come first because the lookup of "action" needs an object that has it.
        // The match is exact: "buy" is refused.
        const bool known = leg.is_object() && leg.contains("action") && leg["action"].is_string() &&
                           (leg["action"] == "BUY" || leg["action"] == "SELL");
        // The quantity is read only once the leg is known to be an object. A JSON 2 passes; 2.0
        // does not.
        if (!known || !leg.value("quantity", Json()).is_number_integer())
          throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"),
                          QStringLiteral("every leg needs an action (BUY or SELL) and a whole quantity"));
      }
    }
    std::vector<TradeLog> &log = trading.logOf(user);
    // Inserting at the front puts the latest recorded entry first, whatever its executedAt says.
    log.insert(log.begin(), entry);
    Json answer = entry.toJson();
    // The legs are added to this answer only; the stored entry does not carry them, so later reads
    // of the log omit them.
    if (legs.is_array()) answer["legs"] = legs;
    return wrapped(answer);
  });
  backend.route(QStringLiteral("/trading/trade-log"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    return wrapped(toJsonList(backend.state<DemoTrading>().logOf(user)));
  });
  backend.route(QStringLiteral("/trading/trade-log/stats"), Method::Get, [&backend](const QHttpServerRequest &request) {
    const QString user = backend.requireUser(request);
    const std::vector<TradeLog> &entries = backend.state<DemoTrading>().logOf(user);
    // Buys and sells both add to the volume: entries of 100 and 250 give 350, not a net figure.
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
