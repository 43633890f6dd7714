/*
 * Runs CompanyDetailsCubit against the demo backend and checks its states, the error lines it logs
 * and the usage events it tracks. initialize() first emits the company it was handed, then takes
 * in the quote and the extended record; other loads may still be under way when it returns, so
 * tests spin the event loop until loadsDone(). Failures and delays are scripted on the backend
 * before the call that should meet them. The later tests cover overlapping loads, closing or
 * destroying the cubit in mid-load, and turning a quote into a company's price.
 */
#include "company_details_fixture.h"

#include "features/company/company_details/blocs/company_details_cubit.h"
#include "services/user/user_service.h"
#include "support/async_test.h"

#include "services/company/ticker_request_cache.h"
#include <gtest/gtest.h>

#include <QObject>

#include <vector>

namespace tarvolo::testing {
namespace {

// Id, ticker and name are all the ticker, so a different name later on shows that the extended
// record arrived.
Company tickerOnly(const QString &ticker) {
  const DateTime now = DateTime::now();
  return Company::create(ticker, ticker, ticker, now, now);
}

// Every state a holder emits, in order.
struct StateLog {
  explicit StateLog(CompanyDetailsCubit &cubit) : cubit_(cubit) {
    // The cubit is also the connection's context, so the connection ends with it. The lambda holds
    // this log's address, so a StateLog must not be moved or copied while the cubit can emit.
    QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [this] { states.push_back(cubit_.state()); });
  }
  CompanyDetailsCubit &cubit_;
  std::vector<CompanyDetailsState> states;
};

// A loading flag might be false before its load has begun, so candles, cash flow statements and
// market candles must have arrived too. Competitors are judged by their flag alone, since the
// tests accept an empty list of them.
bool loadsDone(const CompanyDetailsState &s) {
  return !s.candles.empty() && !s.historicalData.cashFlowStatements.empty() && !s.isLoadingHistoricalData &&
         !s.isLoadingCandles && !s.isLoadingCompetitors && !s.marketCandles.empty();
}

using CompanyDetailsCubitTest = CompanyDetailsTest;

TEST_F(CompanyDetailsCubitTest, OpensWithTheTickerThenFillsEverythingFromTheBackend) {
  // Read before the cubit runs, so the expected star comes from the account's own watchlist and
  // not from a fixed value.
  const User profile = runTask(UserService::instance().getProfile());
  CompanyDetailsCubit cubit;
  StateLog log(cubit);
  runTask(cubit.initialize(tickerOnly(QStringLiteral("AAPL"))));
  // The first state already holds the company, named by its ticker.
  ASSERT_FALSE(log.states.empty());
  ASSERT_TRUE(log.states.front().company.has_value());
  EXPECT_EQ(log.states.front().company->name, QStringLiteral("AAPL"));
  // The extended record replaced it, with the quote's price merged in.
  ASSERT_TRUE(cubit.state().company.has_value());
  EXPECT_EQ(cubit.state().company->name, QStringLiteral("Apple Inc."));
  EXPECT_TRUE(cubit.state().company->description.has_value());
  EXPECT_TRUE(cubit.state().company->currentPrice.has_value());
  EXPECT_FALSE(cubit.state().underlyingPrice.isEmpty());
  EXPECT_EQ(cubit.state().isFavorite, profile.watchlist.contains(QStringLiteral("AAPL")));

  // initialize() has returned, but loads it started may still be running; up to 20 s are allowed
  // for them.
  ASSERT_TRUE(spinUntil([&] { return loadsDone(cubit.state()); }, 20000));
  const CompanyDetailsState &s = cubit.state();
  EXPECT_FALSE(s.historicalData.keyMetrics.empty());
  EXPECT_FALSE(s.historicalData.balanceSheets.empty());
  EXPECT_FALSE(s.earningsReports.empty());
  EXPECT_LE(s.industryCompetitors.size(), 5u);
  EXPECT_TRUE(s.sectorCompetitors.empty());
  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join(QLatin1Char('\n')).toStdString();

  const auto opens = eventsNamed(QStringLiteral("Screen Open"));
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].properties["screen"], "Company Details");
  EXPECT_EQ(opens[0].properties["ticker"], "AAPL");
  EXPECT_EQ(opens[0].properties["matomoAction"], "AAPL");
}

