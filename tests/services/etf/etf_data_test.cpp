/*
 * Tests how ETF records are read from JSON, how search filters become query parameters, and how
 * the ETF service caches and sends its requests. The record tests fix which malformed values are
 * tolerated, which become absent and which make the whole read fail. The filter tests matter to
 * the service tests, because the text made from the parameters is the key under which searches are
 * cached. The service caches are shared by the whole process, so the fixture replaces the clock to
 * control expiry, and restores it and clears the filter options afterwards.
 */
#include "support/company_data_fixture.h"

#include "models/common/json_errors.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace tarvolo::testing {
namespace {

// --- the records ------------------------------------------------------------

TEST(EtfRecordsTest, SearchEnvelopeAndItsPagination) {
  struct Case {
    const char *name;
    Json envelope;
    int page, limit;
    bool hasMore;
    // Absent when the envelope gives no total, which is not the same as a total of 0.
    std::optional<int> total;
    std::size_t items;
  };
  const Json two = Json::array({{{"ticker", "AAA"}}, {{"ticker", "BBB"}}});
  // Without pagination the page is 1 and the limit is the number of rows received, here 2. Missing
  // data gives no rows but keeps the pagination sent. In the last row 2.0 is accepted as page 2,
  // the missing limit again falls back to the two rows, and the text "true" does not count as
  // true.
  const std::vector<Case> cases = {
      {"no pagination", {{"data", two}}, 1, 2, false, std::nullopt, 2},
      {"no data", {{"pagination", {{"page", 3}, {"limit", 12}, {"hasMore", true}, {"total", 40}}}}, 3, 12, true, 40, 0},
      {"a real page number", {{"data", two}, {"pagination", {{"page", 2.0}, {"hasMore", "true"}}}}, 2, 2, false, std::nullopt, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const EtfSearchResponse r = EtfSearchResponse::fromJson(c.envelope);
    EXPECT_EQ(r.page, c.page);
    EXPECT_EQ(r.limit, c.limit);
    EXPECT_EQ(r.hasMore, c.hasMore);
    EXPECT_EQ(r.total, c.total);
    EXPECT_EQ(r.data.size(), c.items);
  }
  // A page number given as text, a summary whose text member is a number:
  // the whole page fails, nothing partial.
  EXPECT_THROW(EtfSearchResponse::fromJson({{"data", two}, {"pagination", {{"page", "2"}}}}), JsonTypeError);
  // The first row is good, yet it is not returned: a ticker that is a number fails the page.
  EXPECT_THROW(EtfSearchResponse::fromJson({{"data", Json::array({{{"ticker", "AAA"}}, {{"ticker", 5}}})}}), JsonTypeError);
  // A row that is bare text instead of an object fails the page as well.
  EXPECT_THROW(EtfSearchResponse::fromJson({{"data", Json::array({"AAA"})}}), JsonTypeError);
}

TEST(EtfRecordsTest, SummariesReadNumbersLenientlyAndFlagsStrictly) {
  // With the ticker alone the record can still be read; the name is empty and the screening has
  // its defaults.
  const EtfSummary bare = EtfSummary::fromJson({{"ticker", "SPY"}});
  EXPECT_EQ(bare.name, QString());
  EXPECT_FALSE(bare.screening.ready);
  EXPECT_EQ(bare.screening.portfolioOverlapPct, 0);
  EXPECT_FALSE(bare.screening.portfolioOverlapAvailable);
  EXPECT_EQ(bare.screening.valuationTilt, EtfValuationTilt{});

  // Price and overlap accept numbers written as text. The holdings count accepts a real number and
  // cuts it, so 503.9 becomes 503 and is not rounded up. The flag "true" is text and therefore
  // reads as false.
  const EtfSummary s = EtfSummary::fromJson({{"ticker", "SPY"}, {"price", "101.5"}, {"holdingsCount", 503.9},
                                             {"screening", {{"ready", "true"}, {"portfolioOverlapPct", "12.5"}}}});
  EXPECT_EQ(s.price, 101.5);
  EXPECT_EQ(s.holdingsCount, 503);
  EXPECT_FALSE(s.screening.ready);
  EXPECT_EQ(s.screening.portfolioOverlapPct, 12.5);
  // Text that is no number leaves the price absent and raises no error.
  EXPECT_FALSE(EtfSummary::fromJson({{"price", "a lot"}}).price.has_value());
  // The count is stricter than the price: a number written as text is refused here.
  EXPECT_THROW(EtfSummary::fromJson({{"holdingsCount", "503"}}), JsonTypeError);
  EXPECT_THROW(EtfSummary::fromJson({{"screening", "ready"}}), JsonTypeError);
}

TEST(EtfRecordsTest, FilterOptionsKeepOnlyTrimmedTexts) {
  const EtfFilterOptions o =
      EtfFilterOptions::fromJson({{"issuers", Json::array({" Alpha ", "", 3, "Beta", "Beta"})}, {"domiciles", "US"}});
  EXPECT_EQ(o.issuers, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Beta")}));
  EXPECT_TRUE(o.domiciles.isEmpty());
  EXPECT_TRUE(o.sectorExposures.isEmpty());
}

TEST(EtfRecordsTest, DetailsNeedTheCompanyAndDefaultTheRest) {
  // The company is the one part that must be there and be an object. The check accepts whatever
  // exception type is raised for its absence.
  EXPECT_THROW(EtfDetails::fromJson({{"profile", Json::object()}}), std::exception);
  EXPECT_THROW(EtfDetails::fromJson({{"company", "SPY"}}), std::exception);
  const EtfDetails d = EtfDetails::fromJson({{"company", {{"id", "1"}, {"ticker", "SPY"}, {"name", "S&P 500"}}}});
  EXPECT_EQ(d.company.ticker, QStringLiteral("SPY"));
  EXPECT_EQ(d.profile, EtfProfile{});
  EXPECT_TRUE(d.holdings.empty());
  EXPECT_FALSE(d.overlap.available);
  EXPECT_EQ(d.overlap.scorePercentage, 0);
  EXPECT_TRUE(d.overlap.companies.empty() && d.overlap.sectors.empty());

  // A valuation of the wrong type is dropped and the holding is kept. A holding that is itself no
  // object, as in the last check, fails the whole read.
  const EtfDetails h = EtfDetails::fromJson({{"company", {{"id", "1"}, {"ticker", "SPY"}, {"name", "S&P 500"}}},
                                             {"holdings", Json::array({{{"name", "Apple"}, {"valuation", "cheap"}}})}});
  ASSERT_EQ(h.holdings.size(), 1u);
  EXPECT_FALSE(h.holdings[0].valuation.has_value());
  EXPECT_THROW(EtfDetails::fromJson({{"company", {{"id", "1"}, {"ticker", "SPY"}, {"name", "S"}}}, {"holdings", Json::array({1})}}),
               JsonTypeError);
}

// The details answer is read by the fast parser: it gives the records the
// ordered reader gives, the envelope's failure as the backend said it, and
// anything unreadable as PARSE_ERROR.
TEST(EtfRecordsTest, TheDetailsAnswerReadsAsTheRecordsDoAndRefusesWhatIsNotThem) {
  // Mixes the forms a number may arrive in: a plain number, a text such as "3.25", and a real
  // number where a count is expected. The two readers have to agree on each of them.
  const Json data{{"company", {{"id", "1"}, {"ticker", "VT"}, {"name", "World"}, {"price", 118.4},
                               {"createdAt", "2024-01-02T00:00:00.000Z"}, {"updatedAt", "2024-01-02T00:00:00.000Z"}}},
                  {"profile", {{"issuer", "Vanguard"}, {"expenseRatio", "0.07"}, {"holdingsCount", 9.7}}},
                  {"holdings", Json::array({{{"ticker", "AAPL"}, {"name", "Apple"}, {"weightPercentage", 4.5}, {"sector", "Technology"},
                                             {"valuation", {{"status", "UNDERVALUED"}, {"upsidePct", 12}}}},
                                            {{"ticker", "MSFT"}, {"name", "Microsoft"}, {"weightPercentage", "3.25"}}})},
                  {"exposure", {{"sectors", Json::array({{{"label", "Technology"}, {"percentage", 60}}})}}},
                  {"overlap", {{"available", true}, {"scorePercentage", 12.5}, {"coverage", {{"companies", 12.5}}},
                               {"companies", Json::array({{{"key", "AAPL"}, {"label", "Apple"}, {"sharedPercentage", 2}}})}}}};
  const auto answer = [](const std::string &text) { return QByteArray::fromStdString(text); };
  const EtfDetails read = EtfService::readDetailsAnswer(answer(Json{{"success", true}, {"data", data}}.dump()));
  // Compares the fast parser with the ordered reader on the same data. The checks after it fix
  // some values outright, since two readers could also agree on a wrong one; the holdings count of
  // 9.7 must become 9.
  EXPECT_EQ(read, EtfDetails::fromJson(data));
  ASSERT_EQ(read.holdings.size(), 2u);
  EXPECT_EQ(read.holdings[1].weightPercentage, 3.25);
  EXPECT_EQ(read.profile.holdingsCount, 9);
  EXPECT_EQ(read.overlap.companies.at(0).sharedPercentage, 2);

  struct Case {
    std::string body;
    const char *code;
  };
  // The first row keeps the code sent by the backend, while the others become PARSE_ERROR. The
  // last is well-formed JSON nested 3000 arrays deep, which must end as an ordinary error and not
  // exhaust the stack.
  const Case cases[] = {
      {R"({"success":false,"error":{"code":"NOT_READY","message":"Syncing"}})", "NOT_READY"},
      {"not json", "PARSE_ERROR"},
      {R"({"success":true,"data":[1]})", "PARSE_ERROR"},
      {R"({"success":true,"data":{"company":{"id":"1","ticker":"VT","name":"W"},"holdings":7}})", "PARSE_ERROR"},
      {std::string(3000, '[') + std::string(3000, ']'), "PARSE_ERROR"},
  };
  for (const Case &c : cases) {
    // Shortens the label, because the nested body is 6000 characters long.
    SCOPED_TRACE(c.body.substr(0, 60));
    try {
      EtfService::readDetailsAnswer(answer(c.body));
      // Reached when nothing was thrown, which means that a bad answer was accepted.
      ADD_FAILURE() << "read";
    } catch (const ApiException &e) {
      EXPECT_EQ(e.code(), QLatin1String(c.code));
    }
  }
}

using Params = QList<QPair<QString, QString>>;

TEST(EtfRecordsTest, FiltersToQueryParametersAndKey) {
  struct Case {
    const char *name;
    EtfSearchFiltersChanges changes;
    Params params;
  };
  const auto p = [](const char *k, const char *v) { return qMakePair(QString::fromLatin1(k), QString::fromLatin1(v)); };
  // The parameters are compared as an ordered list. Real numbers keep a decimal part, so 25 is
  // sent as "25.0" and 1e9 as "1000000000.0", while 1e21 switches to "1e+21". A blank issuer is
  // left out, and several exposures are joined by commas, in the order given, under one parameter
  // name.
  const std::vector<Case> cases = {
      {"defaults", {}, {p("limit", "12"), p("sortBy", "marketCap")}},
      {"page 2", {.page = 2}, {p("limit", "12"), p("page", "2"), p("sortBy", "marketCap")}},
      {"query with spaces", {.query = QStringLiteral("  spy ")}, {p("query", "spy"), p("limit", "12"), p("sortBy", "marketCap")}},
      {"whole real", {.maxOverlapPct = 25}, {p("limit", "12"), p("maxOverlapPct", "25.0"), p("sortBy", "marketCap")}},
      {"reals", {.maxExpenseRatio = 0.25, .minAum = 1e9},
       {p("limit", "12"), p("maxExpenseRatio", "0.25"), p("minAum", "1000000000.0"), p("sortBy", "marketCap")}},
      {"huge real", {.minAum = 1e21}, {p("limit", "12"), p("minAum", "1e+21"), p("sortBy", "marketCap")}},
      {"blank issuer, exposures",
       {.issuer = QStringLiteral("  "), .sectorExposures = QStringList{QStringLiteral("Technology"), QStringLiteral("Energy")},
        .countryExposures = QStringList{QStringLiteral("US")}},
       {p("limit", "12"), p("sectorExposure", "Technology,Energy"), p("countryExposure", "US"), p("sortBy", "marketCap")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EtfSearchFilters::defaults().copyWith(c.changes).toQueryParameters(), c.params);
  }
  // The key holds the same parameters in the same order as the list above, joined with "&". The
  // comma between exposures stays unencoded.
  EXPECT_EQ(EtfSearchFilters::defaults().queryKey(), QStringLiteral("limit=12&sortBy=marketCap"));
  EXPECT_EQ(EtfSearchFilters::defaults()
                .copyWith({.sectorExposures = QStringList{QStringLiteral("Technology"), QStringLiteral("Energy")}})
                .queryKey(),
            QStringLiteral("limit=12&sectorExposure=Technology,Energy&sortBy=marketCap"));
}

TEST(EtfRecordsTest, CopyWithClearsWinAndActiveFiltersCount) {
  const EtfSearchFilters &d = EtfSearchFilters::defaults();
  EXPECT_EQ(d.copyWith({}), d);
  // Giving a value and its clear flag together clears the field. The flags are needed because
  // leaving a field out of the changes means keeping it, as the next checks show.
  EXPECT_FALSE(d.copyWith({.issuer = QStringLiteral("X"), .clearIssuer = true}).issuer.has_value());
  const EtfSearchFilters set = d.copyWith({.issuer = QStringLiteral("X"), .minAum = 5.0});
  EXPECT_EQ(set.copyWith({.query = QStringLiteral("q")}).issuer, QStringLiteral("X"));
  EXPECT_FALSE(set.copyWith({.clearMinAum = true}).minAum.has_value());
  EXPECT_TRUE(set.copyWith({.sectorExposures = QStringList{}}).sectorExposures.isEmpty());

  struct Case {
    const char *name;
    EtfSearchFiltersChanges changes;
    int count;
  };
  // A sort order counts once it differs from the default. A query of spaces counts as none. The
  // last row sets ten filters and the sort order, which makes 11.
  const std::vector<Case> cases = {
      {"defaults", {}, 0},
      {"sort alone", {.sortBy = QStringLiteral("expenseRatio")}, 1},
      {"blank query", {.query = QStringLiteral("   ")}, 0},
      {"page and limit never count", {.limit = 50, .page = 3}, 0},
      {"everything",
       {.query = QStringLiteral("a"), .issuer = QStringLiteral("i"), .assetClass = QStringLiteral("Bond"),
        .country = QStringLiteral("US"), .sectorExposures = QStringList{QStringLiteral("s")},
        .countryExposures = QStringList{QStringLiteral("c")}, .maxExpenseRatio = 1, .minAum = 1, .maxOverlapPct = 1,
        .maxOvervaluedPct = 1, .sortBy = QStringLiteral("overlapPct")},
       11},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.copyWith(c.changes).activeFilterCount(), c.count);
  }
}

// --- the service -------------------------------------------------------------

Json etfPage(const QStringList &tickers) {
  Json data = Json::array();
  for (const QString &t : tickers) data.push_back(Json{{"ticker", t.toStdString()}, {"name", (t + QStringLiteral(" Fund")).toStdString()}});
  // The pagination is fixed and says that there are no more pages, whatever the number of tickers.
  return Json{{"success", true}, {"data", data}, {"pagination", {{"page", 1}, {"limit", 12}, {"hasMore", false}}}};
}

class EtfServiceTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    // The service asks this function for the time, so adding to now makes cached entries age
    // without waiting. It refers to the fixture and must be removed before the fixture is
    // destroyed.
    EtfService::setClockForTesting([this] { return now; });
  }
  void TearDown() override {
    EtfService::setClockForTesting({});
    // The filter options are kept for the process too, and would otherwise answer the next test's
    // request.
    EtfService::clearFilterOptionsCache();
    CompanyDataTest::TearDown();
  }
  // Counts the searches that reached the server since the test began; answers from the cache do
  // not raise it.
  int searches() const { return server.count("GET", api("/etfs")); }
  EtfService etfs;
};

TEST_F(EtfServiceTest, EqualSearchesShareOneRequestAndTheCacheForFiveMinutes) {
  server.on("GET", api("/etfs"), CannedResponse::json(200, etfPage({QStringLiteral("SPY"), QStringLiteral("QQQ")})));
  EtfService other;  // another instance shares the process-wide cache
  // Both searches are started together, so the second finds no finished answer to reuse and must
  // join the request already under way.
  const auto [first, second] =
      runTask(bothOf(etfs.search(EtfSearchFilters::defaults()), other.search(EtfSearchFilters::defaults())));
  EXPECT_EQ(searches(), 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(server.requests().first().query, QStringLiteral("limit=12&sortBy=marketCap"));

  // Spaces around the query and the order criteria were set in do not change the key.
  const EtfSearchFilters a = EtfSearchFilters::defaults().copyWith({.query = QStringLiteral(" spy ")}).copyWith({.issuer = QStringLiteral("X")});
  const EtfSearchFilters b = EtfSearchFilters::defaults().copyWith({.issuer = QStringLiteral("X")}).copyWith({.query = QStringLiteral("spy")});
  // The first search for a raises the count from 1 to 2. b has the same key once its query is
  // trimmed, so it is served from the cache and the count stays at 2.
  runTask(etfs.search(a));
  runTask(etfs.search(b));
  EXPECT_EQ(searches(), 2);
  // The page is part of the key, so page 2 is a request of its own.
  runTask(etfs.search(a.copyWith({.page = 2})));
  EXPECT_EQ(searches(), 3);

  // One second short of the five minutes: the first answer is still used. The further two seconds
  // make 301, and it has expired.
  now += std::chrono::seconds(299);
  runTask(etfs.search(EtfSearchFilters::defaults()));
  EXPECT_EQ(searches(), 3);
  now += std::chrono::seconds(2);
  // A different answer shows that the expired entry was fetched again and not reused.
  server.on("GET", api("/etfs"), CannedResponse::json(200, etfPage({QStringLiteral("VTI")})));
  const std::vector<EtfSummary> summaries = runTask(etfs.searchSummaries(EtfSearchFilters::defaults()));
  EXPECT_EQ(searches(), 4);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0].ticker, QStringLiteral("VTI"));
  // The new answer has replaced the old one in the cache, and both ways of reading it agree.
  EXPECT_EQ(etfs.cachedSearchResponse(EtfSearchFilters::defaults())->data, summaries);
}

