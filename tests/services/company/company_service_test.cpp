/*
 * Checks the company service against a local HTTP test server: the cached list and its decoding,
 * valuations, reads of one company, path encoding and the sharing of equal requests. The service
 * keeps state between calls, namely its cached list, clock and decoder, which tests reset or
 * replace where a case depends on them. Most checks count requests, because a cache hit and a new
 * load can return the same data. Where two loads overlap, a gate inside a custom decoder fixes the
 * order in which they finish.
 */
#include "support/company_data_fixture.h"

#include "services/company/ticker_request_cache.h"
#include "support/async_test.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Opens once; decoders wait on it to hold a load back.
class Gate : public QObject {
  Q_OBJECT
 public:
  // A signal emitted before anyone waits for it is lost, so a waiter has to look at this flag
  // first and await opened() only while it is false.
  bool isOpen = false;
  void open() {
    // Set before the signal goes out, so that a waiter resumed by it finds the gate open.
    isOpen = true;
    Q_EMIT opened();
  }
 Q_SIGNALS:
  // The class is declared in a source file, so the moc output included at the very end of the file
  // supplies the body of this signal; without that include the program does not link.
  void opened();
};

class CompanyServiceTest : public CompanyDataTest {
 protected:
  void serveSummary(const QStringList &tickers) {
    server.on("GET", api("/companies/summary"), CannedResponse::envelope(companyRows(tickers)));
  }
  // Counts both list endpoints together: a load that falls back asks one after the other and so
  // counts as two.
  int listRequests() const { return server.count("GET", api("/companies/summary")) + server.count("GET", api("/companies")); }
};

// The limit is inclusive. At exactly five minutes the cached list still answers; one microsecond
// later the second call loads again, which makes two requests.
TEST_F(CompanyServiceTest, TheListIsServedFromTheCacheForFiveMinutes) {
  struct Case {
    const char *name;
    std::chrono::system_clock::duration age;
    int requests;  // in all, after the second call
  };
  const std::vector<Case> cases = {
      {"a minute later", std::chrono::minutes(1), 1},
      {"exactly five minutes later", std::chrono::minutes(5), 1},
      {"a moment after five minutes", std::chrono::minutes(5) + std::chrono::microseconds(1), 2},
  };
  serveSummary({QStringLiteral("AAPL"), QStringLiteral("MSFT")});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The reset comes first, so that the list of the case before cannot answer the first call, and
    // the clock is set after it so that it holds for this case.
    companies().resetForTesting();
    companies().setClock([this] { return now; });
    server.clearRequests();
    const CompanyList first = runTask(companies().getCompanies());
    // The service's clock reads this variable, so the list ages without any waiting.
    now += c.age;
    const CompanyList second = runTask(companies().getCompanies());
    EXPECT_EQ(listRequests(), c.requests);
    EXPECT_EQ(tickersOf(first), (QStringList{QStringLiteral("AAPL"), QStringLiteral("MSFT")}));
    EXPECT_EQ(tickersOf(first), tickersOf(second));
  }
  // Requests are cleared at the start of each case, so this is the first one of the last case.
  const RecordedRequest request = server.requestsTo("GET", api("/companies/summary")).first();
  EXPECT_EQ(request.query, QStringLiteral("limit=5000&sort=marketCap&order=desc"));
}

TEST_F(CompanyServiceTest, CallsWhileALoadRunsShareIt) {
  serveSummary({QStringLiteral("AAPL"), QStringLiteral("NVDA")});
  // QCoro tasks start at once, so the second call is made while the first still waits for its
  // answer. Nothing is cached yet, and the single request shows that it joined the running load.
  const auto [first, second] = runTask(bothOf(companies().getCompanies(), companies().getCompanies()));
  EXPECT_EQ(listRequests(), 1);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 2);
}

// Removing a row from a returned list must not shorten the cached one. The second call makes no
// request, so its two rows come from the cache.
TEST_F(CompanyServiceTest, CallersGetTheirOwnCopy) {
  serveSummary({QStringLiteral("AAPL"), QStringLiteral("MSFT")});
  CompanyList mine = runTask(companies().getCompanies());
  mine.removeFirst();
  EXPECT_EQ(runTask(companies().getCompanies()).size(), 2);
  EXPECT_EQ(listRequests(), 1);
}

