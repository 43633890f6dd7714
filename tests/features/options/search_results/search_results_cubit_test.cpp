/*
 * Tests the cubit that loads a user's companies and strategies, scans them for trades and keeps
 * the user's selection. The profile and the filters are canned answers of the backend fixture,
 * while the scan itself is a scripted scanner that records its calls and can hold or fail them.
 * Each state the cubit reports is copied into a list, so a test can check the states on the way as
 * well as the last one. A search works on what the load put in the state, so the load has to run
 * first. Holding a call lets a test stop, retry or close in the middle of a scan.
 */
#include "support/backend_fixture.h"
#include "features/options/search_results/blocs/search_results_cubit.h"
#include "services/trading/trading_service.h"
#include "services/user/user_service.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tarvolo::testing {
namespace {

// The verdict has three values that matter later: true, false and absent. Only true survives the
// best-trades switch.
Trade scanTrade(const QString &ticker, const QString &type, const QString &id, std::optional<bool> ok = true) {
  Trade t;
  t.id = id;
  t.ticker = ticker;
  t.strategyType = type;
  t.isOK = ok;
  return t;
}

// A company scan the test drives: each call is recorded, answers the result
// scripted for its call number or ticker, and waits while it is held.
class ScriptedScanner : public CompanyScanner {
 public:
  // Keeps copies of what the cubit passed in, so a test can still ask the stop token after the
  // search has ended.
  struct Call {
    QString ticker;
    QStringList ids;
    std::optional<StrategyFilterOptionsMap> options;
    ScanProgress progress;
    std::stop_token stop;
  };

  QCoro::Task<SearchResult> searchTicker(Company company, ScanProgress onProgress, QStringList strategyIds,
                                         std::optional<StrategyFilterOptionsMap> filterOptions, std::stop_token stop) override {
    // The number is taken before the call is stored, so it counts from 0 and runs on through
    // retries: after a scan of three companies, the next call is 3.
    const int index = static_cast<int>(calls.size());
    calls.push_back(Call{company.ticker, strategyIds, filterOptions, onProgress, stop});
    // Progress goes out before the call can be held, which lets a test look at the progress state
    // while the search is still waiting.
    for (const QString &message : progressTexts) onProgress(message);
    while (held.count(index)) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // A call counts as finished before it throws, so failing calls are listed too. After that a
    // failing ticker wins over a result scripted by number, and that one over a result scripted by
    // ticker; with none of them the answer is empty and carries no error.
    finished.push_back(index);
    if (failing.count(company.ticker)) throw std::runtime_error("scan broke");
    // Copies: a co_return of a stored value would move from it.
    if (auto it = byCall.find(index); it != byCall.end()) co_return SearchResult(it->second);
    if (auto it = byTicker.find(company.ticker); it != byTicker.end()) co_return SearchResult(it->second);
    co_return SearchResult{};
  }

  QCoro::Task<std::optional<StrategyFilterOptionsMap>> getUserFilterOptions() override {
    ++filterOptionLoads;
    co_return userOptions;
  }

