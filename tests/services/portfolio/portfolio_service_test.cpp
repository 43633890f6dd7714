/*
 * Tests PortfolioService against the fixture's test server: how its dashboard cache fills, ages
 * and is dropped, and what its transaction and CSV calls send. The cache and its clock are set
 * through static functions and so outlast a single service object, which is why the fixture resets
 * both around each test. Most tests load the dashboard first and then use cachedDashboard() to see
 * whether a later step dropped it. Time moves only when a test changes the fixture's now.
 */
#include "support/backend_fixture.h"

#include "services/portfolio/portfolio_service.h"
#include "support/async_test.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tarvolo::testing {
namespace {

Json portfolioDashboardJson(int holdings = 1) {
  Json list = Json::array();
  for (int i = 0; i < holdings; ++i) list.push_back(Json{{"ticker", "SPY"}, {"marketValue", 500}});
  return Json{{"hasPortfolio", true}, {"portfolioCount", 1}, {"holdings", list}};
}

class PortfolioServiceTest : public BackendTest {
 protected:
  // The cache is emptied before the test so that a dashboard left by earlier code cannot answer
  // its first load.
  void SetUp() override {
    BackendTest::SetUp();
    PortfolioService::clearDashboardCache();
    // The lambda reads now afresh at each call, so adding to now is enough to age the cache.
    PortfolioService::setDashboardClockForTesting([this] { return now; });
  }
  // The clock lambda holds this, so it must be taken out before the fixture is destroyed;
  // otherwise a later cache check would read a dead object.
  void TearDown() override {
    PortfolioService::setDashboardClockForTesting({});
    PortfolioService::clearDashboardCache();
    BackendTest::TearDown();
  }
  // Returns the first matching body, or a null Json when nothing was sent. Where a test posts
  // twice to one path, the later body has to be fetched with last().
  Json sentBody(const QByteArray &method, const QString &path) const {
    const auto requests = server.requestsTo(method, api(path));
    return requests.isEmpty() ? Json() : Json::parse(requests.first().body.toStdString());
  }

  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
  PortfolioService service{ApiClient::instance()};
};

TEST_F(PortfolioServiceTest, OverlappingLoadsShareOneRequestAndTheCacheLastsFiveMinutes) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(portfolioDashboardJson()));
  // QCoro tasks start running when they are called, so the first request is already under way when
  // the second call is made, and that call must join it.
  QCoro::Task<PortfolioDashboard> first = service.getDashboard();
  QCoro::Task<PortfolioDashboard> second = service.getDashboard();
  EXPECT_TRUE(runTask(std::move(first)).hasPortfolio);
  EXPECT_TRUE(runTask(std::move(second)).hasPortfolio);
  EXPECT_EQ(server.count("GET", api("/portfolio")), 1);
  EXPECT_TRUE(server.requestsTo("GET", api("/portfolio")).first().query.isEmpty());

  // The limit is inclusive: at 300 seconds the cached dashboard still answers and the count stays
  // at 1.
  now += std::chrono::seconds(300);
  (void)runTask(service.getDashboard());
  EXPECT_EQ(server.count("GET", api("/portfolio")), 1);
  // At 301 seconds it has expired, although it was read one second ago: a hit does not renew the
  // age.
  now += std::chrono::seconds(1);
  // cachedDashboard() applies the age limit itself, without a load having to run first.
  EXPECT_FALSE(service.cachedDashboard());
  (void)runTask(service.getDashboard());
  EXPECT_EQ(server.count("GET", api("/portfolio")), 2);

  // The home's read is a key of its own and asks not to create.
  (void)runTask(service.getDashboard(false));
  // The default dashboard was loaded just before and is still fresh, so this request proves that
  // the two reads do not share an entry.
  EXPECT_EQ(server.requestsTo("GET", api("/portfolio")).last().query, QStringLiteral("createIfMissing=false"));
}