// Each historical list that fails becomes an empty list with its own error
// line, and the others still arrive.
TEST_F(CompanyDetailsCubitTest, AFailingHistoricalListIsEmptyWhileTheOthersArrive) {
  struct Case {
    const char *path;
    const char *line;
  };
  const Case cases[] = {
      {"/financial/MSFT/balance-sheet", "Error loading balance sheets: "},
      {"/financial/MSFT/key-metrics", "Error loading financial metrics: "},
      {"/market/MSFT/earnings", "Error loading earnings schedule: "},
  };
  // Scripts, remembered answers and error lines are dropped before each case. A script left from
  // the balance-sheet case would fail that list again in the key-metrics case, giving two error
  // lines instead of one.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    (*demo)->clearScripts();
    forgetTickerAnswers();  // the page keeps the last case's answers for a minute
    errorLines.clear();
    failPath(QString::fromLatin1(c.path));
    CompanyDetailsCubit cubit;
    // loadHistoricalData() is called by itself, so the single error line counted below cannot come
    // from the cubit's other loads.
    runTask(cubit.loadHistoricalData(QStringLiteral("MSFT")));
    const CompanyDetailsState &s = cubit.state();
    EXPECT_FALSE(s.isLoadingHistoricalData);
    EXPECT_TRUE(logged(QString::fromLatin1(c.line))) << errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(errorLines.size(), 1) << errorLines.join(QLatin1Char('\n')).toStdString();
    const QString path = QString::fromLatin1(c.path);
    // Each of these lines compares two booleans: for the key-metrics path the right sides are
    // false, true, false, so that list must be empty and the other two filled.
    EXPECT_EQ(s.historicalData.balanceSheets.empty(), path.endsWith(QLatin1String("balance-sheet")));
    EXPECT_EQ(s.historicalData.keyMetrics.empty(), path.endsWith(QLatin1String("key-metrics")));
    EXPECT_EQ(s.earningsReports.empty(), path.endsWith(QLatin1String("earnings")));
    EXPECT_FALSE(s.historicalData.cashFlowStatements.empty());
  }
}

TEST_F(CompanyDetailsCubitTest, AFailedProfileReadLeavesTheStarOffAndTheOtherLoadsGoOn) {
  failPath(QStringLiteral("/users/profile"));
  CompanyDetailsCubit cubit;
  runTask(cubit.initialize(tickerOnly(QStringLiteral("NVDA"))));
  EXPECT_FALSE(cubit.state().isFavorite);
  EXPECT_TRUE(logged(QStringLiteral("Error loading profile: ")));
  EXPECT_FALSE(reports->messages.isEmpty());
  ASSERT_TRUE(cubit.state().company.has_value());
  EXPECT_TRUE(cubit.state().company->description.has_value());
  ASSERT_TRUE(spinUntil([&] { return loadsDone(cubit.state()); }, 20000));
}

TEST_F(CompanyDetailsCubitTest, AFailedExtendedRecordKeepsTheQuotedCompanyAndStillLoads) {
  // The script fails the extended record's address alone; the quote is asked elsewhere and still
  // gives a price.
  failPath(QStringLiteral("/companies/AMZN"));
  CompanyDetailsCubit cubit;
  runTask(cubit.initialize(tickerOnly(QStringLiteral("AMZN"))));
  ASSERT_TRUE(cubit.state().company.has_value());
  EXPECT_EQ(cubit.state().company->name, QStringLiteral("AMZN"));
  EXPECT_TRUE(cubit.state().company->currentPrice.has_value());  // from the quote
  EXPECT_TRUE(logged(QStringLiteral("Error loading extended company data: ")));
  ASSERT_TRUE(spinUntil([&] { return loadsDone(cubit.state()); }, 20000));
}