TEST_F(EtfServiceTest, FailuresAreNotCachedAndClearsDropOnlyTheirKey) {
  // The sequence fails first and then succeeds. A cached failure would make the second call fail
  // as well.
  server.onSequence("GET", api("/etfs"),
                    {CannedResponse::failure(400, QStringLiteral("BAD_FILTER"), QStringLiteral("no")),
                     CannedResponse::json(200, etfPage({QStringLiteral("SPY")}))});
  EXPECT_EQ(expectApiFailure(etfs.search(EtfSearchFilters::defaults())).code(), QStringLiteral("BAD_FILTER"));
  EXPECT_EQ(runTask(etfs.search(EtfSearchFilters::defaults())).data.size(), 1u);
  // Taken as the starting point, so that the counts below do not depend on how many requests the
  // failing call took.
  const int afterFailure = searches();

  server.on("GET", api("/etfs"), CannedResponse::json(200, etfPage({QStringLiteral("SPY")})));
  const EtfSearchFilters other = EtfSearchFilters::defaults().copyWith({.sortBy = QStringLiteral("expenseRatio")});
  runTask(etfs.search(other));
  // Drops one key. The default search that follows still comes from the cache and the other is
  // fetched again: with its first fetch, that makes two more requests.
  EtfService::clearSearchCache(other);
  runTask(etfs.search(EtfSearchFilters::defaults()));
  runTask(etfs.search(other));
  EXPECT_EQ(searches(), afterFailure + 2);
  // Without an argument both entries go, so both searches are sent again and the total rises from
  // 2 to 4.
  EtfService::clearSearchCache();
  runTask(etfs.search(EtfSearchFilters::defaults()));
  runTask(etfs.search(other));
  EXPECT_EQ(searches(), afterFailure + 4);
}

