/*
 * Runs the trading service against a demo backend and checks how trades are listed, filtered,
 * closed, deleted, shared and logged. SetUp gives each test its own backend, points the app at it
 * and stores a session token for the user "trader". Most tests read the generated data first and
 * compare later reads with it, so they check changes rather than fixed contents. Service calls are
 * tasks: runTask takes the result of one that should succeed, expectApiFailure the error of one
 * that should be refused.
 */
#include "support/backend_fixture.h"
#include "services/trading/trading_service.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tarvolo::testing {
namespace {

// The trading service against the demo backend's trading routes.
class DemoTradingRoutesTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // The backend has to exist before the app can be pointed at it and before it can issue the
    // token stored below.
    demoServer = std::make_unique<DemoBackendFixture>();
    demoServer->useForApp();
    storeSessionToken((*demoServer)->issueToken(QStringLiteral("trader")));
  }
  void TearDown() override {
    // The backend goes first and the base fixture last, the reverse of SetUp.
    demoServer.reset();
    BackendTest::TearDown();
  }
  std::unique_ptr<DemoBackendFixture> demoServer;
  // Constructed with the fixture object, so before SetUp has pointed the app at the demo backend;
  // it is called only from the test bodies.
  TradingService trading;
};

TEST_F(DemoTradingRoutesTest, TradesFilterCloseAndDelete) {
  // This snapshot is the yardstick for the rest of the test: the size check after the delete
  // counts down from it.
  const std::vector<Trade> all = runTask(trading.getTrades());
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(runTask(trading.getTrades(3)).size(), 3u);
  for (const Trade &t : runTask(trading.getTrades(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("SHORT_PUT"))))
    EXPECT_EQ(t.strategyType.value_or(QString()), QStringLiteral("SHORT_PUT"));
  for (const Trade &t : runTask(trading.getTradesForTicker(QStringLiteral("MSFT")))) EXPECT_EQ(t.ticker, QStringLiteral("MSFT"));

  // The iterator points into the local snapshot, not into backend data, so open->id stays usable
  // after the trade is closed and even after it is deleted.
  const auto open = std::find_if(all.begin(), all.end(), [](const Trade &t) { return t.status == TradeStatus::OPEN; });
  ASSERT_NE(open, all.end());
  const Trade closed = runTask(trading.closeTrade(open->id, TradeCloseReason::PROFIT_TARGET, QStringLiteral("done"), 1.0, 2.0));
  EXPECT_EQ(closed.status, TradeStatus::CLOSED);
  EXPECT_EQ(closed.closeReason, TradeCloseReason::PROFIT_TARGET);
  EXPECT_EQ(closed.exitNotes, QStringLiteral("done"));

  runTask(trading.deleteTrade(open->id));
  // Exactly one fewer than at the start: closing kept the trade in the list, deleting took it out.
  EXPECT_EQ(runTask(trading.getTrades()).size(), all.size() - 1);
  // A repeated delete is an error, not a silent success.
  EXPECT_EQ(expectApiFailure(trading.deleteTrade(open->id)).code(), QStringLiteral("NOT_FOUND"));
}

TEST_F(DemoTradingRoutesTest, SharedTradeOpensWithoutASession) {
  const Trade trade = runTask(trading.getTrades(1)).front();
  const SharedTrade shared = runTask(trading.shareTrade(QStringLiteral("SHORT_PUT"), trade.ticker, trade.toJson()));
  EXPECT_TRUE(shared.isPublic);
  // The token sits in secure storage and in a cache. Both must be emptied, or the fetch below
  // could still go out signed in and would prove nothing about access without a session.
  secure->removeValue(QStringLiteral("user_access_token_nodejs"));
  SecureStorageTokenStorage::instance().forgetCachedToken();
  const SharedTrade fetched = runTask(trading.getSharedTrade(shared.id));
  EXPECT_EQ(fetched.ticker, trade.ticker);
  // The trade went out as JSON inside the share, so reading its id back shows that the payload
  // survived the round trip.
  EXPECT_EQ(Trade::fromJson(fetched.tradeData).id, trade.id);
}