TEST_F(CompanyDetailsCubitTest, TheFavouriteToggleChangesTheWatchlistAndTracksIt) {
  CompanyDetailsCubit cubit;
  runTask(cubit.initialize(tickerOnly(QStringLiteral("AAPL"))));
  const bool before = cubit.state().isFavorite;
  const QString name = cubit.state().company->name;
  // Two rounds bring the flag back to where it began, so both adding and removing run whichever
  // state the account starts in.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const bool adding = !cubit.state().isFavorite;
    events.clear();
    runTask(cubit.toggleFavorite());
    EXPECT_EQ(cubit.state().isFavorite, adding);
    const auto tracked = eventsNamed(adding ? QStringLiteral("Company Added to Favorites") : QStringLiteral("Company Removed from Favorites"));
    ASSERT_EQ(tracked.size(), 1u);
    // The whole property object is compared, so an extra property would fail as well as a missing
    // one.
    EXPECT_EQ(tracked[0].properties, (Json{{"ticker", "AAPL"}, {"company_name", name.toStdString()}, {"platform", "osx"}}));
    const User profile = runTask(UserService::instance().getProfile());
    EXPECT_EQ(profile.watchlist.contains(QStringLiteral("AAPL")), adding);
  }
  EXPECT_EQ(cubit.state().isFavorite, before);
}

TEST_F(CompanyDetailsCubitTest, AFailedToggleKeepsTheFlagAndTracksNothing) {
  CompanyDetailsCubit cubit;
  runTask(cubit.initialize(tickerOnly(QStringLiteral("AAPL"))));
  const bool before = cubit.state().isFavorite;
  // Removing addresses the ticker's own entry and adding the list itself, so the starting flag
  // decides which request has to fail.
  failPath(before ? QStringLiteral("/users/me/watchlist/AAPL") : QStringLiteral("/users/me/watchlist"));
  events.clear();
  runTask(cubit.toggleFavorite());
  EXPECT_EQ(cubit.state().isFavorite, before);
  EXPECT_TRUE(logged(QStringLiteral("Error toggling favorite: ")));
  EXPECT_TRUE(eventsNamed(QStringLiteral("Company Added to Favorites")).empty());
  EXPECT_TRUE(eventsNamed(QStringLiteral("Company Removed from Favorites")).empty());
}

TEST_F(CompanyDetailsCubitTest, EventsSwitchTheTabAndFlipTheDescription) {
  CompanyDetailsCubit cubit;
  StateLog log(cubit);
  cubit.handleEvent(SwitchTabEvent{4});
  EXPECT_EQ(cubit.state().currentTab, 4);
  const std::size_t emitted = log.states.size();
  cubit.handleEvent(SwitchTabEvent{4});  // the same tab: an equal state, dropped
  EXPECT_EQ(log.states.size(), emitted);
  cubit.handleEvent(ToggleDescriptionEvent{});
  EXPECT_TRUE(cubit.state().showFullDescription);
  cubit.handleEvent(ToggleDescriptionEvent{});
  EXPECT_FALSE(cubit.state().showFullDescription);
  // Without a company the favourite toggle does nothing.
  cubit.handleEvent(ToggleFavoriteEvent{});
  // The condition is never true, so this just lets 200 ms go by, time for a wrongly sent request
  // to reach the backend.
  pollUntil([] { return false; }, 200);
  EXPECT_FALSE(cubit.state().isFavorite);
  EXPECT_TRUE((*demo)->requestsTo(QStringLiteral("/api/v2/users/me/watchlist")).empty());
}

TEST_F(CompanyDetailsCubitTest, CopyWithKeepsWhatItIsNotGiven) {
  CompanyDetailsState state;
  EXPECT_EQ(state.copyWith({}), state);
  // Fields left out of the argument keep their values: company and tab are set here and must
  // survive the copy that sets isFavorite alone.
  state = state.copyWith({.company = tickerOnly(QStringLiteral("X")), .currentTab = 3});
  const CompanyDetailsState copy = state.copyWith({.isFavorite = true});
  ASSERT_TRUE(copy.company.has_value());
  EXPECT_EQ(copy.company->ticker, QStringLiteral("X"));
  EXPECT_EQ(copy.currentTab, 3);
  EXPECT_TRUE(copy.isFavorite);
  // An absent company cannot be written back.
  EXPECT_TRUE(copy.copyWith({.company = std::nullopt}).company.has_value());
}

