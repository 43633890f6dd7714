/*
 * Drives TradingService against a local test server and checks both directions: the request an
 * operation sends, and how the answer or failure becomes a result. One table pairs calls with the
 * method, path, query, body and token they must produce, and a single loop runs it. Further tables
 * feed payloads of the wrong kind, the success answers a delete accepts, and empty trade logs.
 * Routes stay registered from one round to the next, so those loops clear them before setting the
 * next answer.
 */
#include "support/backend_fixture.h"

#include "generators/trade_generators.h"
#include "services/trading/trading_service.h"
#include "support/async_test.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tarvolo::testing {
namespace {

// Made by the model's own toJson, so it has the keys a trade is parsed from. The arguments, date
// included, are fixed, and front() relies on at least one trade being generated.
Json tradeJson() {
  return demo::generateTrades(3, QStringLiteral("u1"), {QStringLiteral("AAPL")}, 1, DateTime::utc(2025, 3, 1))
      .front()
      .toJson();
}

// Goes through SharedTrade::toJson, so the key names follow the model and are not repeated here.
Json sharedJson() {
  SharedTrade s;
  s.id = QStringLiteral("sh-1");
  s.userId = QStringLiteral("u1");
  s.ticker = QStringLiteral("AAPL");
  s.strategy = QStringLiteral("SHORT_PUT");
  s.isPublic = true;
  return s.toJson();
}

Json logJson() {
  TradeLog l;
  l.id = QStringLiteral("log-1");
  l.userId = QStringLiteral("u1");
  l.ticker = QStringLiteral("AAPL");
  l.action = QStringLiteral("buy");
  // The figures agree with each other: 2 at 10 makes the total of 20.
  l.quantity = 2;
  l.price = 10;
  l.totalValue = 20;
  return l.toJson();
}

// One operation: how it is called, the payload the server answers (under
// "data"."data"), and the request it must send.
struct OperationCase {
  const char *name;
  // Results differ in type from one operation to the next, so they are dropped here; these cases
  // look at the request.
  std::function<QCoro::Task<>(TradingService &)> call;
  Json answer;          // the envelope's "data"
  QByteArray method;
  QString path;         // encoded, after "/api/v2"
  QString query;        // exact, encoded
  Json body;            // null: no body; compared with key order
  bool authorized;      // sends the session's bearer token
};

// Gives operations with different result types one signature. The result is discarded, but an
// exception still passes through the co_await to whoever runs the task, which the failure tests
// depend on. The service is taken by reference and has to outlive the task.
template <class F>
std::function<QCoro::Task<>(TradingService &)> tradingOp(F f) {
  return [f](TradingService &s) -> QCoro::Task<> {
    auto task = f(s);
    co_await std::move(task);
  };
}

// Adds the inner "data" level; CannedResponse::envelope adds the outer one. Strategy filters come
// without the inner level, so their rows pass the bare list.
Json wrap(const Json &payload) { return Json{{"data", payload}}; }

std::vector<OperationCase> operationCases() {
  const Json trades = Json::array({tradeJson()});
  const Json tradeData = Json{{"ticker", "AAPL"}, {"legs", Json::array()}};
  // A local time with a fraction of 250000 microseconds. The rows expect it as
  // 2025-03-21T14:30:05.250, with three decimals and no zone, so the text is the same in whatever
  // zone the test runs.
  const DateTime executed = DateTime::local(2025, 3, 21, 14, 30, 5, 250000);
  // Query parts that are not given are left out; the others go as status, ticker, strategyType,
  // limit, whatever the argument order, with a space as %20. An id stays one path segment: "a/b?c"
  // becomes a%2Fb%3Fc. In a close, absent notes leave exitNotes out while an empty string sends it
  // as "". In the trade log, absent commission and notes are left out, and the null Json passed
  // last adds no key.
  return {
      {"strategy filters", tradingOp([](TradingService &s) { return s.getStrategyFilters(); }), Json::array(), "GET",
       "/trading/strategy-filters", "", nullptr, true},
      {"user strategy filters", tradingOp([](TradingService &s) { return s.getUserStrategyFilters(); }), Json::array(), "GET",
       "/trading/strategy-filters", "", nullptr, true},
      {"share a trade", tradingOp([=](TradingService &s) { return s.shareTrade(QStringLiteral("SHORT_PUT"), QStringLiteral("AAPL"), tradeData); }),
       wrap(sharedJson()), "POST", "/trading/shared-trades", "",
       Json{{"ticker", "AAPL"}, {"strategy", "SHORT_PUT"}, {"tradeData", tradeData}, {"isPublic", true}}, true},
      {"shared trade, id encoded, no token", tradingOp([](TradingService &s) { return s.getSharedTrade(QStringLiteral("a/b?c")); }),
       wrap(sharedJson()), "GET", "/trading/shared-trades/a%2Fb%3Fc", "", nullptr, false},
      {"trades, no arguments", tradingOp([](TradingService &s) { return s.getTrades(); }), wrap(trades), "GET", "/trades", "", nullptr, true},
      {"trades, every argument in order",
       tradingOp([](TradingService &s) { return s.getTrades(100, QStringLiteral("OPEN"), QStringLiteral("BRK B"), QStringLiteral("IRON_CONDOR")); }),
       wrap(trades), "GET", "/trades", "status=OPEN&ticker=BRK%20B&strategyType=IRON_CONDOR&limit=100", nullptr, true},
      {"trades, strategy only", tradingOp([](TradingService &s) { return s.getTrades(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("SHORT_PUT")); }),
       wrap(trades), "GET", "/trades", "strategyType=SHORT_PUT", nullptr, true},
      {"trades for a ticker", tradingOp([](TradingService &s) { return s.getTradesForTicker(QStringLiteral("MSFT")); }), wrap(trades), "GET",
       "/trades", "ticker=MSFT", nullptr, true},
      {"delete, id encoded", tradingOp([](TradingService &s) { return s.deleteTrade(QStringLiteral("t 1/..")); }), Json::object(), "DELETE",
       "/trades/t%201%2F..", "", nullptr, true},
      {"close without notes", tradingOp([](TradingService &s) { return s.closeTrade(QStringLiteral("t1"), TradeCloseReason::MANUAL, std::nullopt, 1.5, 3.25); }),
       wrap(tradeJson()), "POST", "/trades/t1/close", "",
       Json{{"exitPrice", 3.25}, {"exitCommission", 1.5}, {"exitFees", 0.0}, {"closeReason", "MANUAL"}}, true},
      {"close with empty notes", tradingOp([](TradingService &s) { return s.closeTrade(QStringLiteral("t1"), TradeCloseReason::STOP_LOSS, QString(), 0, 2); }),
       wrap(tradeJson()), "POST", "/trades/t1/close", "",
       Json{{"exitPrice", 2.0}, {"exitCommission", 0.0}, {"exitFees", 0.0}, {"exitNotes", ""}, {"closeReason", "STOP_LOSS"}}, true},
      {"trade log entry, everything",
       tradingOp([=](TradingService &s) { return s.addTradeLogEntry(QStringLiteral("AAPL"), QStringLiteral("buy"), 3, 10.5, 31.5, 1.0, QStringLiteral("n"), executed, Json()); }),
       wrap(logJson()), "POST", "/trading/trade-log", "",
       Json{{"ticker", "AAPL"}, {"action", "buy"}, {"quantity", 3}, {"price", 10.5}, {"totalValue", 31.5}, {"commission", 1.0}, {"notes", "n"},
            {"executedAt", "2025-03-21T14:30:05.250"}},
       true},
      {"trade log entry, no commission or notes",
       tradingOp([=](TradingService &s) { return s.addTradeLogEntry(QStringLiteral("AAPL"), QStringLiteral("sell"), 1, 2, 2, std::nullopt, std::nullopt, executed, Json()); }),
       wrap(logJson()), "POST", "/trading/trade-log", "",
       Json{{"ticker", "AAPL"}, {"action", "sell"}, {"quantity", 1}, {"price", 2.0}, {"totalValue", 2.0}, {"executedAt", "2025-03-21T14:30:05.250"}},
       true},
      {"trade log", tradingOp([](TradingService &s) { return s.getTradeLog(); }), wrap(Json::array({logJson()})), "GET", "/trading/trade-log", "", nullptr, true},
      {"trade log stats", tradingOp([](TradingService &s) { return s.getTradeLogStats(); }), wrap(Json::object()), "GET", "/trading/trade-log/stats", "",
       nullptr, true},
  };
}

class TradingServiceTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("tok-1"));
  }
  // Constructed with the fixture, before SetUp stores the token, so the bearer token has to be
  // looked up when a request is made.
  TradingService service;
};

