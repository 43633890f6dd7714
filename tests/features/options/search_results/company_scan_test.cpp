/*
 * Checks the scan of one company: it loads the option chain, runs the requested strategies one
 * after another and gathers their trades, with an error text if something failed. Most tests go
 * through scan(), which runs the search to its end and collects the progress texts. Some replace
 * the strategy runner to see its parameters or to force a failure or a stop. The price and the
 * candle failure are read while a scan runs, so tests set them beforehand.
 */
#include "support/backend_fixture.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "support/scan_fixtures.h"
#include "services/options/options_service.h"
#include "features/options/search_results/services/search_results_service.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// The company scan over a loopback backend that serves the chain; the
// company, its candles and its volatility come from the test.
class CompanyScanTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    CompanyScanSources sources = CompanyScanSources::defaults();
    // These lambdas are coroutines, and their captures stay in the lambda object, not in the
    // coroutine. The service that holds them must therefore live until a scan has finished.
    sources.company = [this](QString ticker) -> QCoro::Task<std::optional<Company>> {
      std::optional<Company> company;
      // "NONE" stands for a company that cannot be found: the source gives an empty optional and
      // does not throw.
      if (ticker != u"NONE") company = scanCompany(ticker, price, false);
      co_return company;
    };
    sources.candles = [this](QString ticker) -> QCoro::Task<std::vector<Candle>> {
      // Thrown inside a coroutine, so the exception surfaces where the service awaits the candles
      // and not where it calls the source.
      if (failCandles) throw ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("no candles"), 404);
      co_return *scanCompany(ticker, price).candles;
    };
    sources.volatility = [](QString ticker) -> QCoro::Task<std::optional<CompanyVolatilityData>> {
      std::optional<CompanyVolatilityData> data = scanVolatility(ticker);
      co_return data;
    };
    service = std::make_unique<SearchResultsService>(std::move(sources),
                                                     std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs));
    // A fixed search time keeps the results independent of the day the test runs.
    service->setSearchNowForTesting(scanNow());
  }
  void TearDown() override {
    // The service goes first, since its cache was built on the preferences and the API client that
    // the base fixture sets up.
    service.reset();
    BackendTest::TearDown();
  }

  void serveChain(const QString &ticker, double volatility) {
    server.on("GET", api(QStringLiteral("/options/chains/") + ticker),
              CannedResponse::envelope(scanChainDocument(ticker, price, volatility)));
  }

  // Without options the scan falls back to the search defaults; an empty map would not say the
  // same as no map. Progress is cleared first, so it describes only the latest scan.
  SearchResult scan(const QString &ticker, QStringList ids, std::optional<StrategyFilterOptionsMap> options = std::nullopt) {
    progress.clear();
    return runTask(service->searchTicker(scanCompany(ticker, price, false), [this](const QString &m) { progress.append(m); },
                                         std::move(ids), std::move(options)));
  }

  // Only the ids given get an entry, so a test can leave a strategy out to make the scan use its
  // defaults.
  static StrategyFilterOptionsMap wideOptions(std::initializer_list<const char *> ids) {
    StrategyFilterOptionsMap map;
    for (const char *id : ids) map.emplace(QString::fromLatin1(id), wideFilter(QString::fromLatin1(id)));
    return map;
  }

  double price = 100;
  bool failCandles = false;
  QStringList progress;
  std::unique_ptr<SearchResultsService> service;
};

TEST_F(CompanyScanTest, StrategiesRunInTheScansOrderWithTheirProgressTexts) {
  serveChain(QStringLiteral("DEMO"), 0.8);
  // The ids are passed with LONG_CALL first, yet Short Put is expected first: the order comes from
  // the service and not from the caller.
  const SearchResult result = scan(QStringLiteral("DEMO"), {QStringLiteral("LONG_CALL"), QStringLiteral("SHORT_PUT")},
                                   wideOptions({"LONG_CALL", "SHORT_PUT"}));
  EXPECT_FALSE(result.error.has_value());
  ASSERT_FALSE(result.trades.empty());
  const QStringList expected{QStringLiteral("Loading option chain..."), QStringLiteral("Analyzing strategies..."),
                             QStringLiteral("🔍 Short Put"), QStringLiteral("🔍 Long Call"),
                             QStringLiteral("Found %1 trades").arg(result.trades.size())};
  EXPECT_EQ(progress, expected);
  // SHORT_PUT's trades first, then LONG_CALL's; both found some.
  bool seenLongCall = false;
  int shortPuts = 0;
  for (const Trade &t : result.trades) {
    if (t.strategyType == u"LONG_CALL") seenLongCall = true;
    if (t.strategyType == u"SHORT_PUT") {
      EXPECT_FALSE(seenLongCall);
      ++shortPuts;
    }
  }
  EXPECT_GT(shortPuts, 0);
  EXPECT_TRUE(seenLongCall);
  // The chain request carries the session and asks for the greeks.
  const RecordedRequest request = server.requestsTo("GET", api(QStringLiteral("/options/chains/DEMO"))).at(0);
  EXPECT_EQ(request.queryValue(QStringLiteral("includeGreeks")), QStringLiteral("true"));
  EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer session-1"));
  // The trades carry the company with its candles.
  ASSERT_TRUE(result.trades.front().company->candles.has_value());
  EXPECT_EQ(result.trades.front().company->candles->size(), 30u);
}

