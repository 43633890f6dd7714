/*
 * Checks how the company list is filtered, loaded, searched and saved. Two plain tests call static
 * functions of CompaniesListService on hand-made lists; the others drive CompaniesListCubit or
 * CompaniesCacheCubit against the fixture's backend, steered through members such as stored, rows
 * and failList. Search and saving build on a loaded state, so load comes first, and the results
 * are then read from the state, the recorded calls and the usage events. Search waits for a timer,
 * so its outcome is awaited with spinUntil.
 */
#include "companies_list_fixture.h"

#include "features/company/companies_list/services/companies_list_service.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

Company named(const QString &ticker, const QString &name) { return Company::create(ticker, ticker, name); }

QStringList tickersIn(const CompanyList &list) {
  QStringList out;
  for (const Company &c : list) out.append(c.ticker);
  return out;
}

// Within a rank the input order stays. For "aa", AA is the exact ticker, AAPL starts with it, RNT
// and BAAX follow by their names Aaron and Aardvark, and BAA merely contains it. Case is ignored
// and outer spaces are trimmed, so a query of spaces keeps all eight in input order.
TEST(CompaniesListFilter, RanksExactTickerThenPrefixesThenContains) {
  // BAAX's ticker contains the query but its name starts with it: it ranks
  // by its name. The last two names are not ASCII.
  const CompanyList companies = {named("AAPL", "Apple"),       named("BAA", "Baa Corp"),
                                 named("AA", "Alcoa"),         named("RNT", "Aaron Rents"),
                                 named("XYZ", "Nothing"),      named("BAAX", "Aardvark"),
                                 named("OEL", "\u00D6lkonzern"), named("SGE", "Soci\u00E9t\u00E9 G\u00E9n\u00E9rale")};
  struct Case {
    const char *query;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"aa", {"AA", "AAPL", "RNT", "BAAX", "BAA"}},
      {"  AA ", {"AA", "AAPL", "RNT", "BAAX", "BAA"}},
      {"rents", {"RNT"}},
      {"qqq", {}},
      {"\u00F6l", {"OEL"}},           // a query that is not ASCII, lowered
      {"\u00D6LKON", {"OEL"}},        // in capitals
      {"soc", {"SGE"}},               // an ASCII query, a name that is not
      {"G\u00C9N\u00C9", {"SGE"}},    // inside the name, in capitals
      {"   ", {"AAPL", "BAA", "AA", "RNT", "XYZ", "BAAX", "OEL", "SGE"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(tickersIn(CompaniesListService::filterCompanies(companies, QString::fromUtf8(c.query))), c.expected);
  }
}

TEST(CompaniesListSets, PopularInFixedOrderAndRecentWithinThirtyDaysNewestFirst) {
  const DateTime now = DateTime::utc(2025, 6, 1);
  CompanyList companies;
  for (const char *t : {"NKE", "XYZ", "MSFT", "AAPL"}) companies.append(named(QString::fromLatin1(t), QStringLiteral("x")));
  // The order comes from the service, not from the input, where AAPL is last. XYZ is not among its
  // popular tickers and drops out.
  EXPECT_EQ(tickersIn(CompaniesListService::getPopularCompanies(companies)), (QStringList{"AAPL", "MSFT", "NKE"}));

  auto created = [&](const char *t, std::int64_t secondsAgo) {
    Company c = named(QString::fromLatin1(t), QStringLiteral("x"));
    c.createdAt = now.addSeconds(-secondsAgo);
    return c;
  };
  // The limit itself is outside: EXACT, at kRecentSeconds, is left out, while JUST, one second
  // younger, stays. The ages of 1 day, 10 days and just under the limit give the order ONE, TEN,
  // JUST.
  const CompanyList recent = {created("EXACT", CompaniesListService::kRecentSeconds), created("OLD", 40 * 86400),
                              created("TEN", 10 * 86400), created("ONE", 86400), created("JUST", CompaniesListService::kRecentSeconds - 1)};
  EXPECT_EQ(tickersIn(CompaniesListService::getRecentlyAddedCompanies(recent, now)), (QStringList{"ONE", "TEN", "JUST"}));
}

TEST_F(CompaniesListTest, LoadReadsCompaniesAndWatchlistAndFillsTheCache) {
  stored = {QStringLiteral("MSFT")};
  CompaniesCacheCubit cache;
  CompaniesListCubit cubit(&cache);
  // With nullopt for the list, the cubit fetches it. No preload runs here, so the three companies
  // found in the cache below come from this load.
  runTask(cubit.load(std::nullopt, {.isCorrelationMode = true}));
  const CompaniesListLoadedV2 &loaded = loadedOf(cubit);
  EXPECT_EQ(tickersIn(loaded.allCompanies), (QStringList{"AAPL", "MSFT", "TSLA"}));
  EXPECT_EQ(loaded.userWatchlistTickers, QStringList{QStringLiteral("MSFT")});
  EXPECT_EQ(tickersIn(loaded.popularCompanies), (QStringList{"AAPL", "MSFT", "TSLA"}));
  EXPECT_TRUE(loaded.isCorrelationMode);
  ASSERT_TRUE(std::holds_alternative<CompaniesCacheLoaded>(cache.state()));
  EXPECT_EQ(std::get<CompaniesCacheLoaded>(cache.state()).companies.size(), 3);
  const auto opens = eventsNamed(QStringLiteral("Screen Open"));
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].properties["mode"], "correlation");
  EXPECT_EQ(opens[0].properties["screen"], "Companies List");
}