TEST_F(EtfServiceTest, FilterOptionsShareTheRequestInFlightAndRetryAfterAFailure) {
  server.onSequence("GET", api("/etfs/filters"),
                    {CannedResponse::failure(400, QStringLiteral("UNAVAILABLE"), QStringLiteral("later")),
                     CannedResponse::envelope(Json{{"issuers", Json::array({"Vanguard"})}})});
  EXPECT_EQ(expectApiFailure(etfs.getFilterOptions()).code(), QStringLiteral("UNAVAILABLE"));
  // The failure above is not remembered, so these calls try again. They run together and share one
  // request, which makes two in all with the failed one.
  const auto [first, second] = runTask(bothOf(etfs.getFilterOptions(), etfs.getFilterOptions()));
  EXPECT_EQ(first.issuers, QStringList{QStringLiteral("Vanguard")});
  EXPECT_EQ(first, second);
  EXPECT_EQ(server.count("GET", api("/etfs/filters")), 2);
  EXPECT_TRUE(server.requestsTo("GET", api("/etfs/filters")).last().query.isEmpty());
}

TEST_F(EtfServiceTest, DetailsAskForTheNormalisedTickerAsOneSegment) {
  const Json details = Json{{"company", {{"id", "1"}, {"ticker", "BRK.B"}, {"name", "Berkshire"}}}};
  // The handler returns the same record for each path, so the company is BRK.B even when SPY is
  // asked for. What differs between the rows is the request.
  server.onRequest("GET", api("/etfs/*"), [details](const RecordedRequest &) { return CannedResponse::envelope(details); });
  struct Case {
    QString ticker;
    std::optional<QString> portfolioId;
    QString path, query;
  };
  // Tickers are trimmed, upper-cased and then encoded, so "a/b" becomes the single segment A%2FB.
  // A portfolio id of spaces is left out of the query; " p 1 " loses its outer spaces and keeps
  // the inner one as %20.
  const std::vector<Case> cases = {
      {QStringLiteral(" brk.b "), std::nullopt, QStringLiteral("/api/v2/etfs/BRK.B"), QString()},
      {QStringLiteral("a/b"), QStringLiteral("   "), QStringLiteral("/api/v2/etfs/A%2FB"), QString()},
      {QStringLiteral("spy"), QStringLiteral(" p 1 "), QStringLiteral("/api/v2/etfs/SPY"), QStringLiteral("portfolioId=p%201")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ticker.toStdString());
    server.clearRequests();
    EXPECT_EQ(runTask(etfs.getEtfDetails(c.ticker, c.portfolioId)).company.ticker, QStringLiteral("BRK.B"));
    // Exactly one request, so first() below is surely the one made by this row.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().encodedPath, c.path);
    EXPECT_EQ(server.requests().first().query, c.query);
  }
  // A ticker that is blank after trimming is refused with an exception; there would be no segment
  // to ask for.
  EXPECT_THROW(runTask(etfs.getEtfDetails(QStringLiteral("  "))), std::invalid_argument);
}

}  // namespace
}  // namespace tarvolo::testing
