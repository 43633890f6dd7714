/*
 * Tests the path from search parameters to offered trades: which strategy and expiration window an
 * id leads to, how the search behaves on a worker thread, and which results are held back. Most
 * tests build their input with workerParams and either inspect the strategy from searchStrategyFor
 * or run findTradesInWorker to its end through runTask. The last two turn to the break-even rule,
 * first on bare trades and then on a chain whose strikes have been negated.
 */
#include "support/scan_fixtures.h"
#include "strategies/search/strategy_service.h"
#include "support/async_test.h"
#include "utils/async/one_shot_worker.h"

#include <QThread>

#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using testing::scanChain;
using testing::scanNow;
using testing::wideFilter;

// Derives direction and side from the id's spelling: CREDIT_CALL_SPREAD becomes short and call,
// while LONG_STRADDLE becomes long and put, since ids without a call ending fall back to put. An
// unset bound is passed on unset, leaving the service to choose it.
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
  // Pins the clock to the fixture's time, so days to expiration don't depend on when the test
  // runs.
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
  // Each bound falls back separately: LONG_CALL with only a maximum of 70 searches 30 to 70, and
  // DEBIT_PUT_SPREAD with only a minimum of 35 searches 35 to 55.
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
    // An unset bound prints as -1, which no case uses as a real value.
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.minDte.value_or(-1)) + ".." + std::to_string(c.maxDte.value_or(-1)));
    const auto strategy = StrategyService::searchStrategyFor(workerParams(QString::fromLatin1(c.id), c.minDte, c.maxDte));
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(strategy->id, QString::fromLatin1(c.id));
    EXPECT_EQ(strategy->minDte, c.expectMin);
    EXPECT_EQ(strategy->maxDte, c.expectMax);
    // These hold whatever the id: the same delta cap, no name and no outlook flag.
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
    // Without a trade the loops below would check nothing and still pass.
    ASSERT_FALSE(trades.empty());
    EXPECT_LE(trades.size(), Strategy::maxTradesPerSearch);
    for (const Trade &t : trades) {
      EXPECT_EQ(t.strategyType, QString::fromLatin1(c.id));
      for (const TradeLegV2 &leg : t.legs) {
        ASSERT_TRUE(leg.option.has_value());
        // Counted on the same chain and from the same moment as the search, so the days compare
        // directly with the window, whose two ends are both allowed.
        const std::int64_t days = chain->daysToExpiration(leg.option->expiration, scanNow());
        EXPECT_GE(days, c.expectMin);
        EXPECT_LE(days, c.expectMax);
      }
    }
  }
}

// Such ids must give an empty result, not an exception, even with a usable chain. The lower-case
// short_put shows that ids match by exact case.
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

  // Stop is requested before the search starts, so the outcome doesn't hang on timing between
  // threads.
  std::stop_source stop;
  stop.request_stop();
  StrategySearchParams stopped = workerParams(QStringLiteral("LONG_CALL"), std::nullopt, std::nullopt);
  stopped.search.stop = stop.get_token();
  EXPECT_THROW(testing::runTask(StrategyService::findTradesInWorker(stopped)), TradeSearchCancelled);

  QThread *ran = nullptr;
  const QThread *caller = QThread::currentThread();
  // The lambda writes to a local by reference, so this relies on runTask returning only once the
  // worker is done. Starting from null lets the first check below catch a lambda that never ran.
  testing::runTask(runInWorker([&ran] {
    ran = QThread::currentThread();
    return 0;
  }));
  EXPECT_NE(ran, nullptr);
  EXPECT_NE(ran, caller);
}

// A trade is offered only when each break-even is a price: finite, not below
// zero.
TEST(StrategyWorker, OffersOnlyTradesWithSensibleBreakEvens) {
  struct OfferCase {
    const char *name;
    std::optional<double> single;
    std::optional<std::vector<double>> pair;
    bool offered;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // No break-even at all is acceptable, and zero is the lowest price allowed. NaN needs its own
  // row because a plain below-zero comparison is false for it. In the last two rows the single
  // value is fine, so the refusal must come from the pair.
  const OfferCase cases[] = {
      {"none", std::nullopt, std::nullopt, true},
      {"positive", 172.82, std::nullopt, true},
      {"zero", 0.0, std::nullopt, true},
      {"negative", -172.82, std::nullopt, false},
      {"nan", nan, std::nullopt, false},
      {"inf", inf, std::nullopt, false},
      {"pair", 100.0, std::vector<double>{90, 110}, true},
      {"pair lower negative", 5.0, std::vector<double>{-0.01, 10}, false},
      {"pair upper inf", 100.0, std::vector<double>{90, inf}, false},
  };
  for (const OfferCase &c : cases) {
    SCOPED_TRACE(c.name);
    Trade t;
    t.breakEvenPrice = c.single;
    t.breakEvenPrices = c.pair;
    EXPECT_EQ(StrategyService::isOfferable(t), c.offered);
  }
}

// A chain with its strikes negated (a garbage answer) gives the searches
// trades with negative break-evens; the worker offers none of them.
TEST(StrategyWorker, NegatedChainOffersNoNegativeBreakEven) {
  Json doc = testing::scanChainDocument(QStringLiteral("NEG"), 100, 0.5);
  for (auto &[expiration, sides] : doc.items()) {
    for (auto &[side, strikes] : sides.items()) {
      for (auto &[key, options] : strikes.items()) {
        // Only the strike field changes sign; the keys that group the options keep their original
        // text.
        for (Json &option : options) option["strike"] = -option["strike"].get<double>();
      }
    }
  }
  const auto good = scanChain(QStringLiteral("NEG"), 100, 0.5);
  auto negated = std::make_shared<OptionChain>(OptionChain::fromJson(doc));
  // Company and volatility data come from the unaltered chain, leaving the strikes as the only
  // thing wrong.
  negated->company = good->company;
  negated->volatilityData = good->volatilityData;
  int rejected = 0;
  for (const char *id : {"SHORT_PUT", "SHORT_CALL", "LONG_CALL", "LONG_PUT", "CREDIT_PUT_SPREAD", "DEBIT_CALL_SPREAD", "SHORT_STRANGLE",
                         "LONG_STRADDLE", "SHORT_IRON_CONDOR", "LONG_BUTTERFLY"}) {
    SCOPED_TRACE(id);
    const StrategySearchParams params = workerParams(QString::fromLatin1(id), std::nullopt, std::nullopt, negated);
    std::vector<Trade> found;
    try {
      // Searches directly on the strategy to see the trades before the service drops any, for
      // comparison with its own findTrades below.
      found = StrategyService::searchStrategyFor(params)->findTrades(params.filterOptions, params.search);
    } catch (const std::exception &) {
      continue;  // a search may refuse such a chain outright
    }
    for (const Trade &t : found) rejected += StrategyService::isOfferable(t) ? 0 : 1;
    for (const Trade &t : StrategyService::findTrades(params)) EXPECT_TRUE(StrategyService::isOfferable(t));
  }
  // If no raw trade had been refused, the loop above would pass without showing that anything is
  // filtered.
  EXPECT_GT(rejected, 0) << "the fixture no longer gives a negative break-even";
}

}  // namespace
}  // namespace tarvolo
