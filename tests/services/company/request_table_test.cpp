/*
 * Checks the requests that the financial and analysis services send, and how they treat bad
 * answers, against a test server. A table pairs a service call with the data to answer, the
 * expected path and the expected query. The main test walks that table, runs the ticker-based
 * calls with four tickers that differ in encoding, and looks up the matching request in the
 * server's record. That record is cleared before each call, since a request left by an earlier one
 * could otherwise satisfy the lookup. The other tests cover tickers refused before sending,
 * answers of the wrong shape or status, and a connection that fails.
 */
#include "support/company_data_fixture.h"

#include "services/company/analysis_service.h"
#include "services/company/financial_service.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tarvolo::testing {
namespace {

// One operation of the financial and analysis services: what it is called
// with, the data the server answers, and the request it must send.
struct RequestCase {
  const char *name;
  // Takes the raw, unencoded ticker. Calls without a ticker in their path ignore the argument, so
  // one signature serves the whole table.
  std::function<QCoro::Task<>(const QString &ticker)> call;
  // Must have a shape the called operation accepts. An object given to getKeyMetrics, for example,
  // raises PARSE_ERROR, and the test would end before it looks at the request.
  Json data;             // the answer's "data"
  QString path;          // after "/api/v2", with "{t}" for the encoded ticker
  // Compared as one string, so the order of the parameters counts too: "limit=5&period=annual"
  // does not match "period=annual&limit=5". An empty string demands that no query is sent.
  QString query;         // exact, encoded
};

// Wraps a call returning a task of some result type into a task of void, so that operations with
// different results fit in one table. The result is dropped; what matters here is the request. The
// closure holds its own copy of f.
template <class F>
std::function<QCoro::Task<>(const QString &)> op(F f) {
  // Mutable because the table's lambdas are themselves mutable, so calling f needs a non-const
  // copy. As this is a coroutine, f stays in the closure and ticker stays a reference: the
  // RequestCase and the string must both outlive the task. The main test meets this by running the
  // task to its end before either goes away.
  return [f](const QString &ticker) mutable -> QCoro::Task<> {
    auto task = f(ticker);
    co_await std::move(task);
  };
}

std::vector<RequestCase> requestCases() {
  // The lambdas below capture these services by value, as they do the texts and the date, so the
  // returned cases stay usable after this function's locals are gone.
  FinancialService fin;
  AnalysisService an;
  // Empty answers are enough, since no row checks what is parsed. The choice between list and
  // object follows what the operation reads.
  const Json list = Json::array();
  const Json object = Json::object();
  // The two ratio series operations read their points from a "series" member inside the data, not
  // from the data itself.
  const Json series = Json{{"series", Json::array()}};
  // A fixed UTC time makes the encoded query predictable: it is sent with milliseconds and
  // percent-encoded colons, as 2024-05-01T12%3A00%3A00.000Z.
  const DateTime end = DateTime::utc(2024, 5, 1, 12, 0, 0);
  // Periods go out in the case the caller gave, so "annual" stays lower-case and "QUARTERLY" stays
  // upper-case. Chamber and party are different: "senate" is sent as SENATE.
  const QString annual = QStringLiteral("annual");
  // Arguments left out either add nothing (ratios sends an empty query) or bring a default from
  // the service (owner earnings sends limit=8&periodType=ANNUAL). The parameter name depends on
  // the endpoint: key metrics use "period", income statements "periodType". Metrics and ratios has
  // two rows because one call sends two requests, and a row checks one path. Upper-casing touches
  // ASCII letters alone, so the accented letter in the party survives as %C3%A9 between capitals,
  // while the state keeps its case.
  return {
      {"key metrics", op([=](const QString &t) mutable { return fin.getKeyMetrics(t, 20); }), list, "/financial/{t}/key-metrics", "limit=20"},
      {"key metrics, period", op([=](const QString &t) mutable { return fin.getKeyMetrics(t, 5, annual); }), list, "/financial/{t}/key-metrics", "limit=5&period=annual"},
      {"ratios", op([=](const QString &t) mutable { return fin.getFinancialRatios(t); }), list, "/financial/{t}/ratios", ""},
      {"metrics and ratios", op([=](const QString &t) mutable { return fin.getMetricsAndRatios(t, 3, QStringLiteral("QUARTERLY")); }), list, "/financial/{t}/ratios", "limit=3&period=QUARTERLY"},
      {"metrics and ratios, the metrics", op([=](const QString &t) mutable { return fin.getMetricsAndRatios(t, 3, QStringLiteral("QUARTERLY")); }), list, "/financial/{t}/key-metrics", "limit=3&period=QUARTERLY"},
      {"income statements", op([=](const QString &t) mutable { return fin.getIncomeStatements(t, 12, QStringLiteral("ANNUAL")); }), list, "/financial/{t}/income-statement", "limit=12&periodType=ANNUAL"},
      {"cash flow", op([=](const QString &t) mutable { return fin.getCashFlowStatements(t, 5, annual); }), list, "/financial/{t}/cash-flow", "limit=5&period=annual"},
      {"balance sheets", op([=](const QString &t) mutable { return fin.getBalanceSheets(t); }), list, "/financial/{t}/balance-sheet", ""},
      {"balance sheets, period", op([=](const QString &t) mutable { return fin.getBalanceSheets(t, std::nullopt, annual); }), list, "/financial/{t}/balance-sheet", "periodType=annual"},
      {"average metrics", op([=](const QString &t) mutable { return fin.getAverageMetrics(t); }), object, "/averages/company/{t}/key-metrics", ""},
      {"average ratios", op([=](const QString &t) mutable { return fin.getAverageRatios(t, annual); }), object, "/averages/company/{t}/financial-ratios", "period=annual"},
      {"owner earnings", op([=](const QString &t) mutable { return fin.getOwnerEarnings(t); }), list, "/financial/{t}/owner-earnings", "limit=8&periodType=ANNUAL"},
      {"dividend insights", op([=](const QString &t) mutable { return fin.getDividendInsights(t); }), object, "/financial/{t}/dividend-insights", ""},
      {"annual key metrics", op([=](const QString &t) mutable { return fin.getAnnualKeyMetrics(t); }), list, "/financial/{t}/key-metrics", "limit=8&period=annual"},
      {"latest key metrics", op([=](const QString &t) mutable { return fin.getLatestKeyMetrics(t); }), list, "/financial/{t}/key-metrics", "limit=1"},
      {"balance sheet averages", op([=](const QString &t) mutable { return fin.getBalanceSheetAverages(t); }), object, "/financial/{t}/balance-sheet/averages", "periodType=ANNUAL"},
      {"analyst estimate averages", op([=](const QString &t) mutable { return fin.getAnalystEstimateAverages(t, QStringLiteral("QUARTERLY")); }), object, "/financial/{t}/analyst-estimates/averages", "periodType=QUARTERLY&limit=12"},
      {"growth estimates", op([=](const QString &t) mutable { return fin.getGrowthEstimates(t); }), list, "/financial/{t}/growth-estimates", "limit=20"},
      {"earnings estimates", op([=](const QString &t) mutable { return fin.getEarningsEstimates(t, QStringLiteral("ANNUAL")); }), list, "/financial/{t}/earnings-estimates", "limit=20&periodType=ANNUAL"},
      {"share metrics", op([=](const QString &t) mutable { return fin.getShareMetrics(t); }), list, "/financial/{t}/share-metrics", "limit=8&periodType=ANNUAL"},
      {"forward valuation", op([=](const QString &t) mutable { return fin.getForwardValuation(t); }), object, "/financial/{t}/forward-valuation", ""},
      {"balance sheet tab", op([](const QString &t) { return BalanceSheetService().getHistoricalAnnualBalanceSheets(t); }), list, "/financial/{t}/balance-sheet", "limit=5&periodType=annual"},
      {"cash flow tab", op([](const QString &t) { return CashFlowService().getHistoricalAnnualCashFlowStatements(t); }), list, "/financial/{t}/cash-flow", "limit=5&period=annual"},

      {"congressional trading", op([=](const QString &t) mutable { return an.getCongressionalTrading(t, 100); }), list, "/analysis/{t}/congressional-trading", "limit=100"},
      {"insider trading", op([=](const QString &t) mutable { return an.getInsiderTrading(t); }), list, "/analysis/{t}/insider-trading", ""},
      {"DCF analyses", op([=](const QString &t) mutable { return an.getDcfAnalyses(t); }), list, "/analysis/{t}/dcf", ""},
      {"analyst coverage", op([=](const QString &t) mutable { return an.getAnalystCoverage(t, 20); }), list, "/analysis/{t}/analyst-coverage", "limit=20"},
      {"analyst estimates", op([=](const QString &t) mutable { return an.getAnalystEstimates(t, 10); }), list, "/financial/{t}/analyst-estimates", "limit=10"},
      {"analyst rating trend", op([=](const QString &t) mutable { return an.getAnalystRatingTrend(t); }), object, "/analysis/{t}/analyst-rating-trend", "days=365&interval=month"},
      {"major shareholders", op([=](const QString &t) mutable { return an.getMajorShareholders(t); }), list, "/analysis/{t}/major-shareholders", ""},
      {"institutional holdings", op([=](const QString &t) mutable { return an.getInstitutionalHoldings(t); }), list, "/analysis/{t}/institutional-holdings", ""},
      {"congressional ratio series", op([=](const QString &t) mutable { return an.getCongressionalRatioSeries(t, TradingSummaryRange::oneMonth); }), series, "/analysis/{t}/congressional-ratio-series", "range=1m"},
      {"insider ratio series", op([=](const QString &t) mutable { return an.getInsiderRatioSeries(t, TradingSummaryRange::all); }), series, "/analysis/{t}/insider-ratio-series", "range=all"},
      {"congressional summary range", op([=](const QString &t) mutable { return an.getCongressionalSummaryRange(t, TradingSummaryRange::oneYear); }), object, "/analysis/{t}/congressional-summary-range", "range=1y"},
      {"insider summary range", op([=](const QString &t) mutable { return an.getInsiderSummaryRange(t, TradingSummaryRange::oneYear); }), object, "/analysis/{t}/insider-summary-range", "range=1y"},
      {"congressional trend", op([=](const QString &t) mutable { return an.getCongressionalTrend(t); }), object, "/analysis/{t}/congressional-trend", "days=90"},
      {"insider trend", op([=](const QString &t) mutable { return an.getInsiderTrend(t); }), object, "/analysis/{t}/insider-trend", "days=90"},
      {"DCF sensitivity", op([=](const QString &t) mutable { return an.getDcfSensitivity(t); }), object, "/analysis/{t}/dcf/sensitivity", "steps=3"},
      {"latest DCF", op([=](const QString &t) mutable { return an.getLatestDcf(t); }), nullptr, "/analysis/{t}/dcf/latest", ""},
      {"recent senate trades", op([=](const QString &) mutable { return an.getRecentSenateTrades(std::nullopt, end); }), list, "/analysis/congress/senate/recent", "endDate=2024-05-01T12%3A00%3A00.000Z&limit=50"},
      {"recent senate trades, cursor", op([=](const QString &) mutable { return an.getRecentSenateTrades(QStringLiteral("c 1"), end); }), list, "/analysis/congress/senate/recent", "endDate=2024-05-01T12%3A00%3A00.000Z&limit=50&cursor=c%201"},
      {"recent insider trades", op([=](const QString &) mutable { return an.getRecentInsiderTrades(std::nullopt, end); }), list, "/analysis/insiders/recent", "endDate=2024-05-01T12%3A00%3A00.000Z&limit=50"},
      {"congress trades", op([=](const QString &) mutable { return an.getCongressTrades(QStringLiteral("Jo Doe"), QStringLiteral("senate"), QStringLiteral("democrat"), QStringLiteral("Ca")); }), list, "/analysis/congress/trades", "name=Jo%20Doe&chamber=SENATE&party=DEMOCRAT&state=Ca&limit=50"},
      {"insider trades", op([=](const QString &) mutable { return an.getInsiderTrades(QStringLiteral("Al"), QStringLiteral("9")); }), list, "/analysis/insiders/trades", "name=Al&limit=50&cursor=9"},
      {"congress profile", op([=](const QString &) mutable { return an.getCongressProfile(QStringLiteral("Jo"), std::nullopt, QStringLiteral("other")); }), object, "/analysis/congress/profile", "name=Jo&party=OTHER"},
      {"congress profile, ASCII upper-casing", op([=](const QString &) mutable { return an.getCongressProfile(QStringLiteral("Jo"), QStringLiteral("house"), QStringLiteral("d\u00e9mocrat"), QStringLiteral("ny")); }), object, "/analysis/congress/profile", "name=Jo&chamber=HOUSE&party=D%C3%A9MOCRAT&state=ny"},
      {"insider profile", op([=](const QString &) mutable { return an.getInsiderProfile(QStringLiteral("Al")); }), object, "/analysis/insiders/profile", "name=Al"},
      {"shareholder holdings", op([=](const QString &) mutable { return an.getShareholderHoldings(QStringLiteral("0001"), QStringLiteral("Big Fund")); }), list, "/analysis/shareholders/holdings", "name=Big%20Fund&cik=0001"},
  };
}

class RequestTableTest : public CompanyDataTest {};

TEST_F(RequestTableTest, EveryOperationSendsItsPathAndExactQuery) {
  // The raw ticker and the form it must take as a single path segment. A dot stays as it is, but a
  // slash or a question mark has to be encoded: "A/B" left raw would become two segments, and
  // "Q?x" would start the query early.
  const std::vector<std::pair<QString, QString>> tickers = {
      {QStringLiteral("BRK.B"), QStringLiteral("BRK.B")},
      {QStringLiteral("A/B"), QStringLiteral("A%2FB")},
      {QStringLiteral("Q?x"), QStringLiteral("Q%3Fx")},
      {QStringLiteral("../etc"), QStringLiteral("..%2Fetc")},
  };
  for (const RequestCase &c : requestCases()) {
    SCOPED_TRACE(c.name);
    // The previous row's handler answers with that row's data, which may be a list where this row
    // needs an object.
    server.clearRoutes();
    // The handler gets its own copy, so it does not depend on the loop's reference.
    const Json data = c.data;
    // The wildcard answers whatever path is asked. A wrong path therefore shows up in the lookup
    // below, with the expected path in the message, rather than as a failed call.
    server.onRequest("GET", QStringLiteral("/api/v2/*"), [data](const RecordedRequest &) { return CannedResponse::envelope(data); });
    const bool usesTicker = c.path.contains(QLatin1String("{t}"));
    for (const auto &[ticker, encoded] : tickers) {
      // Rows without "{t}" would send the same request for all four tickers, so they run for the
      // first one and skip the rest.
      if (!usesTicker && ticker != tickers.front().first) continue;
      SCOPED_TRACE(ticker.toStdString());
      // Without this, a request from the previous ticker or row would still be in the record when
      // the path is looked up.
      server.clearRequests();
      // Runs the call to its end, so its requests are recorded before they are read. A failure of
      // the service surfaces here as an exception.
      runTask(c.call(ticker));
      // Works on a copy, because replace() changes the string in place and the template is needed
      // again for the next ticker. For "A/B" the ratios row gives /api/v2/financial/A%2FB/ratios.
      const QString path = QStringLiteral("/api/v2") + QString(c.path).replace(QLatin1String("{t}"), encoded);
      const auto requests = server.requests();
      // Searches instead of taking the first request, because getMetricsAndRatios sends two and
      // this row is about one of them.
      const auto r = std::find_if(requests.begin(), requests.end(), [&](const RecordedRequest &x) { return x.encodedPath == path; });
      // Must be an ASSERT: the iterator is dereferenced below. It also leaves the whole test, so
      // the rows after a missing request are not run.
      ASSERT_NE(r, requests.end()) << path.toStdString();
      EXPECT_EQ(r->method, QByteArray("GET"));
      EXPECT_EQ(r->query, c.query);
    }
  }
}

TEST_F(RequestTableTest, TickersThatCannotBeOneSegmentAreRefusedBeforeAnyRequest) {
  // Encoding cannot help these. Dots are not reserved characters, so "." and ".." would go out as
  // relative path segments, and an empty ticker would leave /financial//key-metrics. Compare
  // "../etc" above, which is accepted because its slash can be encoded.
  for (const QString &ticker : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_THROW(runTask(FinancialService().getKeyMetrics(ticker)), std::invalid_argument);
    EXPECT_THROW(runTask(AnalysisService().getDcfAnalyses(ticker)), std::invalid_argument);
  }
  // Read once after all six calls: the refusal has to come before anything is sent, not from the
  // server's answer.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(RequestTableTest, DataOfTheWrongShape) {
  // The same empty object is read in three ways in this test. Where key metrics expects a list, it
  // is an error.
  server.on("GET", api("/financial/AAPL/key-metrics"), CannedResponse::envelope(Json::object()));
  EXPECT_EQ(expectApiFailure(FinancialService().getKeyMetrics(QStringLiteral("AAPL"))).code(), QStringLiteral("PARSE_ERROR"));

  // For the forward valuation an empty object means that there is none, so the result is absent
  // and nothing is thrown.
  server.on("GET", api("/financial/AAPL/forward-valuation"), CannedResponse::envelope(Json::object()));
  EXPECT_FALSE(runTask(FinancialService().getForwardValuation(QStringLiteral("AAPL"))).has_value());

  // Analyst estimates also expect a list, but here the wrong shape reads as an empty one.
  server.on("GET", api("/financial/AAPL/analyst-estimates"), CannedResponse::envelope(Json::object()));
  EXPECT_TRUE(runTask(AnalysisService().getAnalystEstimates(QStringLiteral("AAPL"))).empty());

  // Average ratios swallow even a server failure: the caller gets a result whose three parts are
  // missing, and the log line naming the ticker is the trace that remains.
  server.on("GET", api("/averages/company/AAPL/financial-ratios"),
            CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  const CompanyAverageRatios ratios = runTask(FinancialService().getAverageRatios(QStringLiteral("AAPL")));
  EXPECT_FALSE(ratios.market || ratios.sector || ratios.industry);
  EXPECT_TRUE(logsContain(QStringLiteral("Error loading company average ratios for AAPL: ")));

  // Sends one of the three groups. The market list holds one estimate, and the two groups left out
  // of the answer read as empty lists.
  server.on("GET", api("/financial/AAPL/analyst-estimates/averages"),
            CannedResponse::envelope(Json{{"market", Json::array({{{"id", "e1"}, {"ticker", "AAPL"}, {"fiscalPeriod", "FY"}, {"fiscalYear", 2025}, {"reportDate", "2025-01-01"}}})}}));
  const AnalystEstimateAverages estimates =
      runTask(FinancialService().getAnalystEstimateAverages(QStringLiteral("AAPL"), QStringLiteral("ANNUAL")));
  EXPECT_EQ(estimates.market.size(), 1u);
  EXPECT_TRUE(estimates.sector.empty() && estimates.industry.empty());

  // The bare 3 is not a point and is skipped, while the element after it is kept. Two elements in,
  // one point out, with the ratio taken from "buyRatio".
  server.on("GET", api("/analysis/AAPL/congressional-ratio-series"),
            CannedResponse::envelope(Json{{"series", Json::array({3, {{"date", "2025-01-01"}, {"buyRatio", 0.7}}})}}));
  const auto points = runTask(AnalysisService().getCongressionalRatioSeries(QStringLiteral("AAPL"), TradingSummaryRange::all));
  // Has to stop the test on a wrong size, because points[0] is read next.
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0].ratio, 0.7);

  // Null data reads as no trades, not as a parse failure.
  server.on("GET", api("/analysis/congress/senate/recent"), CannedResponse::envelope(nullptr));
  EXPECT_TRUE(runTask(AnalysisService().getRecentSenateTrades(std::nullopt, DateTime::nowUtc())).empty());
}

TEST_F(RequestTableTest, TheCashFlowTabNeverFails) {
  // Nothing listens at this address, so the request fails while connecting and there is no answer
  // or status to read. It is set before the service is created and called.
  qputenv("TARVOLO_API_BASE", HttpTestServer::closedPortUrl().toUtf8());
  EXPECT_TRUE(runTask(CashFlowService().getHistoricalAnnualCashFlowStatements(QStringLiteral("AAPL"))).empty());
  // The empty list alone could pass for a company without statements. The failure has to be
  // visible elsewhere, both in the log and in the recorded reports.
  EXPECT_TRUE(logsContain(QStringLiteral("Error getting V2 cash flow statements: ")));
  EXPECT_FALSE(reports->messages.isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