TEST_F(TradingServiceTest, EveryOperationSendsItsMethodPathQueryAndBody) {
  for (const OperationCase &c : operationCases()) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.clearRequests();
    // The last handler stays registered after the loop, when the temporary table is gone, so it
    // captures a copy of its own.
    const Json answer = c.answer;
    // Takes whatever path lies below /api/v2, so a wrong path is still answered and shows up in
    // the path comparison instead of as a failed call. A wrong method finds no route.
    server.onRequest(c.method, QStringLiteral("/api/v2/*"), [answer](const RecordedRequest &) { return CannedResponse::envelope(answer); });
    runTask(c.call(service));
    // Must stop the test on failure, since front() needs a request. Exactly one also rules out a
    // repeated send.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest r = server.requests().front();
    EXPECT_EQ(r.method, c.method);
    // Compared in encoded form, because decoding would hide the difference between %2F and a real
    // slash.
    EXPECT_EQ(r.encodedPath, api(c.path));
    EXPECT_EQ(r.query, c.query);
    if (c.body.is_null()) {
      EXPECT_TRUE(r.body.isEmpty());
    } else {
      // The texts also tell 2 from 2.0, which comparing the values would not: a whole price must
      // still be sent as 2.0.
      EXPECT_EQ(r.json().dump(), c.body.dump());  // key order included
    }
    // A token is stored throughout, so the shared trade row shows that the header is left off on
    // purpose and not for want of a session.
    EXPECT_EQ(r.hasHeader("Authorization"), c.authorized);
    if (c.authorized) {
      EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer tok-1"));
    }
  }
}

