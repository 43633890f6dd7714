/*
 * Checks the option scan against a demo backend whose chains, tickers and volatility all come from
 * one seed. The fixture starts that backend, points the app at it and stores a session token it
 * issued, so the services under test make their ordinary calls. Expected values are worked out
 * here from the same seed and compared with what the services return. The tests cover the spread
 * of volatility between chains, a scan over twelve tickers, and the saved strategy filters as two
 * services read them before and after a save.
 */
#include "support/backend_fixture.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "generators/market_generators.h"
#include "support/scan_fixtures.h"
#include "services/options/options_service.h"
#include "features/options/search_results/services/search_results_service.h"
#include "services/trading/trading_service.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tarvolo::testing {
namespace {

// The scan against the demo backend: its chains, volatility percentiles and
// saved strategy filters, over loopback HTTP.
class DemoBackendScanTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // The server comes before the token because it issues the token. Teardown goes the other way
    // round: the server is dropped first, then the base fixture.
    demoServer = std::make_unique<DemoBackendFixture>();
    demoServer->useForApp();
    storeSessionToken((*demoServer)->issueToken(QStringLiteral("scan-user")));
  }
  void TearDown() override {
    demoServer.reset();
    BackendTest::TearDown();
  }

  SearchResultsService scanService() {
    CompanyScanSources sources = CompanyScanSources::defaults();
    // The seed is copied into the lambda, since the lambda moves into the returned service and
    // runs long after this function has ended.
    const auto seed = static_cast<std::uint32_t>((*demoServer)->seed());
    // The demo's company of the ticker, priced as its chain is.
    sources.company = [seed](QString ticker) -> QCoro::Task<std::optional<Company>> {
      std::optional<Company> company = demo::MarketGenerator(seed).companyFor(ticker);
      // Candles are removed from the answer, so the scan cannot lean on the ones generated here.
      company->candles.reset();
      company->updatedAt = DateTime::now();  // as the backend stamps what it sends
      co_return company;
    };
    return SearchResultsService(std::move(sources), std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs));
  }

  std::unique_ptr<DemoBackendFixture> demoServer;
};

TEST_F(DemoBackendScanTest, ChainsSpreadTheirVolatilityAcrossCompanies) {
  // The two start values are the far ends of the range, so the first ticker replaces both as long
  // as its level lies between 0 and 1.
  double lowest = 1;
  double highest = 0;
  for (int i = 0; i < 40; ++i) {
    const double level = demo::chainVolatilityLevel(demo::MarketGenerator::tickerFor(i), (*demoServer)->seed());
    lowest = std::min(lowest, level);
    highest = std::max(highest, level);
  }
  // The outer bounds 0.15 and 0.90 limit the range, the inner ones demand a real spread: forty
  // chains all at 0.5 would stay within the limits and still fail the checks against 0.3 and 0.75.
  EXPECT_GE(lowest, 0.15);
  EXPECT_LT(lowest, 0.3);
  EXPECT_LE(highest, 0.90);
  EXPECT_GT(highest, 0.75);

  // The chain served for a ticker carries that level at the money.
  const QString ticker = demo::MarketGenerator::tickerFor(3);
  const OptionChain chain = runTask(OptionsService().loadOptionChain(ticker));
  const double level = demo::chainVolatilityLevel(ticker, (*demoServer)->seed());
  // Looks for the call whose strike is closest to the price, in the last expiration. On a tie the
  // first one met stays, because the comparison is strict. With no calls the result stays 0, which
  // fails the check below.
  double nearest = 0;
  double distance = 1e9;
  const double price = *demo::MarketGenerator(static_cast<std::uint32_t>((*demoServer)->seed())).companyFor(ticker).currentPrice;
  for (const Option &o : chain.optionsFor(chain.expirations().back(), u"call")) {
    if (std::fabs(o.strike - price) < distance) {
      distance = std::fabs(o.strike - price);
      nearest = o.iv;
    }
  }
  // The tolerance is relative: a level of 0.40 accepts 0.30 to 0.50.
  EXPECT_NEAR(nearest, level, level * 0.25);
}

