#include "support/scan_fixtures.h"
#include "strategies/search/strategy_service.h"
#include "support/async_test.h"
#include "utils/async/one_shot_worker.h"

#include <QThread>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using testing::scanChain;
using testing::scanNow;
using testing::wideFilter;

StrategySearchParams workerParams(const QString &id, std::optional<std::int64_t> minDte, std::optional<std::int64_t> maxDte,
                                  std::shared_ptr<const OptionChain> chain = scanChain(QStringLiteral("DEMO"), 100, 0.5)) {
  StrategySearchParams p;
  p.id = id;
  p.isShort = id.startsWith(u"SHORT") || id.startsWith(u"CREDIT");
  p.sideToCheck = id.endsWith(u"CALL") || id.endsWith(u"CALL_SPREAD") ? QStringLiteral("call") : QStringLiteral("put");
  p.optionChain = std::move(chain);
  p.filterOptions = wideFilter(id);
  p.minDte = minDte;
  p.maxDte = maxDte;
  p.search.now = scanNow();
  return p;
}

// An id, the window its params ask for, and the window it searches.
struct WindowCase {
  const char *id;
  std::optional<std::int64_t> minDte, maxDte;
  std::int64_t expectMin, expectMax;
};

// The window each id searches: rows with a fixed window ignore the params'.
TEST(StrategyWorker, SearchWindowOfEachId) {
  const WindowCase cases[] = {
      {"LONG_BUTTERFLY", std::nullopt, std::nullopt, 40, 100},
      {"LONG_BUTTERFLY", 45, 90, 45, 90},
      {"LONG_IRON_CONDOR", std::nullopt, std::nullopt, 40, 100},
      {"LONG_CALL", std::nullopt, 70, 30, 70},
      {"DEBIT_PUT_SPREAD", 35, std::nullopt, 35, 55},
      {"LONG_STRADDLE", 40, 100, 40, 100},
      {"SHORT_STRADDLE", 40, 100, 30, 55},
      {"SHORT_PUT", 10, 200, 30, 55},
      {"CREDIT_CALL_SPREAD", 40, 100, 30, 55},
      {"SHORT_BUTTERFLY", 40, 100, 30, 55},
      {"SHORT_STRANGLE", 40, 100, 30, 55},
  };
  for (const WindowCase &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.minDte.value_or(-1)) + ".." + std::to_string(c.maxDte.value_or(-1)));
    const auto strategy = StrategyService::searchStrategyFor(workerParams(QString::fromLatin1(c.id), c.minDte, c.maxDte));
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(strategy->id, QString::fromLatin1(c.id));
    EXPECT_EQ(strategy->minDte, c.expectMin);
    EXPECT_EQ(strategy->maxDte, c.expectMax);
    EXPECT_EQ(strategy->maxDelta, 0.5);
    EXPECT_FALSE(strategy->name.has_value());
    EXPECT_FALSE(strategy->isBullish || strategy->isBearish || strategy->isNeutral);
  }
}

// The windows hold in a real search: every trade's legs expire within them.
TEST(StrategyWorker, TradesOfAWorkerSearchLieInItsWindow) {
  const WindowCase cases[] = {
      {"LONG_BUTTERFLY", std::nullopt, std::nullopt, 40, 100},
      {"LONG_BUTTERFLY", 45, 90, 45, 90},
      {"SHORT_STRADDLE", 40, 100, 30, 55},
      {"LONG_CALL", std::nullopt, std::nullopt, 30, 55},
  };
  const auto chain = scanChain(QStringLiteral("DEMO"), 100, 0.5);
  for (const WindowCase &c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<Trade> trades =
        testing::runTask(StrategyService::findTradesInWorker(workerParams(QString::fromLatin1(c.id), c.minDte, c.maxDte, chain)));
    ASSERT_FALSE(trades.empty());
    EXPECT_LE(trades.size(), Strategy::maxTradesPerSearch);
    for (const Trade &t : trades) {
      EXPECT_EQ(t.strategyType, QString::fromLatin1(c.id));
      for (const TradeLegV2 &leg : t.legs) {
        ASSERT_TRUE(leg.option.has_value());
        const std::int64_t days = chain->daysToExpiration(leg.option->expiration, scanNow());
        EXPECT_GE(days, c.expectMin);
        EXPECT_LE(days, c.expectMax);
      }
    }
  }
}

TEST(StrategyWorker, IdsWithoutASearchGiveNoTrades) {
  for (const char *id : {"COVERED_CALL", "COVERED_PUT", "STOCK_TRADE_LONG", "STOCK_TRADE_SHORT", "short_put", "UNKNOWN"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(testing::runTask(StrategyService::findTradesInWorker(workerParams(QString::fromLatin1(id), std::nullopt, std::nullopt)))
                    .empty());
  }
}

// The search runs off the calling thread and its errors reach the caller.
TEST(StrategyWorker, RunsOffTheCallersThreadAndPassesErrorsOn) {
  StrategySearchParams missing = workerParams(QStringLiteral("SHORT_PUT"), std::nullopt, std::nullopt);
  missing.optionChain.reset();
  EXPECT_THROW(testing::runTask(StrategyService::findTradesInWorker(missing)), StrategySearchParamsError);

  std::stop_source stop;
  stop.request_stop();
  StrategySearchParams stopped = workerParams(QStringLiteral("LONG_CALL"), std::nullopt, std::nullopt);
  stopped.search.stop = stop.get_token();
  EXPECT_THROW(testing::runTask(StrategyService::findTradesInWorker(stopped)), TradeSearchCancelled);

  QThread *ran = nullptr;
  const QThread *caller = QThread::currentThread();
  testing::runTask(runInWorker([&ran] {
    ran = QThread::currentThread();
    return 0;
  }));
  EXPECT_NE(ran, nullptr);
  EXPECT_NE(ran, caller);
}

}  // namespace
}  // namespace tarvolo
