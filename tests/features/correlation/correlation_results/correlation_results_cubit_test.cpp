/*
 * Runs a correlation cubit against a fake search service and checks the sequence of states it
 * emits, not just where it ends. The fixture puts probes around the cubit: a reporter collects
 * analytics events, a sleeper collects pauses and a signal handler appends each new state, so a
 * test runs a task and then reads these lists. Tests of a finished run drive it with runTask.
 * Those that interrupt a run start it with fireAndForget, hold the fake's gate closed, act on the
 * cubit and then open the gate. The fake's searched list holds "ticker/strategy" strings and tells
 * which run made a request.
 */
#include "support/backend_fixture.h"

#include "environment/environment.h"
#include "features/correlation/correlation_results/blocs/correlation_results_cubit.h"
#include "features/correlation/correlation_results/correlation_fixture.h"
#include "support/async_test.h"
#include "utils/async/async.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class CorrelationResultsCubitTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // The reporter is in place before the cubit exists, so events from its first init are recorded
    // too.
    Environment::instance().setEventReporter([this](const QString &name, const Json &properties) {
      events.push_back({name, properties});
      // The number of loaded states is copied at the moment the event arrives; reading it after
      // the run would not tell whether a loaded state came before the event or after it.
      if (name == QStringLiteral("Ticker Interest")) loadedBeforeInterest = loadedSeen;
    });
    service = std::make_shared<FakeCorrelationResultsService>();
    // Each searched ticker yields one rising match (move 2, beta 0.4) and one falling match (move
    // -3, beta -0.8), so ten searches give 20 matches, 10 of them bullish.
    service->answer = [](const QString &second, const QString &) {
      return QList<Correlation>{correlationMatch(second, 2, 0.4), correlationMatch(second, -3, -0.8, 2018)};
    };
    // The wait is noted and the coroutine returns at once, so a run that pauses on an error costs
    // no real time and its length can still be asserted.
    const CorrelationResultsCubit::Sleeper sleeper = [this](std::chrono::milliseconds wait) -> QCoro::Task<> {
      pauses.push_back(wait);
      co_return;
    };
    cubit = std::make_unique<CorrelationResultsCubit>(service, sleeper);
    // The cubit is both sender and context object, so the connection ends with it and the handler
    // cannot run after the cubit is gone.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this] {
      states.push_back(cubit->state());
      if (loadedOf(cubit->state())) ++loadedSeen;
    });
  }
  void TearDown() override {
    // The cubit goes before the backend is torn down, so it does not outlive the environment it
    // was built in.
    cubit.reset();
    BackendTest::TearDown();
  }

  int countEvents(const QString &name) const {
    return int(std::count_if(events.begin(), events.end(), [&](const auto &e) { return e.first == name; }));
  }

  std::shared_ptr<FakeCorrelationResultsService> service;
  std::unique_ptr<CorrelationResultsCubit> cubit;
  std::vector<CorrelationResultsState> states;
  std::vector<std::pair<QString, Json>> events;
  std::vector<std::chrono::milliseconds> pauses;
  int loadedSeen = 0;
  // Stays -1 until a "Ticker Interest" event arrives, which keeps "no event" apart from "event
  // before any loaded state" (0).
  int loadedBeforeInterest = -1;
};