TEST_F(TradingServiceTest, ResultsAreReadInTheBackendsOrder) {
  // Sent with t-second in front: a result sorted by id would turn the two round.
  Json second = tradeJson();
  second["id"] = "t-second";
  Json first = tradeJson();
  first["id"] = "t-first";
  server.on("GET", api("/trades"), CannedResponse::envelope(wrap(Json::array({second, first}))));
  const std::vector<Trade> trades = runTask(service.getTrades());
  ASSERT_EQ(trades.size(), 2u);
  EXPECT_EQ(trades[0].id, QStringLiteral("t-second"));
  EXPECT_EQ(trades[1].id, QStringLiteral("t-first"));

  // "z" comes before "a" for the same reason, since a sorted map would swap them.
  server.on("GET", api("/trading/trade-log/stats"), CannedResponse::envelope(wrap(Json{{"z", 1}, {"a", 2}})));
  EXPECT_EQ(runTask(service.getTradeLogStats()), (TradeLogStats{{{"z", 1}, {"a", 2}}})) << "in the order received";
}

TEST_F(TradingServiceTest, PayloadOfTheWrongKindFailsAsParseError) {
  struct Case {
    const char *name;
    QByteArray method;
    QString path;
    Json answer;
    std::function<QCoro::Task<>(TradingService &)> call;
  };
  // The rows go wrong at different depths: the envelope's "data", the inner "data", or a single
  // entry. A list of trades needs its inner "data", so an empty object fails here, whereas the
  // trade log reads the same answer as empty. One broken entry fails the whole log.
  const std::vector<Case> cases = {
      {"trades without data", "GET", "/trades", Json::object(), tradingOp([](TradingService &s) { return s.getTrades(); })},
      {"trades as an object", "GET", "/trades", wrap(Json::object()), tradingOp([](TradingService &s) { return s.getTrades(); })},
      {"envelope data a list", "GET", "/trades", Json::array(), tradingOp([](TradingService &s) { return s.getTrades(); })},
      {"filters as an object", "GET", "/trading/strategy-filters", Json::object(), tradingOp([](TradingService &s) { return s.getStrategyFilters(); })},
      {"trade log as an object", "GET", "/trading/trade-log", wrap(Json::object()), tradingOp([](TradingService &s) { return s.getTradeLog(); })},
      {"trade log with a broken entry", "GET", "/trading/trade-log", wrap(Json::array({Json{{"id", 1}}})),
       tradingOp([](TradingService &s) { return s.getTradeLog(); })},
      {"stats as a list", "GET", "/trading/trade-log/stats", wrap(Json::array()), tradingOp([](TradingService &s) { return s.getTradeLogStats(); })},
      {"shared trade a list", "GET", "/trading/shared-trades/s1", wrap(Json::array()),
       tradingOp([](TradingService &s) { return s.getSharedTrade(QStringLiteral("s1")); })},
      {"closed trade missing a key", "POST", "/trades/t1/close", wrap(Json{{"id", "t1"}}),
       tradingOp([](TradingService &s) { return s.closeTrade(QStringLiteral("t1"), TradeCloseReason::OTHER, std::nullopt, 0, 1); })},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.on(c.method, api(c.path), CannedResponse::envelope(c.answer));
    EXPECT_EQ(expectApiFailure(c.call(service)).code(), QStringLiteral("PARSE_ERROR"));
  }

}