  std::vector<Call> calls;
  std::vector<int> finished;
  // Call numbers to keep waiting. The loop looks here again every millisecond and pays no heed to
  // the stop token, so a stopped call stays pending until the test lets it go.
  std::set<int> held;
  std::set<QString> failing;
  std::map<int, SearchResult> byCall;
  std::map<QString, SearchResult> byTicker;
  QStringList progressTexts;
  std::optional<StrategyFilterOptionsMap> userOptions;
  int filterOptionLoads = 0;
};

class SearchResultsCubitTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    // The watchlist is out of alphabetical order, so the sorted companies and the user's own order
    // can be told apart.
    serveUser({QStringLiteral("MSFT"), QStringLiteral("AAPL"), QStringLiteral("KO")});
    serveFilters({{"SHORT_PUT", true}, {"COVERED_CALL", true}, {"LONG_CALL", true}, {"LONG_PUT", false}});
    // Together the three companies cover each verdict: a1 and m1 are true, a2 is false and k1 has
    // none.
    scanner.byTicker[QStringLiteral("AAPL")] =
        SearchResult{{scanTrade("AAPL", "SHORT_PUT", "a1"), scanTrade("AAPL", "LONG_CALL", "a2", false)}, std::nullopt};
    scanner.byTicker[QStringLiteral("KO")] = SearchResult{{scanTrade("KO", "LONG_CALL", "k1", std::nullopt)}, std::nullopt};
    scanner.byTicker[QStringLiteral("MSFT")] = SearchResult{{scanTrade("MSFT", "SHORT_PUT", "m1")}, std::nullopt};
  }
  void TearDown() override {
    // The cubit holds a plain pointer to the scanner and talks to the backend, so it goes before
    // either of them.
    cubit.reset();
    BackendTest::TearDown();
  }

  // Builds a cubit that scans at most this many companies at once. A second call replaces the
  // cubit, but the recorded states and the scanner's calls stay, so the call numbers carry on
  // unless the test clears them.
  void make(int lanes) {
    SearchResultsCubit::Dependencies d;
    d.scanner = &scanner;
    d.maxConcurrentCompanies = lanes;
    cubit = std::make_unique<SearchResultsCubit>(d);
    // The cubit is also the context of the connection, so recording ends with it.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this] { states.push_back(cubit->state()); });
  }

  void serveUser(const QStringList &watchlist) {
    User user;
    user.id = QStringLiteral("u-1");
    user.watchlist = watchlist;
    server.on("GET", api(QStringLiteral("/users/profile")), CannedResponse::envelope(user.toJson()));
  }

  void serveFilters(std::initializer_list<std::pair<const char *, bool>> filters) {
    Json list = Json::array();
    for (const auto &[type, enabled] : filters) {
      list.push_back(Json{{"id", std::string("f-") + type}, {"userId", "u-1"}, {"strategyType", type}, {"enabled", enabled}});
    }
    server.on("GET", api(QStringLiteral("/trading/strategy-filters")), CannedResponse::envelope(list));
  }

  static QStringList ids(const QList<Trade> &trades) {
    QStringList out;
    for (const Trade &t : trades) out.append(t.id);
    return out;
  }
  static QStringList tickers(const QList<Company> &companies) {
    QStringList out;
    for (const Company &c : companies) out.append(c.ticker);
    return out;
  }
  QStringList scannedTickers() const {
    QStringList out;
    for (const auto &c : scanner.calls) out.append(c.ticker);
    return out;
  }

  const SearchResultsState &state() const { return cubit->state(); }

  ScriptedScanner scanner;
  std::unique_ptr<SearchResultsCubit> cubit;
  std::vector<SearchResultsState> states;
};

TEST_F(SearchResultsCubitTest, LoadsTheWatchlistAndTheEnabledStrategies) {
  make(1);
  runTask(cubit->loadInitialData());
  EXPECT_EQ(tickers(state().companies), (QStringList{"AAPL", "KO", "MSFT"}));
  EXPECT_EQ(state().companies.front().name, QStringLiteral("AAPL"));
  // The user's tickers keep the order of the watchlist, while the companies above are sorted.
  EXPECT_EQ(state().userTickers, (QStringList{"MSFT", "AAPL", "KO"}));
  ASSERT_EQ(state().userStrategies.size(), 2);  // catalogue order; COVERED_CALL is no catalogue entry, LONG_PUT is off
  EXPECT_EQ(state().userStrategies[0]->id, QStringLiteral("LONG_CALL"));
  EXPECT_EQ(state().userStrategies[1]->id, QStringLiteral("SHORT_PUT"));
  EXPECT_FALSE(state().errorMessage.has_value());
  EXPECT_FALSE(state().isLoadingCompanies || state().isLoadingStrategies);
  // The very first state already has both loads under way, so no state shows one of them as done
  // before it began.
  EXPECT_TRUE(states.front().isLoadingCompanies && states.front().isLoadingStrategies);
  EXPECT_EQ(scanner.filterOptionLoads, 1);
}