// The tickers of a run: the company's own is searched never, put first when it is no comparison ticker.
TEST_F(CorrelationResultsCubitTest, TickersOfARun) {
  struct Case {
    const char *ticker;
    int tickers;
    int requests;
    const char *first;
  };
  // SPY and TLT belong to the ten comparison tickers, so the list stays at 10 and 9 are searched.
  // AAPL does not, so it is added: 11 tickers, 10 searches.
  for (const Case &c : {Case{"SPY", 10, 9, "TLT"}, Case{"AAPL", 11, 10, "TLT"}, Case{"TLT", 10, 9, "SPY"}}) {
    SCOPED_TRACE(c.ticker);
    // The service is shared by the three cases; without clearing, the request count would add up
    // from one to the next.
    service->searched.clear();
    // A new cubit for each case starts without the results of the previous one. Its states are not
    // recorded by the fixture, so they are read from the holder itself.
    auto holder = std::make_unique<CorrelationResultsCubit>(service, [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    runTask(holder->init(QString::fromLatin1(c.ticker)));
    const CorrelationResultsLoadedV2 *s = loadedOf(holder->state());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tickers.size(), c.tickers);
    // TLT leads the comparison list and stays in front even when it is the company's own ticker;
    // only an added ticker such as AAPL moves ahead of it.
    EXPECT_EQ(s->tickers.front(), c.tickers == 11 ? QString::fromLatin1(c.ticker) : QStringLiteral("TLT"));
    EXPECT_EQ(service->searched.size(), c.requests);
    EXPECT_EQ(service->searched.front(), QString::fromLatin1(c.first) + QStringLiteral("/close_spearman"));
    EXPECT_FALSE(s->isLoading);
    // The company's own ticker counts as finished although no search was made for it, so the
    // finished list reaches the full ticker count.
    EXPECT_EQ(s->finishedCorrelationTickers.size(), c.tickers);
  }
}

// The states of one run, its partial updates and the events around it.
TEST_F(CorrelationResultsCubitTest, RunPublishesAPartialUpdateAfterEachTicker) {
  runTask(cubit->init(QStringLiteral("AAPL")));
  ASSERT_TRUE(std::holds_alternative<CorrelationResultsLoadingV2>(states.front()));
  EXPECT_EQ(std::get<CorrelationResultsLoadingV2>(states.front()).message, QStringLiteral("Loading data for AAPL..."));
  std::vector<CorrelationResultsPartialUpdateV2> partials;
  std::vector<std::pair<QString, int>> loadingTickers;
  for (const CorrelationResultsState &s : states) {
    // A partial update and a loaded state are separate alternatives of the variant, so the second
    // branch collects just the loaded states that announce the ticker about to be searched.
    if (const auto *p = std::get_if<CorrelationResultsPartialUpdateV2>(&s)) partials.push_back(*p);
    else if (const auto *l = std::get_if<CorrelationResultsLoadedV2>(&s); l && l->currentLoadingTicker && l->isLoading)
      loadingTickers.push_back({*l->currentLoadingTicker, *l->currentLoadingIndex});
  }
  // One update follows each of the ten searches. AAPL is already counted as processed, so the
  // first message says 2 of 11, not 1.
  ASSERT_EQ(partials.size(), 10u);
  EXPECT_EQ(partials[0].progressMessage, QStringLiteral("Processed 2 of 11 tickers"));
  EXPECT_EQ(partials.back().progressMessage, QStringLiteral("Processed 11 of 11 tickers"));
  EXPECT_TRUE(partials[8].isLoading);
  EXPECT_FALSE(partials.back().isLoading);  // the last position was searched
  EXPECT_EQ(partials.back().correlations.size(), 20);
  EXPECT_EQ(partials.back().allCorrelationsCount, 20);
  EXPECT_EQ(partials.back().bullishCorrelations, 10);
  // The bearish move is an average: ten matches of -3 give -3, not -30.
  EXPECT_DOUBLE_EQ(partials.back().bearishMove, -3);
  EXPECT_EQ(partials.back().colors.size(), 20);
  // Largest absolute beta first.
  EXPECT_DOUBLE_EQ(partials.back().correlations.front().beta, -0.8);
  ASSERT_FALSE(loadingTickers.empty());
  // The index is zero-based over all 11 tickers; AAPL holds 0, so the first ticker searched has 1.
  EXPECT_EQ(loadingTickers.front(), (std::pair<QString, int>{QStringLiteral("TLT"), 1}));

  const CorrelationResultsState &last = cubit->state();
  ASSERT_TRUE(std::holds_alternative<CorrelationResultsLoadedV2>(last));
  EXPECT_FALSE(std::get<CorrelationResultsLoadedV2>(last).isLoading);
  EXPECT_EQ(countEvents(QStringLiteral("Ticker Interest")), 1);
  EXPECT_GE(loadedBeforeInterest, 1);
  EXPECT_EQ(countEvents(QStringLiteral("Correlation Analysis V2")), 1);
  EXPECT_EQ(countEvents(QStringLiteral("Screen Open")), 1);
}

// Every update of a run shares the run's candle cache; the next run has its own.
TEST_F(CorrelationResultsCubitTest, OneCandleCachePerRun) {
  runTask(cubit->init(QStringLiteral("AAPL")));
  EXPECT_EQ(service->caches.size(), 1u);
  // A repeated search on the same cubit must not reuse the first run's cache, so the set of caches
  // seen by the service grows to two.
  runTask(cubit->runSearch());
  EXPECT_EQ(service->caches.size(), 2u);
}

TEST_F(CorrelationResultsCubitTest, EmptyTickerIsAnError) {
  runTask(cubit->init(QString()));
  const auto *error = std::get_if<CorrelationResultsErrorV2>(&cubit->state());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, QStringLiteral("Ticker cannot be empty"));
  EXPECT_EQ(error->code, QStringLiteral("EMPTY_TICKER"));
  // The ticker is checked before anything is searched, so the service never hears of the run.
  EXPECT_TRUE(service->searched.isEmpty());
}