TEST_F(CompanyServiceTest, AFailingSummaryFallsBackToTheFullListWithTheSameQuery) {
  server.on("GET", api("/companies/summary"), CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("gone")));
  server.on("GET", api("/companies"), CannedResponse::envelope(companyRows({QStringLiteral("IBM")})));
  const CompanyList list = runTask(companies().getCompanies());
  EXPECT_EQ(tickersOf(list), QStringList{QStringLiteral("IBM")});
  // ASSERT, because first() on the next line needs a list that is not empty.
  ASSERT_EQ(server.count("GET", api("/companies")), 1);
  EXPECT_EQ(server.requestsTo("GET", api("/companies")).first().query, QStringLiteral("limit=5000&sort=marketCap&order=desc"));
  EXPECT_TRUE(logsContain(QStringLiteral("Summary endpoint failed with ApiException. Falling back to full payload.")));
  // Cached like summary rows.
  runTask(companies().getCompanies());
  // One request to each endpoint from the first call, and none from the second.
  EXPECT_EQ(listRequests(), 2);
}

// Two situations with the same failure. With nothing cached the caller gets an empty list and a
// report is made; with AAPL cached, a refresh that fails gives back the older list.
TEST_F(CompanyServiceTest, AFailedLoadGivesTheListCachedBeforeOrNothing) {
  server.on("GET", api("/companies/summary"), CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no")));
  server.on("GET", api("/companies"), CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no")));
  EXPECT_TRUE(runTask(companies().getCompanies()).isEmpty());
  EXPECT_FALSE(reports->messages.isEmpty());

  server.clearRoutes();
  serveSummary({QStringLiteral("AAPL")});
  // The failure above must not be kept as a cached empty list, or this call would not ask the
  // server and AAPL would not be stored for the last step.
  runTask(companies().getCompanies());
  server.clearRoutes();
  server.on("GET", api("/companies/summary"), CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no")));
  server.on("GET", api("/companies"), CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no")));
  // The argument true forces a load although the cached list is still fresh. Without it AAPL would
  // come straight from the cache and the failing routes would not be touched.
  EXPECT_EQ(tickersOf(runTask(companies().getCompanies(true))), QStringList{QStringLiteral("AAPL")});
}

// Unreadable rows are skipped one by one: a number, a text, a ticker that is no string, and null.
// getPeers() is stricter and gives up its whole answer over one such element.
TEST_F(CompanyServiceTest, RowsThatAreNoCompaniesAreDroppedAndTheRestKeepTheirOrder) {
  Json rows = Json::array({companyRow(QStringLiteral("B")), 7, "text", Json{{"ticker", 5}}, companyRow(QStringLiteral("A")),
                           nullptr, companyRow(QStringLiteral("C"))});
  server.on("GET", api("/companies/summary"), CannedResponse::envelope(rows));
  EXPECT_EQ(tickersOf(runTask(companies().getCompanies())),
            (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(CompanyServiceTest, TheListIsDecodedOnAWorkerThread) {
  serveSummary({QStringLiteral("AAPL")});
  QThread *decodedOn = nullptr;
  // Hands the body to the real worker decoder, with a hook that notes the thread it runs on. The
  // pointer is read only after runTask() has returned, when the load is over.
  companies().setListDecoder([&decodedOn](QByteArray body) {
    return CompanyService::decodeOnWorker(std::move(body), [&decodedOn] { decodedOn = QThread::currentThread(); });
  });
  EXPECT_EQ(runTask(companies().getCompanies()).size(), 1);
  // If the hook did not run, the pointer would still be null, which also differs from the current
  // thread, and the next check would pass without proving anything.
  ASSERT_NE(decodedOn, nullptr);
  EXPECT_NE(decodedOn, QThread::currentThread());
}

// Forces one order: the preload's answer OLD arrives and is held, a refresh loads NEW and
// finishes, then OLD is let through. Each caller gets what its own load brought, but the cache has
// to keep NEW.
TEST_F(CompanyServiceTest, ALatePreloadAnswerNeverReplacesTheListOfANewerRefresh) {
  // Answers go out in the order of the requests, so the preload must have received OLD before the
  // refresh asks.
  server.onSequence("GET", api("/companies/summary"),
                    {CannedResponse::envelope(companyRows({QStringLiteral("OLD")})),
                     CannedResponse::envelope(companyRows({QStringLiteral("NEW")}))});
  Gate gate;
  int decodes = 0;
  // Only the first decode waits. The counter goes up before the wait, so the refresh's decode sees
  // 1 and runs straight through. The gate and the counter are captured by reference, so no decode
  // may still be running when the test ends.
  companies().setListDecoder([&](QByteArray body) -> QCoro::Task<DecodedCompanyList> {
    const bool first = decodes++ == 0;
    if (first && !gate.isOpen) co_await qCoro(&gate, &Gate::opened);
    co_return decodeCompanyListBody(std::string_view(body.constData(), std::size_t(body.size())));
  });
  // The coroutine reads its captures through this lambda object, so the lambda is kept in a
  // variable that outlives the run instead of being called as a temporary.
  auto scenario = [&]() -> QCoro::Task<std::pair<CompanyList, CompanyList>> {
    // Held as a task and not awaited yet; the load is already under way.
    QCoro::Task<CompanyList> preload = companies().getCompanies();
    // Let the preload's answer arrive and wait at the gate.
    while (decodes == 0) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    // The argument true must also start a load of its own. If it joined the preload, it would wait
    // at the gate, which opens only after this line, and the test would hang.
    CompanyList refreshed = co_await companies().getCompanies(true);
    gate.open();
    CompanyList late = co_await std::move(preload);
    co_return std::make_pair(refreshed, late);
  };
  const auto [refreshed, late] = runTask(scenario());
  EXPECT_EQ(tickersOf(refreshed), QStringList{QStringLiteral("NEW")});
  EXPECT_EQ(tickersOf(late), QStringList{QStringLiteral("OLD")});
  // Served from the cache, as the count of two requests below confirms, so this is the list that
  // stayed.
  EXPECT_EQ(tickersOf(runTask(companies().getCompanies())), QStringList{QStringLiteral("NEW")});
  EXPECT_EQ(listRequests(), 2);
}

// No tickers means no request. Otherwise one request asks for all of them, and if that fails each
// ticker is asked alone; one that fails again is left out and the others keep their order.
TEST_F(CompanyServiceTest, ValuationsAskTheBatchThenEachTicker) {
  EXPECT_TRUE(runTask(companies().getValuations({})).empty());
  EXPECT_TRUE(server.requests().isEmpty());

  server.onRequest("GET", api("/companies/valuation"), [](const RecordedRequest &r) {
    const QString tickers = r.queryValue(QStringLiteral("tickers"));
    // A comma marks the batch. Refusing that and MSFT alone leaves rows for AAPL and NVDA.
    if (tickers.contains(QLatin1Char(',')) || tickers == QLatin1String("MSFT")) {
      return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no batch"));
    }
    return CannedResponse::envelope(Json::array({{{"ticker", tickers.toStdString()}, {"dcf", 1.5}, {"dcfDiff", 0.1}}}));
  });
  const std::vector<CompanyValuation> rows =
      runTask(companies().getValuations({QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("NVDA")}));
  QStringList asked;
  for (const RecordedRequest &r : server.requestsTo("GET", api("/companies/valuation")))
    asked.append(r.queryValue(QStringLiteral("tickers")));
  EXPECT_EQ(asked, (QStringList{QStringLiteral("AAPL,MSFT,NVDA"), QStringLiteral("AAPL"), QStringLiteral("MSFT"),
                                QStringLiteral("NVDA")}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ticker, "AAPL");
  EXPECT_EQ(rows[1].ticker, "NVDA");
  EXPECT_TRUE(logsContain(QStringLiteral("Valuation batch failed for tickers=AAPL,MSFT,NVDA: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("Valuation fetch failed for MSFT: ")));
}

// A price of 0 and a missing price are different answers: 0 stays 0.0, and a missing one stays
// without a value instead of turning into 0. The bid, which no row carries, has to stay empty too.
TEST_F(CompanyServiceTest, TheOptionsReadNeverMakesUpAPrice) {
  struct Case {
    const char *name;
    Json row;
    std::optional<double> price;
  };
  const std::vector<Case> cases = {
      {"price 0", companyRow(QStringLiteral("AAPL"), {{"currentPrice", 0}}), 0.0},
      {"no price", companyRow(QStringLiteral("AAPL")), std::nullopt},
      {"a price", companyRow(QStringLiteral("AAPL"), {{"currentPrice", 187.5}}), 187.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    server.on("GET", api("/companies/AAPL"), CannedResponse::envelope(c.row));
    const std::optional<Company> company = runTask(companies().getCompanyForOptions(QStringLiteral("aapl").toUpper()));
    ASSERT_TRUE(company.has_value());
    EXPECT_EQ(company->currentPrice, c.price);
    EXPECT_FALSE(company->currentBid.has_value());
    EXPECT_EQ(server.requests().last().query, QStringLiteral("source=options"));
  }
  server.clearRoutes();
  // With the routes cleared the request fails, and this read turns the failure into no value,
  // where getCompanyDetails() throws.
  EXPECT_FALSE(runTask(companies().getCompanyForOptions(QStringLiteral("AAPL"))).has_value());
}

TEST_F(CompanyServiceTest, DetailsPassEveryFailureOnAndReadTheMetadata) {
  // A successful answer whose payload is null has to count as a failure, not as an empty company.
  server.on("GET", api("/companies/NULL"), CannedResponse::envelope(nullptr));
  try {
    runTask(companies().getCompanyDetails(QStringLiteral("NULL")));
    ADD_FAILURE() << "no failure";
  } catch (const std::exception &e) {
    EXPECT_STREQ(e.what(), "No data received");
  }
  server.on("GET", api("/companies/PLAIN"), CannedResponse::envelope(companyRow(QStringLiteral("PLAIN"))));
  EXPECT_FALSE(runTask(companies().getCompanyDetails(QStringLiteral("PLAIN"))).metadata.has_value());
  EXPECT_EQ(server.requests().last().query, QStringLiteral("source=details"));

  // The metadata travels inside the company's own row under _metadata and is read into a separate
  // field; a row without that key leaves the field without a value.
  server.on("GET", api("/companies/META"),
            CannedResponse::envelope(companyRow(QStringLiteral("META"), {{"_metadata", {{"source", "cache"}}}})));
  const CompanyWithMetadata details = runTask(companies().getCompanyDetails(QStringLiteral("META")));
  EXPECT_EQ(details.company.ticker, QStringLiteral("META"));
  EXPECT_EQ(details.metadata, (Json{{"source", "cache"}}));

  // No route is set for this ticker, so the server's own NOT_FOUND has to reach the caller.
  EXPECT_EQ(expectApiFailure(companies().getCompanyDetails(QStringLiteral("GONE"))).code(), QStringLiteral("NOT_FOUND"));
}

// A ticker must not change the shape of the address. Slash, question mark and equals sign are
// percent-encoded and dots are left alone, so "../admin" becomes the single segment "..%2Fadmin".
TEST_F(CompanyServiceTest, TickersGoIntoThePathAsOneEncodedSegment) {
  server.onRequest("GET", api("/companies/*"), [](const RecordedRequest &) { return CannedResponse::envelope(Json::array()); });
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("BRK.B"), QStringLiteral("/api/v2/companies/BRK.B/peers")},
      {QStringLiteral("A/B"), QStringLiteral("/api/v2/companies/A%2FB/peers")},
      {QStringLiteral("X?y=1"), QStringLiteral("/api/v2/companies/X%3Fy%3D1/peers")},
      {QStringLiteral("../admin"), QStringLiteral("/api/v2/companies/..%2Fadmin/peers")},
  };
  for (const auto &[ticker, path] : cases) {
    SCOPED_TRACE(ticker.toStdString());
    server.clearRequests();
    runTask(companies().getPeers(ticker));
    ASSERT_EQ(server.requests().size(), 1);
    // The encoded form is compared because a decoded path would not tell %2F from a real slash.
    EXPECT_EQ(server.requests().first().encodedPath, path);
    // An unencoded "X?y=1" would leave y=1 here.
    EXPECT_TRUE(server.requests().first().query.isEmpty());
  }
  server.clearRequests();
  // Encoding cannot help with these two: ".." has nothing to encode and an empty ticker leaves an
  // empty segment. Both give an empty result before any request is made.
  EXPECT_TRUE(runTask(companies().getPeers(QStringLiteral(".."))).isEmpty());
  EXPECT_TRUE(runTask(companies().getExecutives(QString())).empty());
  EXPECT_TRUE(server.requests().isEmpty());
}

// The number 3 beside MSFT empties the whole peers result, while the clean competitors answer
// keeps its order.
TEST_F(CompanyServiceTest, ListReadsFailAsAWholeOnAStrayElement) {
  server.on("GET", api("/companies/AAPL/peers"), CannedResponse::envelope(Json::array({"MSFT", 3})));
  server.on("GET", api("/companies/AAPL/competitors"),
            CannedResponse::envelope(Json::array({companyRow(QStringLiteral("MSFT")), companyRow(QStringLiteral("GOOG"))})));
  server.on("GET", api("/companies/search"), CannedResponse::envelope(Json::array({companyRow(QStringLiteral("AAPL"))})));
  EXPECT_TRUE(runTask(companies().getPeers(QStringLiteral("AAPL"))).isEmpty());
  EXPECT_EQ(tickersOf(runTask(companies().getCompetitors(QStringLiteral("AAPL"), 10))),
            (QStringList{QStringLiteral("MSFT"), QStringLiteral("GOOG")}));
  EXPECT_EQ(server.requestsTo("GET", api("/companies/AAPL/competitors")).first().query, QStringLiteral("limit=10"));
  runTask(companies().searchCompanies(QStringLiteral("ap")));
  EXPECT_EQ(server.requests().last().query, QStringLiteral("q=ap"));
  // The flag is added to the query only when set; the call before shows that it is left out by
  // default.
  runTask(companies().searchCompanies(QStringLiteral("ap"), true));
  EXPECT_EQ(server.requests().last().query, QStringLiteral("q=ap&resolveExactTicker=true"));
}

// The lower-case "shop" is sent unchanged. A refusal comes back as false with a log line, not as
// an exception.
TEST_F(CompanyServiceTest, AddingACompanyPostsTheTickerAsTyped) {
  server.on("POST", api("/companies"), CannedResponse::envelope(Json::object()));
  EXPECT_TRUE(runTask(companies().addCompany(QStringLiteral("shop"))));
  EXPECT_EQ(server.requests().last().json(), (Json{{"ticker", "shop"}}));
  // Setting the same route again takes the place of the successful answer above.
  server.on("POST", api("/companies"), CannedResponse::failure(409, QStringLiteral("EXISTS"), QStringLiteral("known")));
  EXPECT_FALSE(runTask(companies().addCompany(QStringLiteral("SHOP"))));
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to add company: ")));
}

// The page and its tabs ask the same company endpoints: one request per
// address while it runs, whoever asks; kept for a short time after only when
// the service is told to; a failure is never kept.
TEST_F(CompanyServiceTest, CompanyEndpointsAreAskedOncePerAddress) {
  server.on("GET", api("/companies/AAPL/executives"),
            CannedResponse::envelope(Json::array({Json{{"name", "Ann"}, {"title", "CEO"}}})));
  server.on("GET", api("/companies/AAPL/employees"), CannedResponse::envelope(Json::array()));
  // All three calls start before any is awaited, so they overlap. Executives and compensation use
  // one address and share a request, while employees makes its own.
  auto executives = companies().getExecutives(QStringLiteral("AAPL"));
  auto compensation = companies().getExecutiveCompensation(QStringLiteral("AAPL"));  // the same address
  auto employees = companies().getEmployeeCounts(QStringLiteral("AAPL"));
  EXPECT_EQ(runTask(std::move(executives)).size(), 1u);
  runTask(std::move(compensation));
  runTask(std::move(employees));
  EXPECT_EQ(server.count("GET", api("/companies/AAPL/executives")), 1);
  EXPECT_EQ(server.count("GET", api("/companies/AAPL/employees")), 1);
  EXPECT_EQ(runTask(companies().getExecutives(QStringLiteral("AAPL"))).size(), 1u);  // nothing kept: asked again
  EXPECT_EQ(server.count("GET", api("/companies/AAPL/executives")), 2);

  // Keeping starts with the next answer. The first call after this still asks the server, which
  // makes three requests in all, and the second is answered from what was kept.
  companies().keepAnswersFor(kTickerDataFreshness);
  runTask(companies().getExecutives(QStringLiteral("AAPL")));
  EXPECT_EQ(runTask(companies().getExecutives(QStringLiteral("AAPL"))).size(), 1u);  // answered again
  EXPECT_EQ(server.count("GET", api("/companies/AAPL/executives")), 3);

  server.on("GET", api("/companies/MSFT/executives"), CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no")));
  // Keeping is switched on by now, so two requests for two calls show that a failure is left out
  // of it.
  EXPECT_TRUE(runTask(companies().getExecutives(QStringLiteral("MSFT"))).empty());
  EXPECT_TRUE(runTask(companies().getExecutives(QStringLiteral("MSFT"))).empty());
  EXPECT_EQ(server.count("GET", api("/companies/MSFT/executives")), 2);  // a failure is asked again
}

}  // namespace
}  // namespace tarvolo::testing

#include "company_service_test.moc"