TEST_F(SearchResultsCubitTest, EmptySelectionOrFailedLoadStartsNoScan) {
  struct Case {
    const char *name;
    QStringList watchlist;
    bool failFilters;
    const char *message;
  } cases[] = {
      {"empty watchlist", {}, false, SearchResultsCubit::kEmptySelectionMessage},
      {"filters fail", {QStringLiteral("AAPL")}, true, SearchResultsCubit::kLoadErrorMessage},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    serveUser(c.watchlist);
    if (c.failFilters) {
      server.on("GET", api(QStringLiteral("/trading/strategy-filters")),
                CannedResponse::failure(403, QStringLiteral("FORBIDDEN"), QStringLiteral("nope")));
    }
    // Each case gets a fresh cubit, so the message of the first case cannot satisfy the second.
    make(1);
    runTask(cubit->initialize());
    // Leaves time for a scan that should not start; without it the check for no calls could pass
    // too early.
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(state().errorMessage, QString::fromUtf8(c.message));
    if (c.failFilters) {
      EXPECT_TRUE(logsContain(QStringLiteral("[FORBIDDEN] nope")));  // the details go to the log
    }
    EXPECT_FALSE(state().isLoadingCompanies);
    EXPECT_TRUE(scanner.calls.empty());
  }
  // This runs on the cubit whose filters failed to load: a direct search with nothing to scan sets
  // the message and returns.
  runTask(cubit->search());
  EXPECT_EQ(state().errorMessage, QStringLiteral("No companies or strategies selected for search"));
}

// A whole scan, with one company failing: merged in company order, the
// failing company finished without trades, the progress line per company.
TEST_F(SearchResultsCubitTest, ScanMergesEachCompanyInOrder) {
  // This ticker's search throws, so its scripted trade k1 is missing from the merged trades while
  // the ticker still counts as finished.
  scanner.failing.insert(QStringLiteral("KO"));
  make(1);
  runTask(cubit->loadInitialData());
  runTask(cubit->search());
  EXPECT_EQ(scannedTickers(), (QStringList{"AAPL", "KO", "MSFT"}));
  EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2", "m1"}));
  EXPECT_EQ(state().searchFinishedForTickers, (QStringList{"AAPL", "KO", "MSFT"}));
  EXPECT_EQ(tickers(state().companiesWithTrades), (QStringList{"AAPL", "MSFT"}));
  EXPECT_EQ(state().searchProgressMessage, QStringLiteral("Search complete"));
  EXPECT_FALSE(state().isSearchActive || state().isSearching);
  // The index counts from 0 and stays on the last company once the scan is over.
  EXPECT_EQ(state().currentTickerIndex, 2);
  EXPECT_EQ(scanner.calls[0].ids, (QStringList{"LONG_CALL", "SHORT_PUT"}));
  QStringList lines;
  for (const auto &s : states) {
    // Several states in a row carry the same line while other fields change, so repeats are folded
    // and each company leaves one line.
    if (s.searchProgressMessage.startsWith(u"Searching") && (lines.isEmpty() || lines.last() != s.searchProgressMessage)) {
      lines.append(s.searchProgressMessage);
    }
  }
  EXPECT_EQ(lines, (QStringList{"Searching AAPL (1/3) with 2 strategies", "Searching KO (2/3) with 2 strategies",
                                "Searching MSFT (3/3) with 2 strategies"}));
}