TEST_F(DemoTradingRoutesTest, AnotherUsersTradeIsRefused) {
  // Storing another user's token switches the session; the same service object then reads that
  // user's trades.
  storeSessionToken((*demoServer)->issueToken(QStringLiteral("someone-else")));
  const std::vector<Trade> theirs = runTask(trading.getTrades());
  ASSERT_GE(theirs.size(), 200u);
  const Trade foreign = theirs.front();
  storeSessionToken((*demoServer)->issueToken(QStringLiteral("trader")));
  const std::vector<Trade> mine = runTask(trading.getTrades());
  // Shows that the foreign id really is absent from the trader's own list, so the 403 answers
  // below come from ownership and not from a shared id.
  EXPECT_TRUE(std::none_of(mine.begin(), mine.end(), [&](const Trade &t) { return t.id == foreign.id; }));
  EXPECT_EQ(expectApiFailure(trading.deleteTrade(foreign.id)).statusCode(), std::optional<int>(403));
  EXPECT_EQ(expectApiFailure(trading.closeTrade(foreign.id, TradeCloseReason::MANUAL, std::nullopt, 0, 1)).statusCode(),
            std::optional<int>(403));
  // An id that nobody has answers NOT_FOUND, while one that belongs to someone else answers 403.
  EXPECT_EQ(expectApiFailure(trading.deleteTrade(QStringLiteral("no-such-trade"))).code(), QStringLiteral("NOT_FOUND"));
}

TEST_F(DemoTradingRoutesTest, TradeLogEntriesAndStats) {
  const std::size_t generated = runTask(trading.getTradeLog()).size();
  EXPECT_GE(generated, 200u);
  // The figures agree with each other: 4 at 10.0 make 40.0, with a commission of 1.0 on top.
  const TradeLog entry = runTask(trading.addTradeLogEntry(QStringLiteral("AAPL"), QStringLiteral("buy"), 4, 10.0, 40.0, 1.0,
                                                          std::nullopt, DateTime::local(2025, 3, 21, 10, 0, 0), Json()));
  EXPECT_EQ(entry.quantity, 4);
  EXPECT_EQ(entry.commission, 1.0);
  const std::vector<TradeLog> log = runTask(trading.getTradeLog());
  ASSERT_EQ(log.size(), generated + 1);
  EXPECT_EQ(log.front().id, entry.id);
  // The statistics must count the entry just added, so they cannot come from totals fixed when the
  // log was generated.
  EXPECT_EQ(runTask(trading.getTradeLogStats()).figure(QStringLiteral("totalEntries")).value_or(0), generated + 1);
}

// A position's legs each carry their own action and a whole quantity; a leg
// without them is refused and nothing is logged.
TEST_F(DemoTradingRoutesTest, TradeLogLegsEachNeedTheirAction) {
  const DateTime at = DateTime::utc(2025, 3, 21, 14, 0, 0);
  const std::size_t generated = runTask(trading.getTradeLog()).size();
  const Json good = Json::array({Json{{"action", "SELL"}, {"quantity", 1}}, Json{{"action", "BUY"}, {"quantity", 1}}});
  // The accepted entry shows that the refusals below come from the legs alone, as the other
  // arguments are the same.
  runTask(trading.addTradeLogEntry(QStringLiteral("SPY"), QStringLiteral("SELL"), 1, 1.4, 140.0, 0.65, std::nullopt, at, good));
  const struct {
    const char *name;
    Json legs;
  } refused[] = {
      {"no action", Json::array({Json{{"quantity", 1}}})},
      {"an unknown action", Json::array({Json{{"action", "HOLD"}, {"quantity", 1}}})},
      {"a fractional quantity", Json::array({Json{{"action", "BUY"}, {"quantity", 0.5}}})},
  };
  for (const auto &c : refused) {
    SCOPED_TRACE(c.name);
    // The table is walked as const, so the legs are copied into a local that can be moved into the
    // call.
    Json legs = c.legs;
    EXPECT_EQ(expectApiFailure(trading.addTradeLogEntry(QStringLiteral("SPY"), QStringLiteral("SELL"), 1, 1.4, 140.0, 0.65,
                                                        std::nullopt, at, std::move(legs)))
                  .code(),
              QStringLiteral("VALIDATION_ERROR"));
  }
  // One accepted entry and three refused ones leave the log exactly one longer.
  EXPECT_EQ(runTask(trading.getTradeLog()).size(), generated + 1);
}

}  // namespace
}  // namespace tarvolo::testing
