/*
 * Runs the trading cubit with a real service against a local HTTP test server and checks which
 * states it emits. Each test registers canned answers, awaits a cubit call and then inspects the
 * states that the fixture collected in order of emission. Besides plain success and failure, the
 * tests cover two loads that overlap and a cubit that is closed while a load is under way.
 */
#include "support/trade_screens_fixture.h"

#include "app_services/trading/trading_cubit.h"
#include "services/trading/trading_service.h"
#include "state/load_failure.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarvolo::testing {
namespace {

// Goes through the model's own toJson, so the canned answer has the field names and formats that
// the model writes. The total fits the other numbers: 10 times 5 is 50.
Json logEntry(const char *id, const char *ticker) {
  TradeLog l;
  l.id = QString::fromLatin1(id);
  l.userId = QStringLiteral("u1");
  l.ticker = QString::fromLatin1(ticker);
  l.action = QStringLiteral("buy");
  l.quantity = 10;
  l.price = 5;
  l.totalValue = 50;
  l.executedAt = DateTime::utc(2026, 2, 1, 15);
  return l.toJson();
}

// The trade-log answers carry their content under a data key within the envelope, so tests apply
// this first and CannedResponse::envelope around it.
Json wrap(const Json &payload) { return Json{{"data", payload}}; }

class TradingCubitTest : public TradeScreensTest {
 protected:
  // The base set-up comes first because the service is built on the shared API client. The
  // connection is made after construction, so only later changes are collected.
  void SetUp() override {
    TradeScreensTest::SetUp();
    cubit = std::make_unique<TradingCubit>(std::make_shared<TradingService>(ApiClient::instance()));
    QObject::connect(cubit.get(), &TradingCubit::stateChanged, [this] { seen.push_back(cubit->state()); });
  }
  // Destroying the cubit ends its connection, whose lambda writes into this fixture, before the
  // base class takes its part down.
  void TearDown() override {
    cubit.reset();
    TradeScreensTest::TearDown();
  }
  // Gives null both when nothing was emitted and when the newest state has another type. The
  // pointer leads into seen, so it must not be kept across another emission or a clear.
  template <class S>
  const S *last() const {
    return seen.empty() ? nullptr : std::get_if<S>(&seen.back());
  }

  std::unique_ptr<TradingCubit> cubit;
  std::vector<TradingState> seen;
};

TEST_F(TradingCubitTest, AddingAnEntryShowsLoadingThenTheCreatedEntry) {
  server.on("POST", api("/trading/trade-log"), CannedResponse::envelope(wrap(logEntry("log-9", "AAPL"))));
  runTask(cubit->addTradeLogEntry(QStringLiteral("AAPL"), QStringLiteral("buy"), 10, 5, 50, 1.0, std::nullopt,
                                  DateTime::utc(2026, 2, 1, 15), Json()));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<TradingLoadingV2>(seen[0]));
  ASSERT_NE(last<TradeLogEntryCreatedV2>(), nullptr);
  EXPECT_EQ(last<TradeLogEntryCreatedV2>()->log.id, QStringLiteral("log-9"));