// Companies whose scan failed (a chain that would not load, a scan that
// threw) are listed as failed; scanning them again puts their trades where a
// whole scan would, and a company still failing stays listed.
TEST_F(SearchResultsCubitTest, FailedCompaniesAreListedAndScannedAgainIntoPlace) {
  scanner.failing.insert(QStringLiteral("AAPL"));
  // The second way to fail: the search returns normally but its result carries an error, whereas
  // AAPL's search throws.
  scanner.byTicker[QStringLiteral("KO")] = SearchResult{{}, QStringLiteral("Failed to load option chain")};
  make(2);
  runTask(cubit->loadInitialData());
  runTask(cubit->search());
  EXPECT_EQ(state().failedTickers, (QStringList{"AAPL", "KO"}));
  EXPECT_EQ(ids(state().proposedTrades), QStringList{"m1"});
  EXPECT_EQ(tickers(state().companiesWithTrades), QStringList{"MSFT"});

  // AAPL mended and scanned again; KO's retry waits until that scan is over.
  scanner.failing.clear();
  // The whole scan used the numbers 0 to 2, so 3 is the first call of the retry.
  scanner.held = {3};
  cubit->retryCompany(QStringLiteral("AAPL"));
  ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == 4; }));
  EXPECT_TRUE(state().isSearchActive);
  EXPECT_EQ(state().currentTickerIndex, 0);
  // A company leaves the failed list as soon as its retry starts, not when it succeeds.
  EXPECT_EQ(state().failedTickers, QStringList{"KO"});
  cubit->retryCompany(QStringLiteral("KO"));
  spinFor(std::chrono::milliseconds(10));
  // A retry asked for while another scan is running adds no call: the count stays at the four
  // already made.
  EXPECT_EQ(scanner.calls.size(), 4u);
  scanner.held.clear();
  ASSERT_TRUE(spinUntil([&] { return !state().isSearchActive; }));
  EXPECT_EQ(scanner.calls[3].ticker, QStringLiteral("AAPL"));
  EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2", "m1"}));  // before MSFT's, as a whole scan has them
  EXPECT_EQ(tickers(state().companiesWithTrades), (QStringList{"AAPL", "MSFT"}));
  EXPECT_EQ(state().failedTickers, QStringList{"KO"});
  // The retried company was already listed as finished, and a second scan must not list it twice.
  EXPECT_EQ(state().searchFinishedForTickers.size(), 3);

  // KO still failing stays listed; mended, its trades join in place.
  cubit->retryFailedCompanies(state().failedTickers);
  // The count shows that the retry has begun and the flag that it has ended. Either one alone
  // could hold too early.
  ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == 5 && !state().isSearchActive; }));
  EXPECT_EQ(state().failedTickers, QStringList{"KO"});
  scanner.byTicker[QStringLiteral("KO")] = SearchResult{{scanTrade("KO", "LONG_CALL", "k1")}, std::nullopt};
  cubit->retryCompany(QStringLiteral("MSFT"));  // not failed: nothing to do
  cubit->retryFailedCompanies(state().failedTickers);
  ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == 6 && !state().isSearchActive; }));
  EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2", "k1", "m1"}));
  EXPECT_EQ(tickers(state().companiesWithTrades), (QStringList{"AAPL", "KO", "MSFT"}));
  EXPECT_TRUE(state().failedTickers.isEmpty());
  EXPECT_EQ(state().searchProgressMessage, QStringLiteral("Search complete"));
}

// Several companies at once: results still merge in company order, and a
// company that finishes early waits for the ones before it.
TEST_F(SearchResultsCubitTest, ConcurrentCompaniesMergeInCompanyOrder) {
  // With three lanes all companies start together. Calls 0 and 1 wait, so the last company, MSFT,
  // is the first to finish.
  scanner.held = {0, 1};
  make(3);
  runTask(cubit->loadInitialData());
  auto scan = cubit->search();
  ASSERT_TRUE(spinUntil([&] { return scanner.finished.size() == 1; }));
  EXPECT_EQ(scannedTickers(), (QStringList{"AAPL", "KO", "MSFT"}));  // all three under way
  EXPECT_TRUE(state().proposedTrades.isEmpty());                      // MSFT waits for AAPL and KO
  // Now KO finishes as well, but AAPL before it is still held, so nothing may merge yet and the
  // current index stays at 0.
  scanner.held.erase(1);
  ASSERT_TRUE(spinUntil([&] { return scanner.finished.size() == 2; }));
  spinFor(std::chrono::milliseconds(5));
  EXPECT_TRUE(state().searchFinishedForTickers.isEmpty());
  EXPECT_EQ(state().currentTickerIndex, 0);
  scanner.held.clear();
  runTask(std::move(scan));
  EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2", "k1", "m1"}));
  EXPECT_EQ(state().searchFinishedForTickers, (QStringList{"AAPL", "KO", "MSFT"}));
  EXPECT_EQ(state().searchProgressMessage, QStringLiteral("Search complete"));
}