TEST_F(CompaniesListTest, LoadFailureEndsInTheErrorStateAndRefreshLoadsAgainInTheSameModes) {
  failList = true;  // the company service gives an empty list then
  failProfile = true;
  CompaniesListCubit cubit(nullptr);
  runTask(cubit.load(std::nullopt, {.isSeasonalityMode = true}));
  ASSERT_TRUE(std::holds_alternative<CompaniesListErrorV2>(cubit.state()));
  EXPECT_EQ(std::get<CompaniesListErrorV2>(cubit.state()).message, QStringLiteral("Failed to load companies. Please try again."));

  failList = false;
  failProfile = false;
  // refresh takes no modes, so the ones given to load must outlive the error state.
  runTask(cubit.refresh());
  EXPECT_TRUE(loadedOf(cubit).isSeasonalityMode);  // still the seasonality picker
}

TEST_F(CompaniesListTest, SearchIsDebouncedAndTrackedOncePerQuery) {
  CompaniesListCubit cubit(nullptr);
  // A ready list is passed in. The signal is connected after this, so emitted counts the changes
  // made by searching alone.
  runTask(cubit.load(CompanyList{named("AAPL", "Apple"), named("AA", "Alcoa"), named("MSFT", "Microsoft")}));
  int emitted = 0;
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] { ++emitted; });
  QElapsedTimer clock;
  clock.start();
  cubit.search(QStringLiteral("a"));
  cubit.search(QStringLiteral("aa"));
  ASSERT_LT(clock.elapsed(), 300);  // both keystrokes within the debounce
  ASSERT_TRUE(spinUntil([&] { return loadedOf(cubit).searchQuery == QLatin1String("aa"); }));
  EXPECT_EQ(emitted, 1);
  EXPECT_EQ(tickersIn(loadedOf(cubit).filteredCompanies), (QStringList{"AA", "AAPL"}));
  auto searches = eventsNamed(QStringLiteral("Company Search"));
  // The query "a" was replaced before its delay ran out, so it left no event.
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].properties["query"], "aa");
  EXPECT_EQ(searches[0].properties["query_length"], 2);

  // Spaces: the full list and no event; the same query again is tracked again.
  cubit.search(QStringLiteral("   "));
  ASSERT_TRUE(spinUntil([&] { return loadedOf(cubit).searchQuery == QLatin1String("   "); }));
  // The state keeps the query as typed, spaces included; the trimming happens in the filter.
  EXPECT_EQ(loadedOf(cubit).filteredCompanies.size(), 3);
  cubit.search(QStringLiteral("AA"));
  ASSERT_TRUE(spinUntil([&] { return loadedOf(cubit).searchQuery == QLatin1String("AA"); }));
  EXPECT_EQ(eventsNamed(QStringLiteral("Company Search")).size(), 2u);
}

TEST_F(CompaniesListTest, SavingSendsAdditionsBeforeRemovalsAndNothingWhenUnchanged) {
  stored = {QStringLiteral("MSFT"), QStringLiteral("TSLA")};
  CompaniesListCubit cubit(nullptr);
  runTask(cubit.load());
  // A save sends the difference between the wanted list and the loaded one. Here there is none, so
  // neither a request nor an event goes out.
  runTask(cubit.saveWatchlist({QStringLiteral("MSFT"), QStringLiteral("TSLA")}));
  EXPECT_TRUE(watchlistCalls().isEmpty());
  EXPECT_TRUE(eventsNamed(QStringLiteral("Watchlist Bulk Update")).empty());

  // Against MSFT, TSLA the new list adds AAPL and drops MSFT; TSLA is in both and causes no
  // request. The state then takes the list in the order given.
  runTask(cubit.saveWatchlist({QStringLiteral("TSLA"), QStringLiteral("AAPL")}));
  EXPECT_EQ(watchlistCalls(), (QStringList{"POST AAPL", "DELETE MSFT"}));
  EXPECT_EQ(loadedOf(cubit).userWatchlistTickers, (QStringList{"TSLA", "AAPL"}));
  EXPECT_FALSE(loadedOf(cubit).isSavingWatchlist);
  const auto bulk = eventsNamed(QStringLiteral("Watchlist Bulk Update"));
  ASSERT_EQ(bulk.size(), 1u);
  EXPECT_EQ(bulk[0].properties["additions"], 1);
  EXPECT_EQ(bulk[0].properties["removals"], 1);
  EXPECT_EQ(bulk[0].properties["total_changes"], 2);
}