TEST_F(CompanyScanTest, IdsOutsideTheScanAreIgnored) {
  serveChain(QStringLiteral("DEMO"), 0.3);
  // An id the scan does not handle is no error: the chain is still loaded and analysed, but no
  // strategy text appears and the scan finds 0 trades.
  const SearchResult result = scan(QStringLiteral("DEMO"), {QStringLiteral("COVERED_CALL")});
  EXPECT_TRUE(result.trades.empty());
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(progress, (QStringList{QStringLiteral("Loading option chain..."), QStringLiteral("Analyzing strategies..."),
                                   QStringLiteral("Found 0 trades")}));
}

// Answers that leave no chain to scan end in the same error result.
TEST_F(CompanyScanTest, ChainThatCannotBeLoadedEndsTheCompany) {
  struct Case {
    const char *name;
    QString ticker;
    std::optional<CannedResponse> answer;
  } cases[] = {
      {"data is a list", QStringLiteral("LIST"), CannedResponse::envelope(Json::array({1, 2}))},
      {"data is text", QStringLiteral("TEXT"), CannedResponse::envelope(Json("chain"))},
      {"not JSON", QStringLiteral("JUNK"), CannedResponse::text(200, "{\"success\": true, \"data\": {")},
      {"failure envelope", QStringLiteral("FAIL"), CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no chain"))},
      {"no company", QStringLiteral("NONE"), std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own ticker, so no answer can be mistaken for that of another case. The
    // unknown company gets none.
    if (c.answer) server.on("GET", api(QStringLiteral("/options/chains/") + c.ticker), *c.answer);
    const SearchResult result = scan(c.ticker, {QStringLiteral("SHORT_PUT")});
    EXPECT_TRUE(result.trades.empty());
    EXPECT_EQ(result.error, QStringLiteral("Failed to load option chain"));
    // Progress stops after the loading text, which shows that no strategy was started.
    EXPECT_EQ(progress, QStringList{QStringLiteral("Loading option chain...")});
  }
  EXPECT_TRUE(waits.empty());  // none of these is retried
}

TEST_F(CompanyScanTest, ServerErrorsAreRetriedBeforeTheChainIsRead) {
  server.onSequence("GET", api(QStringLiteral("/options/chains/DEMO")),
                    {CannedResponse::failure(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("busy")),
                     CannedResponse::envelope(scanChainDocument(QStringLiteral("DEMO"), price, 0.5))});
  const SearchResult result = scan(QStringLiteral("DEMO"), {QStringLiteral("LONG_CALL")}, wideOptions({"LONG_CALL"}));
  EXPECT_FALSE(result.error.has_value());
  EXPECT_FALSE(result.trades.empty());
  // One recorded wait of one second means one retry: the 503 is followed by a pause, then the
  // second answer delivers the chain.
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)}));
}

// Without candles the price comes from the quote; the search still finds trades.
TEST_F(CompanyScanTest, MissingCandlesOnlyDegradeTheSearch) {
  failCandles = true;
  serveChain(QStringLiteral("DEMO"), 0.5);
  const SearchResult result = scan(QStringLiteral("DEMO"), {QStringLiteral("LONG_CALL")}, wideOptions({"LONG_CALL"}));
  // The missing candles are only logged; they must not turn up as an error in the result.
  EXPECT_FALSE(result.error.has_value());
  ASSERT_FALSE(result.trades.empty());
  EXPECT_TRUE(logsContain(QStringLiteral("SearchResultsServiceV2: Failed to get candle data for DEMO: ")));
  EXPECT_EQ(result.trades.front().company->underlyingPrice(), price);
}