// Stopping during the second of three companies, one or three at a time.
TEST_F(SearchResultsCubitTest, StopDropsTheCompanyInHandAndScansNoMore) {
  for (const int lanes : {1, 3}) {
    SCOPED_TRACE(lanes);
    // Clearing the calls starts the numbering at 0 again, so the held numbers below mean the same
    // companies in both rounds.
    scanner.calls.clear();
    scanner.finished.clear();
    scanner.held = {1, 2};
    states.clear();
    make(lanes);
    runTask(cubit->loadInitialData());
    auto scan = cubit->search();
    // Waits until AAPL's trades are merged and the held calls have started: two calls in all with
    // one lane, three with three lanes.
    ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == (lanes == 1 ? 2u : 3u) && !state().proposedTrades.isEmpty(); }));
    cubit->stopSearch();
    EXPECT_FALSE(state().isSearchActive);
    EXPECT_FALSE(state().isSearching);
    EXPECT_TRUE(scanner.calls[1].stop.stop_requested());
    // The held searches return their results only now, after the stop, and those results must be
    // dropped.
    scanner.held.clear();
    runTask(std::move(scan));
    EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2"}));
    EXPECT_EQ(state().searchFinishedForTickers, QStringList{"AAPL"});
    EXPECT_EQ(scannedTickers().size(), lanes == 1 ? 2 : 3);
    EXPECT_EQ(state().searchProgressMessage, QStringLiteral("Search stopped"));
    // Looks through the whole history, since a state that says the search has stopped while it is
    // still marked active would be gone by the end.
    for (std::size_t i = 0; i < states.size(); ++i) {
      if (states[i].searchProgressMessage == u"Search stopped") {
        EXPECT_FALSE(states[i].isSearchActive);
      }
    }
  }
}

// A retry while the stopped company is still pending: the old scan never
// merges its result nor ends the new scan.
TEST_F(SearchResultsCubitTest, RetryWhileAStoppedCompanyIsPending) {
  scanner.held = {1};
  // The old scan's KO call would bring a trade with its own id, so a wrong merge shows up as
  // "stale" where k1 belongs.
  scanner.byCall[1] = SearchResult{{scanTrade("KO", "LONG_CALL", "stale")}, std::nullopt};
  make(1);
  runTask(cubit->loadInitialData());
  auto oldScan = cubit->search();
  ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == 2; }));
  cubit->stopSearch();
  // The new scan makes the calls 2, 3 and 4. Only number 1 is held, so it runs to its end while
  // the old call is still waiting.
  cubit->retry();
  ASSERT_TRUE(spinUntil([&] { return state().searchProgressMessage == u"Search complete"; }));
  EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2", "k1", "m1"}));
  scanner.held.clear();
  // Letting the old scan end last is the point of the test: the finished results and the final
  // message must stay as they are.
  runTask(std::move(oldScan));
  spinFor(std::chrono::milliseconds(5));
  EXPECT_EQ(ids(state().proposedTrades), (QStringList{"a1", "a2", "k1", "m1"}));
  EXPECT_EQ(state().searchProgressMessage, QStringLiteral("Search complete"));
  EXPECT_FALSE(state().isSearchActive);
}

TEST_F(SearchResultsCubitTest, ClosingEndsTheScanWithoutFurtherStates) {
  scanner.held = {0};
  make(1);
  runTask(cubit->loadInitialData());
  auto scan = cubit->search();
  ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == 1; }));
  runTask(cubit->close());
  // The count is taken once closing has finished. The held search then returns to a closed cubit,
  // which may neither report a state nor start the second company.
  const std::size_t seen = states.size();
  scanner.held.clear();
  runTask(std::move(scan));
  EXPECT_EQ(states.size(), seen);
  EXPECT_EQ(scanner.calls.size(), 1u);
  EXPECT_TRUE(scanner.calls[0].stop.stop_requested());
}