// A failing run shows its error for the pause, then the state before it.
TEST_F(CorrelationResultsCubitTest, FailedRunShowsTheErrorThenTheStateBefore) {
  service->failSearch = true;
  runTask(cubit->init(QStringLiteral("AAPL")));
  // Exactly one pause was asked for, which shows that the first failing search ends the run; the
  // remaining tickers do not each fail and wait.
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(pauses.front(), std::chrono::milliseconds(3000));
  const auto errorAt = std::find_if(states.begin(), states.end(), [](const auto &s) { return std::holds_alternative<CorrelationResultsErrorV2>(s); });
  ASSERT_NE(errorAt, states.end());
  EXPECT_TRUE(std::get<CorrelationResultsErrorV2>(*errorAt).message.startsWith(QStringLiteral("Analysis failed: ")));
  const CorrelationResultsLoadedV2 *after = loadedOf(cubit->state());
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->startTapped);  // the state from before the run
  EXPECT_FALSE(after->isLoading);
}

// A strategy chosen mid-run ends the old run: no state of it follows the change.
TEST_F(CorrelationResultsCubitTest, StrategyChangeMidRunNeverInterleaves) {
  bool released = false;
  // Searches hang here until released is set. The lambda refers to a local variable, so the test
  // has to open the gate and let the waiting coroutines finish before it returns.
  service->gate = [&]() -> QCoro::Task<> {
    while (!released) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
  };
  // The task cannot be awaited: with the gate closed it does not finish, and the test would never
  // get to the strategy change.
  fireAndForget(cubit->init(QStringLiteral("AAPL")));
  ASSERT_TRUE(pollUntil([&] { return service->searched.size() == 1; }));
  // This is the index the next emitted state will get, so states[changedAt] is the first one after
  // the change.
  const std::size_t changedAt = states.size();
  runTask(cubit->changeStrategy(QStringLiteral("all_spearman")));
  ASSERT_TRUE(std::holds_alternative<CorrelationResultsStrategyChangedV2>(states[changedAt]));
  // The new run starts while the old one is still held at the gate; opening it then wakes both,
  // which is the moment their states could mix.
  fireAndForget(cubit->runSearch());
  released = true;
  ASSERT_TRUE(pollUntil([&] {
    const CorrelationResultsLoadedV2 *s = loadedOf(cubit->state());
    return s && !s->isLoading && s->finishedCorrelationTickers.size() == 11;
  }));
  for (std::size_t i = changedAt; i < states.size(); ++i) {
    const CorrelationResultsLoadedV2 *s = loadedOf(states[i]);
    // The changed state and the partial updates have to pass loadedOf as well, so a loading or
    // error state after the change fails here.
    ASSERT_TRUE(s) << i;
    EXPECT_EQ(s->strategy, QStringLiteral("all_spearman")) << i;
  }
  const auto oldRun = std::count_if(service->searched.begin(), service->searched.end(),
                                    [](const QString &s) { return s.endsWith(QStringLiteral("/close_spearman")); });
  // The old run made the one search it was held in and no other; with the ten of the new run that
  // makes 11.
  EXPECT_EQ(oldRun, 1);
  EXPECT_EQ(service->searched.size(), 11);
}

// A change without results emits only the changed state; with results also the reset.
TEST_F(CorrelationResultsCubitTest, ChangeStrategyResetsResultsWhenThereAreSome) {
  runTask(cubit->init(QStringLiteral("AAPL")));
  states.clear();
  runTask(cubit->changeStrategy(QStringLiteral("close_default")));
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<CorrelationResultsStrategyChangedV2>(states[0]));
  const auto &reset = std::get<CorrelationResultsLoadedV2>(states[1]);
  EXPECT_TRUE(reset.correlations.isEmpty());
  EXPECT_FALSE(reset.startTapped);
  EXPECT_EQ(reset.strategy, QStringLiteral("close_default"));
  // The reset above left no matches, so this second change takes the path without results and
  // emits a single state.
  states.clear();
  runTask(cubit->changeStrategy(QStringLiteral("all_spearman")));
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<CorrelationResultsStrategyChangedV2>(states[0]));
}

// Closing mid-run drops the rest of the run.
TEST_F(CorrelationResultsCubitTest, CloseMidRunEmitsNothingMore) {
  bool released = false;
  service->gate = [&]() -> QCoro::Task<> {
    while (!released) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
  };
  fireAndForget(cubit->init(QStringLiteral("AAPL")));
  ASSERT_TRUE(pollUntil([&] { return service->searched.size() == 1; }));
  cubit->closeNow();
  // Counted after closing, so whatever closing itself emits is not held against the run.
  const std::size_t seen = states.size();
  released = true;
  // The condition is never true, so this just keeps the event loop turning for the whole time
  // limit, giving the released search its chance to emit something.
  pollUntil([] { return false; }, 100);
  EXPECT_EQ(states.size(), seen);
  EXPECT_EQ(service->searched.size(), 1);
}

}  // namespace
}  // namespace tarvolo::testing