// The user's map is used where it has the strategy, the search defaults elsewhere.
TEST_F(CompanyScanTest, SavedOptionsOrTheSearchDefaults) {
  serveChain(QStringLiteral("DEMO"), 0.3);
  std::vector<std::pair<QString, StrategyFilterOption>> seen;
  // Replaces the real strategy search. It finds nothing and only notes which id ran with which
  // options, in the order of the calls.
  service->setStrategyRunnerForTesting([&seen](StrategySearchParams params) -> QCoro::Task<std::vector<Trade>> {
    seen.emplace_back(params.id, params.filterOptions);
    co_return std::vector<Trade>{};
  });
  StrategyFilterOptionsMap saved = wideOptions({"LONG_CALL"});
  scan(QStringLiteral("DEMO"), {QStringLiteral("LONG_CALL"), QStringLiteral("SHORT_PUT")}, saved);
  scan(QStringLiteral("DEMO"), {QStringLiteral("LONG_CALL")});
  // Two runs from the first scan and one from the second. The first scan has a saved entry for
  // LONG_CALL only, so SHORT_PUT, which runs first, takes the defaults.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, QStringLiteral("SHORT_PUT"));
  // The id and both timestamps are copied from the option that was seen, so the comparison depends
  // on the remaining fields alone.
  EXPECT_EQ(seen[0].second, StrategyFilterOption::searchDefaults(QStringLiteral("SHORT_PUT")).copyWith(seen[0].second.id, seen[0].second.createdAt, seen[0].second.updatedAt));
  EXPECT_EQ(seen[1].second, saved.at(QStringLiteral("LONG_CALL")));
  // The second scan got no map, so LONG_CALL is back on the defaults: options from an earlier scan
  // are not remembered.
  EXPECT_EQ(seen[2].second.maxSpread, StrategyFilterOption::searchDefaults(QStringLiteral("LONG_CALL")).maxSpread);
}

// One strategy failing keeps what the others found.
TEST_F(CompanyScanTest, FailingStrategyKeepsTheOthersTrades) {
  serveChain(QStringLiteral("DEMO"), 0.3);
  service->setStrategyRunnerForTesting([](StrategySearchParams params) -> QCoro::Task<std::vector<Trade>> {
    // The service has to catch this per strategy. It adds the id before the message, giving
    // "SHORT_CALL: generator broke".
    if (params.id == u"SHORT_CALL") throw std::runtime_error("generator broke");
    Trade t;
    t.ticker = QStringLiteral("DEMO");
    t.strategyType = params.id;
    co_return std::vector<Trade>{t};
  });
  // The failing strategy sits in the middle, so the LONG_PUT trade proves that the loop went on
  // after it.
  const SearchResult result =
      scan(QStringLiteral("DEMO"), {QStringLiteral("SHORT_PUT"), QStringLiteral("SHORT_CALL"), QStringLiteral("LONG_PUT")});
  ASSERT_EQ(result.trades.size(), 2u);
  EXPECT_EQ(result.trades[0].strategyType, QStringLiteral("SHORT_PUT"));
  EXPECT_EQ(result.trades[1].strategyType, QStringLiteral("LONG_PUT"));
  // Trades and an error can come together, so a caller must not take an error to mean an empty
  // result.
  ASSERT_TRUE(result.error.has_value());
  EXPECT_TRUE(result.error->contains(u"SHORT_CALL: generator broke"));
  EXPECT_EQ(progress.last(), QStringLiteral("Found 2 trades"));
  EXPECT_TRUE(logsContain(QStringLiteral("SearchResultsServiceV2: Failed to search SHORT_CALL for DEMO: generator broke")));
}

TEST_F(CompanyScanTest, RequestedStopEndsTheScanEarly) {
  serveChain(QStringLiteral("DEMO"), 0.3);
  std::stop_source stop;
  int runs = 0;
  service->setStrategyRunnerForTesting([&](StrategySearchParams) -> QCoro::Task<std::vector<Trade>> {
    ++runs;
    // The stop comes from inside the first strategy, which still finishes and returns a trade. The
    // service then notices the request and does not start LONG_PUT.
    stop.request_stop();
    co_return std::vector<Trade>{Trade{}};
  });
  // Calls searchTicker directly because scan() takes no stop token. The progress callback is empty
  // here, so the service must cope without one.
  const SearchResult result = runTask(service->searchTicker(scanCompany(QStringLiteral("DEMO"), price, false), {},
                                                            {QStringLiteral("SHORT_PUT"), QStringLiteral("LONG_PUT")},
                                                            std::nullopt, stop.get_token()));
  EXPECT_EQ(runs, 1);
  // A stopped scan discards the trade it already had and reports an error, unlike a scan in which
  // one strategy failed.
  EXPECT_TRUE(result.trades.empty());
  EXPECT_TRUE(result.error.has_value());
}

}  // namespace
}  // namespace tarvolo::testing