TEST_F(PortfolioServiceTest, ALoadRunningAcrossAClearAnswersButStoresNothing) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(portfolioDashboardJson()));
  QCoro::Task<PortfolioDashboard> running = service.getDashboard();
  // Comes between the start and the end of the load. If the late answer were stored, data from
  // before the clear would return to the cache.
  PortfolioService::clearDashboardCache();
  EXPECT_TRUE(runTask(std::move(running)).hasPortfolio);
  EXPECT_FALSE(service.cachedDashboard());
  (void)runTask(service.getDashboard());
  // The clear affects only the load that was running; the next one is stored as usual.
  EXPECT_TRUE(service.cachedDashboard());
}

TEST_F(PortfolioServiceTest, TheTransactionBodyInTheBackendsOrder) {
  const DateTime at = DateTime::utc(2025, 3, 5, 14, 30, 0);
  const auto body = [](QByteArray text) { return Json::parse(text.toStdString()); };
  // "spy" is sent as SPY, blank notes become null, and absent fees leave no key at all. The whole
  // text is compared, so the order of the keys is checked too.
  const Json create = body(PortfolioService::buildTransactionBody(QStringLiteral("spy"), QStringLiteral("ETF"), QStringLiteral("BUY"), 2,
                                                             500, std::nullopt, QStringLiteral("   "), at));
  EXPECT_EQ(create.dump(),
            R"({"ticker":"SPY","assetType":"ETF","side":"BUY","units":2.0,"pricePerUnit":500.0,"notes":null,"executedAt":"2025-03-05T14:30:00.000Z"})");
  // The true at the end marks an edit: absent fees are now sent as an explicit null, and the notes
  // are trimmed to "note".
  const Json edit = body(PortfolioService::buildTransactionBody(QStringLiteral("SPY"), QStringLiteral("ETF"), QStringLiteral("SELL"), 1, 0,
                                                           std::nullopt, QStringLiteral(" note "), at, true));
  EXPECT_TRUE(edit.contains("fees"));
  EXPECT_TRUE(edit["fees"].is_null());
  EXPECT_EQ(edit["notes"], "note");
  const Json inPortfolio = body(PortfolioService::buildTransactionBody(QStringLiteral("SPY"), QStringLiteral("ETF"), QStringLiteral("BUY"),
                                                                  1, 1, 1.5, QString(), at, false, QStringLiteral("pf-1")));
  // A portfolio id goes in front of the other keys, not at the end.
  EXPECT_EQ(inPortfolio.begin().key(), "portfolioId");
  EXPECT_EQ(inPortfolio["fees"], 1.5);
}

TEST_F(PortfolioServiceTest, WritesAreSentOnceAndEverySuccessDropsTheCache) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(portfolioDashboardJson()));
  server.on("POST", api("/portfolio/transactions"), CannedResponse::envelope(Json{{"id", "t9"}}));
  server.on("PUT", api("/portfolio/transactions/*"), CannedResponse::failure(503, QStringLiteral("SERVER_ERROR"), QStringLiteral("busy")));
  server.on("DELETE", api("/portfolio/transactions/*"), CannedResponse::json(200, Json{{"success", true}}));
  const DateTime at = DateTime::local(2025, 3, 5);

  (void)runTask(service.getDashboard());
  runTask(service.createTransaction(QStringLiteral("spy"), QStringLiteral("ETF"), QStringLiteral("BUY"), 2, 500, std::nullopt,
                                    QString(), at, QStringLiteral("  ")));
  EXPECT_FALSE(service.cachedDashboard());  // a blank portfolio id is none: everything goes
  EXPECT_FALSE(sentBody("POST", QStringLiteral("/portfolio/transactions")).contains("portfolioId"));
  // The key's value is not fixed here, only that the POST carries one.
  EXPECT_FALSE(server.requestsTo("POST", api("/portfolio/transactions")).first().header("Idempotency-Key").isEmpty());

  (void)runTask(service.getDashboard());
  // The dashboard was loaded again just above, so there is an entry that the refused write could
  // wrongly drop. The id a/b checks that a slash is encoded and stays within one path segment.
  const ApiException refused = expectApiFailure(service.updateTransaction(QStringLiteral("a/b"), QStringLiteral("SPY"),
                                                                          QStringLiteral("ETF"), QStringLiteral("BUY"), 1, 1,
                                                                          std::nullopt, QString(), at));
  EXPECT_EQ(refused.statusCode(), 503);
  EXPECT_EQ(server.count("PUT", api("/portfolio/transactions/*")), 1);  // never repeated
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(server.requestsTo("PUT", api("/portfolio/transactions/*")).first().encodedPath,
            api(QStringLiteral("/portfolio/transactions/a%2Fb")));
  EXPECT_TRUE(service.cachedDashboard());  // a failed write drops nothing

  runTask(service.deleteTransaction(QStringLiteral("t1")));  // {"success": true} without data succeeds
  // The entry survived the failed PUT, so it is the DELETE that removed it.
  EXPECT_FALSE(service.cachedDashboard());
  EXPECT_EQ(server.count("DELETE", api("/portfolio/transactions/*")), 1);
}