TEST_F(TradingServiceTest, DeleteSucceedsWhateverTheSuccessCarries) {
  // These range from a full object to no body at all, so deleteTrade may not depend on what a
  // success carries.
  const std::vector<std::pair<const char *, CannedResponse>> answers = {
      {"an object", CannedResponse::envelope(Json{{"anything", 1}})},
      {"null data", CannedResponse::envelope(nullptr)},
      {"no data member", CannedResponse::json(200, Json{{"success", true}})},
      {"204 without a body", CannedResponse::empty(204)},
  };
  for (const auto &[name, answer] : answers) {
    SCOPED_TRACE(name);
    server.clearRoutes();
    server.on("DELETE", api("/trades/t2"), answer);
    EXPECT_NO_THROW(runTask(service.deleteTrade(QStringLiteral("t2"))));
  }
  // A refusal is still a refusal.
  server.clearRoutes();
  server.on("DELETE", api("/trades/t3"), CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("not yours")));
  // The HTTP status is kept in the failure beside the backend's code.
  EXPECT_EQ(expectApiFailure(service.deleteTrade(QStringLiteral("t3"))).statusCode(), std::optional<int>(403));
  server.clearRoutes();
  // Status 200 with success false: the envelope's flag makes this a failure, and the code is taken
  // from its "error" object.
  server.on("DELETE", api("/trades/t4"), CannedResponse::json(200, Json{{"success", false}, {"error", {{"code", "NOPE"}, {"message", "no"}}}}));
  EXPECT_EQ(expectApiFailure(service.deleteTrade(QStringLiteral("t4"))).code(), QStringLiteral("NOPE"));
}

TEST_F(TradingServiceTest, FailuresReachTheCaller) {
  server.on("GET", api("/trades"), CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("no")));
  EXPECT_EQ(expectApiFailure(service.getTrades()).code(), QStringLiteral("FORBIDDEN"));
  // An id becomes a path segment. An empty one would leave /trades/, and "." or ".." would be
  // resolved as steps in the path, so these are refused as bad arguments. "t 1/.." in the table
  // above is accepted, because its slash is encoded and the dots are no segment of their own.
  for (const QString &id : {QString(), QStringLiteral(".."), QStringLiteral(".")}) {
    EXPECT_THROW(runTask(service.deleteTrade(id)), std::invalid_argument);
    EXPECT_THROW(runTask(service.getSharedTrade(id)), std::invalid_argument);
  }
}

TEST_F(TradingServiceTest, TradeLogReadsPassTheirFailuresOnAndEmptyStaysEmpty) {
  struct Case {
    const char *name;
    Json answer;  // the envelope's "data"
  };
  // Both a missing and a null inner "data" count as nothing recorded, for the list and for the
  // stats alike.
  const std::vector<Case> empties = {{"no data member", Json::object()}, {"null data", wrap(nullptr)}};
  for (const Case &c : empties) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.on("GET", api("/trading/trade-log"), CannedResponse::envelope(c.answer));
    server.on("GET", api("/trading/trade-log/stats"), CannedResponse::envelope(c.answer));
    EXPECT_TRUE(runTask(service.getTradeLog()).empty());
    EXPECT_TRUE(runTask(service.getTradeLogStats()).empty());
  }

  server.clearRoutes();
  // Each route fails with its own code, so neither call can pass on the other's failure.
  server.on("GET", api("/trading/trade-log"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  server.on("GET", api("/trading/trade-log/stats"), CannedResponse::failure(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("later")));
  EXPECT_EQ(expectApiFailure(service.getTradeLog()).code(), QStringLiteral("SERVER_ERROR"));
  EXPECT_EQ(expectApiFailure(service.getTradeLogStats()).code(), QStringLiteral("UNAVAILABLE"));
  // The failures are logged as well as thrown; logging them must not turn them into an empty
  // result.
  EXPECT_TRUE(logsContain(QStringLiteral("Trade log API error: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("Trade log stats API error: ")));
}

}  // namespace
}  // namespace tarvolo::testing