TEST_F(SearchResultsCubitTest, ProgressOfTheCompanyInHand) {
  make(1);
  runTask(cubit->loadInitialData());
  QList<StrategyRef> four;
  for (const char *id : {"LONG_CALL", "LONG_PUT", "SHORT_PUT", "SHORT_CALL"}) four.append(StrategyRef(Strategy::fromId(QString::fromLatin1(id))));
  struct Case {
    const char *message;
    double current;
    double expect;
  } cases[] = {
      {"Loading option chain...", 0, 0.1},
      {"Analyzing strategies...", 0.1, 0.2},
      {"🔍 Long Call", 0.2, 0.375},
      {"🔍 Long Call", 0.375, 0.375},
      {"🔍 Short Call", 0.375, 0.9},
      {"🔍 Long Butterfly", 0.375, 0.375},  // not among the strategies
      {"Found 3 trades", 0.9, 0.95},
      {"something else", 0.4, 0.4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_DOUBLE_EQ(SearchResultsCubit::progressFor(QString::fromUtf8(c.message), c.current, four), c.expect);
  }

  scanner.progressTexts = {QStringLiteral("Loading option chain..."), QStringLiteral("Found 2 trades")};
  // Holding the first company freezes the state after its last progress text, which comes out with
  // the ticker and its place in front.
  scanner.held = {0};
  auto scan = cubit->search();
  ASSERT_TRUE(spinUntil([&] { return !scanner.calls.empty(); }));
  EXPECT_EQ(state().searchProgressMessage, QStringLiteral("AAPL (1/3): Found 2 trades"));
  EXPECT_DOUBLE_EQ(state().searchProgress, 0.95);
  scanner.held.clear();
  runTask(std::move(scan));
}

TEST_F(SearchResultsCubitTest, SelectionAndTheBestTradesSwitch) {
  make(1);
  runTask(cubit->loadInitialData());
  runTask(cubit->search());
  const Company aapl = state().companies[0];
  const Company ko = state().companies[1];
  const StrategyRef longCall = state().userStrategies[0];

  cubit->selectCompany(aapl);
  ASSERT_TRUE(state().strategiesForSelectedCompany.has_value());
  EXPECT_EQ(state().strategiesForSelectedCompany->size(), 2);
  EXPECT_EQ(ids(*state().tradesForSelectedCompany), (QStringList{"a1", "a2"}));
  cubit->selectStrategy(longCall);
  EXPECT_EQ(ids(*state().tradesForSelectedCompanyAndStrategy), QStringList{"a2"});

  // The switch filters the selected lists at once and is stored.
  cubit->toggleBestTrades();
  EXPECT_TRUE(state().shouldShowOnlyBestTrades);
  // The switch is written to the preferences under its key, which is what the second cubit at the
  // end of this test reads.
  EXPECT_EQ(prefs->getBool(SearchResultsCubit::kBestTradesKey), true);
  EXPECT_EQ(state().proposedTrades.size(), 4);
  EXPECT_EQ(ids(state().filteredTrades()), (QStringList{"a1", "m1"}));  // false and absent isOK dropped
  EXPECT_EQ(ids(*state().tradesForSelectedCompany), QStringList{"a1"});
  // The only trade of this pair has a false verdict, so the list is empty but still present.
  // Absent is kept for when no strategy is selected.
  EXPECT_TRUE(state().tradesForSelectedCompanyAndStrategy->isEmpty());
  EXPECT_TRUE(state().hasResultsForTab(2));

  cubit->selectStrategy(nullptr);
  EXPECT_FALSE(state().selectedStrategy);
  EXPECT_FALSE(state().tradesForSelectedCompanyAndStrategy.has_value());
  cubit->selectStrategy(longCall);
  // Choosing another company drops the strategy chosen for the one before, and its trade list with
  // it.
  cubit->selectCompany(ko);
  EXPECT_FALSE(state().selectedStrategy);
  EXPECT_FALSE(state().tradesForSelectedCompanyAndStrategy.has_value());
  // KO's only trade has no verdict and the switch is on, yet its strategy is still counted.
  EXPECT_EQ(state().strategiesForSelectedCompany->size(), 1);

  // A retry's scan keeps the selection until the user selects again.
  cubit->retry();
  ASSERT_TRUE(spinUntil([&] { return scanner.calls.size() == 6 && !state().isSearchActive; }));
  EXPECT_EQ(state().selectedCompany->ticker, QStringLiteral("KO"));

  // The stored switch is read on the next start.
  make(1);
  runTask(cubit->initialize());
  EXPECT_TRUE(state().shouldShowOnlyBestTrades);
  // Initializing also starts a scan that the call above does not wait for, so the test waits for
  // its end here.
  ASSERT_TRUE(spinUntil([&] { return state().searchProgressMessage == u"Search complete"; }));
}

TEST_F(SearchResultsCubitTest, CopyKeepsFieldsButNotTheError) {
  SearchResultsState s;
  s.errorMessage = QStringLiteral("boom");
  s.currentTab = 2;
  SearchResultsChanges changes;
  changes.isGridView = false;
  const SearchResultsState next = s.copyWith(changes);
  EXPECT_FALSE(next.errorMessage.has_value());
  EXPECT_EQ(next.currentTab, 2);
  EXPECT_FALSE(next.isGridView);
  EXPECT_FALSE(s == next);
  // A copy with no changes equals its source only when the source has no error, because copying
  // clears it; that is why next is compared here and not s.
  EXPECT_TRUE(next == next.copyWith(SearchResultsChanges()));
}

}  // namespace
}  // namespace tarvolo::testing