  // The earlier states are still in seen, so from here on only the newest one is checked.
  server.on("POST", api("/trading/trade-log"), CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no")));
  runTask(cubit->addTradeLogEntry(QStringLiteral("AAPL"), QStringLiteral("buy"), 10, 5, 50, std::nullopt, std::nullopt,
                                  DateTime::utc(2026, 2, 1, 15), Json()));
  ASSERT_NE(last<TradingErrorV2>(), nullptr);
}

TEST_F(TradingCubitTest, LoadReadsTheEntriesThenTheStatistics) {
  server.on("GET", api("/trading/trade-log"), CannedResponse::envelope(wrap(Json::array({logEntry("a", "AAPL"), logEntry("b", "MSFT")}))));
  server.on("GET", api("/trading/trade-log/stats"), CannedResponse::envelope(wrap(Json{{"count", 2}})));
  runTask(cubit->loadTradeLog());
  ASSERT_NE(last<TradeLogLoadedV2>(), nullptr);
  ASSERT_EQ(last<TradeLogLoadedV2>()->logs.size(), 2u);
  EXPECT_EQ(last<TradeLogLoadedV2>()->logs[1].ticker, QStringLiteral("MSFT"));
  EXPECT_EQ(last<TradeLogLoadedV2>()->stats, (TradeLogStats{{{"count", 2}}}));
  // The requests are compared in order of arrival, which shows that the entries are read before
  // the statistics. The statistics path contains the log path, so the path endings tell them
  // apart.
  const auto order = server.requests();
  ASSERT_EQ(order.size(), 2);
  EXPECT_TRUE(order[0].path.endsWith(QStringLiteral("/trading/trade-log")));
  EXPECT_TRUE(order[1].path.endsWith(QStringLiteral("/stats")));
}

TEST_F(TradingCubitTest, AFailingLogOrStatsReadEndsInTheError) {
  const CannedResponse down = CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down"));
  const CannedResponse emptyLog = CannedResponse::envelope(wrap(Json::array()));
  const CannedResponse emptyStats = CannedResponse::envelope(wrap(Json::object()));
  struct Case {
    const char *name;
    CannedResponse log;
    CannedResponse stats;
  };
  // Either failing read is enough for the error state, which carries the general text and not the
  // server's "down".
  for (const Case &c : std::vector<Case>{{"log read fails", down, emptyStats}, {"stats read fails", emptyLog, down}}) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    // Without this, the error left by the first round could satisfy the check in the second.
    seen.clear();
    server.on("GET", api("/trading/trade-log"), c.log);
    server.on("GET", api("/trading/trade-log/stats"), c.stats);
    runTask(cubit->loadTradeLog());
    ASSERT_NE(last<TradingErrorV2>(), nullptr);
    EXPECT_EQ(last<TradingErrorV2>()->message, QString::fromLatin1(kSomethingWentWrongText));
  }
  // Empty stays empty.
  server.clearRoutes();
  // An empty array is a successful load with no entries, not an error.
  server.on("GET", api("/trading/trade-log"), emptyLog);
  server.on("GET", api("/trading/trade-log/stats"), emptyStats);
  runTask(cubit->loadTradeLog());
  ASSERT_NE(last<TradeLogLoadedV2>(), nullptr);
  EXPECT_TRUE(last<TradeLogLoadedV2>()->logs.empty());
}

TEST_F(TradingCubitTest, OfTwoOverlappingLoadsOnlyTheNewerShows) {
  // The answers are handed out in order of request: the first load gets the stalled one, the
  // second gets the entry with id "new".
  server.onSequence("GET", api("/trading/trade-log"),
                    {CannedResponse::stalled(), CannedResponse::envelope(wrap(Json::array({logEntry("new", "NVDA")})))});
  server.on("GET", api("/trading/trade-log/stats"), CannedResponse::envelope(wrap(Json::object())));
  auto older = cubit->loadTradeLog();
  // Makes sure that the older load has taken the stalled answer before the newer one asks.
  ASSERT_TRUE(server.waitForRequests(1));
  runTask(cubit->loadTradeLog());
  // The older load is awaited to its end so that a late state from it would be in seen. The count
  // below then covers the whole history, not just the last state.
  runTask(std::move(older));
  ASSERT_NE(last<TradeLogLoadedV2>(), nullptr);
  ASSERT_EQ(last<TradeLogLoadedV2>()->logs.size(), 1u);
  EXPECT_EQ(last<TradeLogLoadedV2>()->logs[0].id, QStringLiteral("new"));
  int loaded = 0;
  for (const TradingState &s : seen) loaded += std::holds_alternative<TradeLogLoadedV2>(s) ? 1 : 0;
  EXPECT_EQ(loaded, 1);
}

TEST_F(TradingCubitTest, AClosedHolderEmitsNothing) {
  server.on("GET", api("/trading/trade-log"), CannedResponse::envelope(wrap(Json::array({logEntry("a", "AAPL")}))));
  server.on("GET", api("/trading/trade-log/stats"), CannedResponse::envelope(wrap(Json::object())));
  auto load = cubit->loadTradeLog();
  runTask(cubit->close());
  // Counted after closing, because the load may already have emitted its loading state.
  const auto before = seen.size();
  runTask(std::move(load));
  // Gives a late emission time to arrive before the counts are compared.
  spinFor(std::chrono::milliseconds(50));
  EXPECT_EQ(seen.size(), before);
}

}  // namespace
}  // namespace tarvolo::testing