TEST_F(PortfolioServiceTest, AnInvalidationByIdDropsOnlyThatPortfolio) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(portfolioDashboardJson()));
  server.on("POST", api("/portfolio/transactions"), CannedResponse::envelope(Json::object()));
  (void)runTask(service.getDashboard());
  // The spaces around pf-7 are trimmed before the id is sent. The cached dashboard was loaded
  // without an id, so a write naming pf-7 must leave it alone, whereas a blank id clears
  // everything.
  runTask(service.createTransaction(QStringLiteral("VT"), QStringLiteral("ETF"), QStringLiteral("BUY"), 1, 100, 2.0,
                                    QString(), DateTime::local(2025, 3, 5), QStringLiteral(" pf-7 ")));
  EXPECT_EQ(sentBody("POST", QStringLiteral("/portfolio/transactions"))["portfolioId"], "pf-7");
  EXPECT_TRUE(service.cachedDashboard());  // "__default__" stays
}

TEST_F(PortfolioServiceTest, CsvPreviewKeepsTheCacheTheImportDropsItEvenUnread) {
  server.on("GET", api("/portfolio"), CannedResponse::envelope(portfolioDashboardJson()));
  // Preview and import post to the same path, so the answers are told apart only by order: the
  // first belongs to the preview. In the second, "lots" is no number, which makes the summary
  // unreadable.
  server.onSequence("POST", api("/portfolio/import/csv"),
                    {CannedResponse::envelope(Json{{"acceptedRows", 1}, {"rows", Json::array({Json{{"lineNumber", 2}, {"status", "ready"}}})}}),
                     CannedResponse::envelope(Json{{"importedRows", "lots"}})});
  (void)runTask(service.getDashboard());
  // The leading space and the final newline must arrive as they are; the CSV text is not trimmed
  // the way notes and ids are.
  const QString csv = QStringLiteral(" SPY,BUY,2,500,2024-01-01\n");
  const PortfolioCsvImportResult preview = runTask(service.previewCsvImport(csv));
  EXPECT_EQ(preview.rows.size(), 1u);
  EXPECT_TRUE(service.cachedDashboard());
  EXPECT_EQ(sentBody("POST", QStringLiteral("/portfolio/import/csv")).dump(),
            R"({"csvData":" SPY,BUY,2,500,2024-01-01\n","dryRun":true})");

  const PortfolioCsvImportResult imported = runTask(service.importCsv(csv));
  EXPECT_FALSE(imported.readable);  // done on the server; its summary did not read
  // The rows were imported even though the summary could not be read, so keeping the old dashboard
  // would show outdated holdings.
  EXPECT_FALSE(service.cachedDashboard());
  // Takes the last request, since sentBody would return the preview's body with dryRun true.
  EXPECT_EQ(Json::parse(server.requestsTo("POST", api("/portfolio/import/csv")).last().body.toStdString())["dryRun"], false);
}

}  // namespace
}  // namespace tarvolo::testing