// A watchlist of demo companies finds trades for every family on some of
// them with the scan's own defaults, calm chains finding no premium sale.
TEST_F(DemoBackendScanTest, WatchlistScanFindsEveryFamily) {
  SearchResultsService service = scanService();
  QStringList all;
  for (const auto &step : SearchResultsService::scanSteps()) all.append(step.id.toString());
  std::map<QString, std::set<QString>> tickersByStrategy;
  for (int i = 0; i < 12; ++i) {
    const QString ticker = demo::MarketGenerator::tickerFor(i);
    const SearchResult result =
        runTask(service.searchTicker(Company::create(ticker, ticker, ticker), {}, all, std::nullopt));
    EXPECT_FALSE(result.error.has_value()) << ticker.toStdString() << ": " << result.error.value_or(QString()).toStdString();
    // A set counts a ticker once per strategy however many trades it gives. Trades without a
    // strategy type gather under the empty key, which no family names.
    for (const Trade &t : result.trades) tickersByStrategy[t.strategyType.value_or(QString())].insert(ticker);
  }
  const std::vector<std::vector<const char *>> families = {
      {"SHORT_PUT", "SHORT_CALL"},
      {"CREDIT_PUT_SPREAD", "CREDIT_CALL_SPREAD"},
      {"DEBIT_PUT_SPREAD", "DEBIT_CALL_SPREAD"},
      {"LONG_CALL", "LONG_PUT"},
      {"SHORT_IRON_CONDOR", "LONG_IRON_CONDOR", "SHORT_BUTTERFLY", "LONG_BUTTERFLY"},
      {"SHORT_STRANGLE", "LONG_STRANGLE", "SHORT_STRADDLE", "LONG_STRADDLE"},
  };
  QStringList report;
  for (const auto &[id, tickers] : tickersByStrategy) report.append(id + QLatin1Char('=') + QString::number(tickers.size()));
  for (const auto &family : families) {
    bool found = false;
    // One member with trades is enough for its family. The lookup uses count because operator[]
    // would insert the missing id.
    for (const char *id : family) found = found || tickersByStrategy.count(QString::fromLatin1(id));
    EXPECT_TRUE(found) << family.front() << " family found nothing; " << report.join(u' ').toStdString();
  }
}

// The saved filters read as both records: the enabled strategies and their
// thresholds; a save is seen by the next load.
TEST_F(DemoBackendScanTest, SavedStrategyFiltersReadAsBothRecords) {
  TradingService trading;
  const std::vector<StrategyFilter> filters = runTask(trading.getStrategyFilters());
  EXPECT_EQ(filters.size(), Strategy::all().size());
  for (const StrategyFilter &f : filters) EXPECT_TRUE(f.enabled);

  StrategyFilterOptionsCache strategies(ApiClient::instance(), *prefs);
  const StrategyFilterOptionsMap options = runTask(strategies.getAllFilterOptions());
  // Stops the test here when the entry is missing, since at() below would throw.
  ASSERT_EQ(options.count(QStringLiteral("SHORT_PUT")), 1u);
  EXPECT_EQ(options.at(QStringLiteral("SHORT_PUT")).minNetCredit,
            StrategyFilterOption::searchDefaults(QStringLiteral("SHORT_PUT")).minNetCredit);

  // The change starts from a copy of the loaded record, so the fields not touched here go back as
  // they came.
  StrategyFilterOption changed = options.at(QStringLiteral("SHORT_PUT"));
  changed.minNetCredit = 77;
  changed.isActive = false;
  EXPECT_EQ(runTask(strategies.updateFilterOptions(QStringLiteral("SHORT_PUT"), changed.toStrategyFilterJson())).minNetCredit, 77);
  EXPECT_EQ(runTask(strategies.getAllFilterOptions()).at(QStringLiteral("SHORT_PUT")).minNetCredit, 77);
  // The inactive flag saved through the options comes back as enabled being false in the other
  // record, for SHORT_PUT alone; every other strategy must still be on.
  for (const StrategyFilter &f : runTask(trading.getStrategyFilters())) EXPECT_EQ(f.enabled, f.strategyType != u"SHORT_PUT");
}

}  // namespace
}  // namespace tarvolo::testing