// A newer load of the same kind makes the older answer be dropped, whatever
// order they answer in.
TEST_F(CompanyDetailsCubitTest, AStaleCandleAnswerIsDropped) {
  holdPath(QStringLiteral("/market/AAPL/candles"), 1500);
  CompanyDetailsCubit cubit;
  // Both loads are started before either is waited for. AAPL is held for 1.5 s and MSFT is not, so
  // the newer answer arrives first and the older one comes in after it.
  auto older = cubit.loadCandles(QStringLiteral("AAPL"));
  auto newer = cubit.loadCandles(QStringLiteral("MSFT"));
  runTask(std::move(newer));
  ASSERT_FALSE(cubit.state().candles.empty());
  EXPECT_EQ(cubit.state().candles.front().ticker, QStringLiteral("MSFT"));
  // Waiting for the older load lets its late answer arrive; without this the test would end before
  // the case it is about.
  runTask(std::move(older));
  EXPECT_EQ(cubit.state().candles.front().ticker, QStringLiteral("MSFT"));
  EXPECT_FALSE(cubit.state().isLoadingCandles);
}

TEST_F(CompanyDetailsCubitTest, AClosedHolderEmitsNothingMore) {
  holdPath(QStringLiteral("/companies/AAPL"), 800);
  auto cubit = std::make_unique<CompanyDetailsCubit>();
  StateLog log(*cubit);
  auto running = cubit->initialize(tickerOnly(QStringLiteral("AAPL")));
  // Closing must come while the request is under way: by now the backend has received it and holds
  // its answer for 800 ms.
  ASSERT_TRUE(spinUntil([&] { return !(*demo)->requestsTo(QStringLiteral("/api/v2/companies/AAPL")).empty(); }, 10000));
  runTask(cubit->close());
  // Counted after close(), so whatever closing itself emits is not mistaken for a late state.
  const std::size_t emitted = log.states.size();
  runTask(std::move(running));
  EXPECT_EQ(log.states.size(), emitted);
  EXPECT_EQ(cubit->state().company->name, QStringLiteral("AAPL"));
  // Destroyed while a load is in flight: the late answer touches nothing.
  auto other = std::make_unique<CompanyDetailsCubit>();
  // The task is a separate object and outlives the cubit; running it to its end lets the answer
  // come back after the destruction.
  auto late = other->loadHistoricalData(QStringLiteral("AAPL"));
  other.reset();
  runTask(std::move(late));
}

TEST_F(CompanyDetailsCubitTest, AQuoteBecomesTheCompanysPrice) {
  Company base = tickerOnly(QStringLiteral("T"));
  base.description = QStringLiteral("kept");
  base.isSP500 = true;
  base.beta = 1.3;
  const DateTime now = DateTime::now();
  // The quote's one price fills both currentPrice and currentMid, and the time is passed in so
  // that lastUpdated can be compared exactly.
  const Company quoted = CompanyDetailsCubit::companyFromQuote(base, MarketQuote{12.5, -1.25, 900}, now);
  EXPECT_EQ(quoted.currentPrice, 12.5);
  EXPECT_EQ(quoted.currentMid, 12.5);
  EXPECT_EQ(quoted.changePercent, -1.25);
  EXPECT_EQ(quoted.volume, 900.0);
  EXPECT_EQ(quoted.lastUpdated, now);
  EXPECT_EQ(quoted.description, base.description);
  EXPECT_TRUE(quoted.isSP500);
  EXPECT_FALSE(quoted.beta.has_value());  // restored by the extended record's merge
  // A quote without a price leaves the price empty, not 0, and priceText() turns that into an
  // empty text.
  const Company priceless = CompanyDetailsCubit::companyFromQuote(base, MarketQuote{std::nullopt, std::nullopt, 1}, now);
  EXPECT_FALSE(priceless.currentPrice.has_value());
  EXPECT_TRUE(CompanyDetailsCubit::priceText(priceless.currentMid).isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