TEST_F(CompaniesListTest, FailedSaveShowsTheBackendsWatchlistAndReportsTheError) {
  stored = {QStringLiteral("MSFT")};
  failAdd = {QStringLiteral("TSLA")};
  CompaniesListCubit cubit(nullptr);
  runTask(cubit.load());
  QSignalSpy failed(&cubit, &CompaniesListCubit::watchlistSaveFailed);
  // AAPL goes in, TSLA is refused, the MSFT removal never runs.
  runTask(cubit.saveWatchlist({QStringLiteral("AAPL"), QStringLiteral("TSLA")}));
  // Additions run first and the save stops at the first refusal, so a refused addition can leave
  // extra companies but removes none.
  EXPECT_EQ(watchlistCalls(), (QStringList{"POST AAPL", "POST TSLA"}));
  // Neither the old list nor the wanted one: AAPL was accepted and MSFT is still there, so
  // restoring the old state or keeping the wanted one would both be wrong.
  EXPECT_EQ(loadedOf(cubit).userWatchlistTickers, (QStringList{"MSFT", "AAPL"}));
  EXPECT_FALSE(loadedOf(cubit).isSavingWatchlist);
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(failed.at(0).at(0).toString(), CompaniesListCubit::kWatchlistSaveError);
  EXPECT_TRUE(eventsNamed(QStringLiteral("Watchlist Bulk Update")).empty());
}

TEST_F(CompaniesListTest, AddingACompanyRestoresTheStateWhenRefusedAndClearsTheQueryWhenAccepted) {
  CompaniesListCubit cubit(nullptr);
  runTask(cubit.load());
  cubit.search(QStringLiteral("zzz"));
  ASSERT_TRUE(spinUntil([&] { return loadedOf(cubit).searchQuery == QLatin1String("zzz"); }));
  // A copy, because the cubit replaces its state during the add.
  const CompaniesListState before = cubit.state();

  bool sawAdding = false;
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] {
    // The adding state is gone when addCompany returns, so it is caught from the signal. The
    // ticker is in capitals there, while the usage event below keeps it as typed.
    if (const auto *adding = std::get_if<CompaniesListAddingCompanyV2>(&cubit.state())) sawAdding = adding->addingTicker == QLatin1String("ZZZ");
  });
  EXPECT_FALSE(runTask(cubit.addCompany(QStringLiteral("zzz"))));
  EXPECT_TRUE(sawAdding);
  EXPECT_EQ(cubit.state(), before);

  acceptAdd = true;
  EXPECT_TRUE(runTask(cubit.addCompany(QStringLiteral("zzz"))));
  EXPECT_TRUE(loadedOf(cubit).searchQuery.isEmpty());
  EXPECT_EQ(loadedOf(cubit).filteredCompanies.size(), 3);
  const auto added = eventsNamed(QStringLiteral("Company Added"));
  // The refused attempt left no event.
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].properties["matomoAction"], "zzz");
  // The refresh it starts asks for the list again, forced.
  EXPECT_TRUE(spinUntil([&] { return server.count("GET", api("/companies/summary")) >= 2; }));
}

TEST_F(CompaniesListTest, RefreshKeepsTheQueryAndFiltersTheNewList) {
  CompaniesListCubit cubit(nullptr);
  runTask(cubit.load());
  cubit.search(QStringLiteral("ts"));
  ASSERT_TRUE(spinUntil([&] { return loadedOf(cubit).searchQuery == QLatin1String("ts"); }));
  rows = companyRows({QStringLiteral("TSLA"), QStringLiteral("TSM"), QStringLiteral("AAPL")});
  runTask(cubit.refresh());
  EXPECT_EQ(loadedOf(cubit).searchQuery, QStringLiteral("ts"));
  // TSLA and TSM both start with "ts" and keep their order. TSM was not in the first list, so
  // finding it here shows that the kept query ran on the new rows.
  EXPECT_EQ(tickersIn(loadedOf(cubit).filteredCompanies), (QStringList{"TSLA", "TSM"}));
  EXPECT_EQ(loadedOf(cubit).allCompanies.size(), 3);
  EXPECT_FALSE(loadedOf(cubit).isRefreshing);
}

}  // namespace
}  // namespace tarvolo::testing

namespace tarvolo::testing {
namespace {

// An empty answer counts as a failure, not as a loaded cache of nothing. That leaves the cache in
// the error state, from which the next preload asks again.
TEST_F(CompaniesListTest, APreloadThatFindsNoCompaniesFailsAndTheNextOneLoads) {
  failList = true;  // as before sign-in: the company service answers with an empty list
  CompaniesCacheCubit cache;
  runTask(cache.preload());
  EXPECT_TRUE(std::holds_alternative<CompaniesCacheError>(cache.state()));
  failList = false;
  runTask(cache.preload());  // the container's, after sign-in
  ASSERT_TRUE(std::holds_alternative<CompaniesCacheLoaded>(cache.state()));
  EXPECT_EQ(std::get<CompaniesCacheLoaded>(cache.state()).companies.size(), 3);
}

}  // namespace
}  // namespace tarvolo::testing
