/*
 * Drives the market, market-data, shareholder-returns and congressional-summary services against
 * the fixture's test server, and checks both the requests they send and what they make of the
 * answers. A test sets canned answers on the server, runs the service's coroutine to its end with
 * runTask, and then looks at the result, the recorded requests, the log or the fixture's report
 * list. The services part ways on failure, and the tests pin this down: MarketService falls back
 * to a fixed value and logs, MarketDataService and ShareholderReturnsService raise, and the
 * congressional summary answers an empty list and files a report. Requests, logs and reports pile
 * up within a test, so checks that something is absent come before the step that would produce it,
 * or after a clear.
 */
#include "support/company_data_fixture.h"

#include "services/analysis/analysis_service.h"
#include "services/api/api_exception.h"
#include "services/market/market_data_service.h"
#include "services/market/market_service.h"
#include "services/market/shareholder_returns_service.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace tarvolo::testing {
namespace {

// Passing false leaves out just the volume, which is enough to make a candle unreadable to both
// candle readers tested below.
Json candle(bool withVolume = true) {
  Json c = {{"id", "c1"}, {"ticker", "SPY"}, {"date", "2025-01-02T00:00:00.000Z"}, {"open", 1.0}, {"high", 2.0},
            {"low", 0.5},  {"close", 1.5}};
  if (withVolume) c["volume"] = 100;
  return c;
}

class MarketServicesTest : public CompanyDataTest {};

// (operation) -> (path, exact query) of the market, market-data, shareholder
// returns and congressional summary services, with tickers that must stay
// one path segment.
TEST_F(MarketServicesTest, EveryOperationSendsItsPathAndExactQuery) {
  struct Case {
    const char *name;
    // The task carries no result, so operations with different result types fit into one table.
    std::function<QCoro::Task<>(const QString &)> call;
    // Must have the outer shape the operation reads, list or object. The contents hardly matter,
    // since the results are thrown away.
    Json data;
    QString path;  // after "/api/v2", "{t}" for the encoded ticker
    // Compared as raw text, so the order of the parameters and their encoding count; an empty
    // string means that no query may be sent.
    QString query;
  };
  const auto run = [](auto f) {
    // This lambda is itself a coroutine: its captures live in the closure and not in the coroutine
    // frame, and the ticker comes by reference. Both must outlive the task, which holds because
    // the closure sits in the table and runTask finishes before the loop moves on. It is mutable
    // because the wrapped lambdas are, and a const f could not be called.
    return [f](const QString &t) mutable -> QCoro::Task<> {
      auto task = f(t);
      co_await std::move(task);
    };
  };
  // The table's lambdas capture these by copy, so the cases that use them each work on a service
  // object of their own.
  MarketService market;
  MarketDataService data;
  const Json list = Json::array();
  const Json object = Json{{"x", 1}};
  // The hours are there to be dropped: the expected query holds only the days, 2024-03-07 and
  // 2025-04-11.
  const DateTime start = DateTime::local(2024, 3, 7, 15, 0, 0);
  const DateTime end = DateTime::local(2025, 4, 11, 9, 0, 0);
  // Arguments left out in a call pin the defaults: getTickerCandles is given only "2y" and the
  // ticker, yet interval=1d must be sent. Dates passed as nullopt must vanish from the query,
  // leaving limit=30 alone. In the list queries the joining comma is encoded as well, so AAPL with
  // A/B becomes tickers=AAPL%2CA%2FB.
  const std::vector<Case> cases = {
      {"market candles, defaults", run([=](const QString &) mutable { return market.getMarketCandles(); }), list, "/market/SPY/candles", "period=1y&interval=1d"},
      {"ticker candles", run([=](const QString &t) mutable { return market.getTickerCandles(QStringLiteral("2y"), t); }), list, "/market/{t}/candles", "period=2y&interval=1d"},
      {"quote", run([=](const QString &t) mutable { return market.getQuote(t); }), object, "/market/{t}/quote", ""},
      {"indicators", run([=](const QString &) mutable { return market.getTechnicalIndicators(QStringLiteral("global")); }), object, "/market/indicators", "limit=20&marketScope=global"},
      {"movers", run([=](const QString &) mutable { return market.getMarketMovers(QStringLiteral("global")); }), object, "/market/movers", "type=all&limit=20&marketScope=global"},
      {"breadth", run([=](const QString &) mutable { return market.getMarketBreadth(); }), object, "/market/breadth", ""},
      {"sectors", run([=](const QString &) mutable { return market.getSectorPerformance(); }), list, "/market/sectors", ""},
      {"indices", run([=](const QString &) mutable { return market.getMarketIndices(); }), object, "/market/indices", ""},
      {"market open", run([=](const QString &) mutable { return market.isMarketOpen(); }), object, "/market", ""},
      {"candles by dates", run([=](const QString &t) mutable { return data.getCandles(t, start, end); }), list, "/market/{t}/candles", "startDate=2024-03-07&endDate=2025-04-11"},
      {"candles by limit", run([=](const QString &t) mutable { return data.getCandles(t, std::nullopt, std::nullopt, 30); }), list, "/market/{t}/candles", "limit=30"},
      {"candles batch", run([=](const QString &t) mutable { return data.getCandlesBatch({QStringLiteral("AAPL"), t}); }), list, "/market/candles/batch", "tickers=AAPL%2C{t}&limit=30&period=30d"},
      {"earnings", run([=](const QString &t) mutable { return data.getEarnings(t); }), list, "/market/{t}/earnings", ""},
      {"surprise trend", run([=](const QString &t) mutable { return data.getEarningsSurpriseTrend(t); }), object, "/market/{t}/earnings-surprise-trend", "limit=12"},
      {"risk metrics", run([=](const QString &t) mutable { return data.getRiskMetrics(t); }), object, "/market/{t}/risk-metrics", "period=1y&window=30"},
      {"shareholder returns", run([](const QString &t) { return ShareholderReturnsService().getShareholderReturns(t); }), object, "/financial/{t}/shareholder-returns", ""},
      {"congressional summary", run([](const QString &t) { return analysis::AnalysisService().getCongressionalTradingSummary({QStringLiteral("AAPL"), t}); }), list, "/analysis/congressional-trading/summary", "tickers=AAPL%2C{t}&days=30"},
  };
  // The path form and the query form of each ticker.
  const std::vector<std::tuple<QString, QString, QString>> tickers = {
      {QStringLiteral("MSFT"), QStringLiteral("MSFT"), QStringLiteral("MSFT")},
      {QStringLiteral("BRK.B"), QStringLiteral("BRK.B"), QStringLiteral("BRK.B")},
      {QStringLiteral("A/B"), QStringLiteral("A%2FB"), QStringLiteral("A%2FB")},
      {QStringLiteral("X?y"), QStringLiteral("X%3Fy"), QStringLiteral("X%3Fy")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the previous case's wildcard route, whose answer may have the wrong shape for
    // this operation.
    server.clearRoutes();
    // Copied into the handler, because the handler stays on the server after this iteration's
    // variables are gone.
    const Json answer = c.data;
    // The wildcard also answers a wrong path, so a mistake shows up as a readable path mismatch
    // below and not as a failed request.
    server.onRequest("GET", QStringLiteral("/api/v2/*"), [answer](const RecordedRequest &) { return CannedResponse::envelope(answer); });
    for (const auto &[ticker, inPath, inQuery] : tickers) {
      SCOPED_TRACE(ticker.toStdString());
      server.clearRequests();
      runTask(c.call(ticker));
      // ASSERT and not EXPECT, since first() on an empty list is not allowed.
      ASSERT_EQ(server.requests().size(), 1);
      const RecordedRequest r = server.requests().first();  // a copy: requests() hands out a list by value
      EXPECT_EQ(r.method, QByteArray("GET"));
      // For the quote case and A/B the path must be /api/v2/market/A%2FB/quote; a bare slash would
      // split the ticker into two segments. QString(c.path) makes a copy because replace() changes
      // its object in place and the case is reused for the next ticker.
      EXPECT_EQ(r.encodedPath, QStringLiteral("/api/v2") + QString(c.path).replace(QLatin1String("{t}"), inPath));
      EXPECT_EQ(r.query, QString(c.query).replace(QLatin1String("{t}"), inQuery));
    }
  }
  // Reports are not cleared between the cases, so this one check covers the whole table.
  EXPECT_TRUE(reports->messages.isEmpty()) << reports->messages.join(QStringLiteral(" | ")).toStdString();
}

// With a 500 on every path, the calls must still finish without throwing, and give an empty list,
// no quote, a default object, zeros or false.
TEST_F(MarketServicesTest, TheMarketServiceAnswersItsFixedValueOnAnyFailure) {
  server.onRequest("GET", QStringLiteral("/api/v2/*"), [](const RecordedRequest &) {
    return CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down"));
  });
  MarketService market;
  EXPECT_TRUE(runTask(market.getMarketCandles()).empty());
  EXPECT_FALSE(runTask(market.getQuote(QStringLiteral("AAPL"))).has_value());
  EXPECT_EQ(runTask(market.getTechnicalIndicators(QStringLiteral("us"))), MarketIndicators{});
  EXPECT_EQ(runTask(market.getMarketMovers(QStringLiteral("global"))), MarketMovers{});
  EXPECT_EQ(runTask(market.getMarketBreadth()), (MarketBreadth{0, 0, 0, 0}));
  EXPECT_TRUE(runTask(market.getSectorPerformance()).empty());
  EXPECT_TRUE(runTask(market.getMarketIndices()).isEmpty());
  // False stands for a closed market as well as for a failed check; only the log line tells them
  // apart.
  EXPECT_FALSE(runTask(market.isMarketOpen()));
  // The prefix ends before the error text, which is left open. SPY appears because
  // getMarketCandles takes no ticker here.
  EXPECT_TRUE(logsContain(QStringLiteral("Error getting market candles for SPY: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("Error getting market movers: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("Error checking market status: ")));
}

TEST_F(MarketServicesTest, ReadingTheMarketAnswers) {
  struct OpenCase {
    Json data;
    bool open;
  };
  // The key is_open goes first, and isOpen is consulted only when is_open is missing or null:
  // false beside isOpen true stays false, while null beside it gives true. Only a JSON boolean
  // counts, so "true" and 1 both read as closed.
  const std::vector<OpenCase> open = {
      {{{"is_open", false}, {"isOpen", true}}, false},
      {{{"isOpen", true}}, true},
      {{{"is_open", nullptr}, {"isOpen", true}}, true},
      {{{"is_open", "true"}}, false},
      {{{"is_open", 1}}, false},
  };
  for (const OpenCase &c : open) {
    SCOPED_TRACE(c.data.dump());
    // Sets the same path anew for each row, so the newest answer has to win over the one before
    // it.
    server.on("GET", api("/market"), CannedResponse::envelope(c.data));
    EXPECT_EQ(runTask(MarketService().isMarketOpen()), c.open);
  }

  // Null sectors are no failure (no debug line); a number among them is.
  server.on("GET", api("/market/sectors"), CannedResponse::envelope(nullptr));
  EXPECT_TRUE(runTask(MarketService().getSectorPerformance()).empty());
  // Has to stand before the next answer, which logs this very text.
  EXPECT_FALSE(logsContain(QStringLiteral("Error getting sector performance: ")));
  // Reading is all or nothing: the valid Energy entry is lost along with the 3.
  server.on("GET", api("/market/sectors"), CannedResponse::envelope(Json::array({{{"sector", "Energy"}}, 3})));
  EXPECT_TRUE(runTask(MarketService().getSectorPerformance()).empty());
  EXPECT_TRUE(logsContain(QStringLiteral("Error getting sector performance: ")));

  // One candle without its volume empties the whole answer.
  server.on("GET", api("/market/AAPL/candles"), CannedResponse::envelope(Json::array({candle(), candle(false)})));
  EXPECT_TRUE(runTask(MarketService().getTickerCandles(QStringLiteral("2y"), QStringLiteral("AAPL"))).empty());
  // The same answer that MarketService turned into an empty list is raised here, so callers of
  // MarketDataService must handle it.
  EXPECT_THROW(runTask(MarketDataService().getCandles(QStringLiteral("AAPL"))), std::exception);
}

TEST_F(MarketServicesTest, TheMarketDataServicePassesFailuresOnAndReadsBatches) {
  MarketDataService data;
  // An empty ticker list is answered without asking the server. This runs first because the next
  // line expects no request at all so far.
  EXPECT_TRUE(runTask(data.getCandlesBatch({})).empty());
  EXPECT_TRUE(server.requests().isEmpty());

  // Unusable entries are skipped one by one and do not spoil the batch: MSFT has no candles, 7 is
  // no object and the null ticker gives no key. The second AAPL entry replaces the first, so the
  // map ends with one key holding 2 candles, not 1 or 3. A ticker that was asked for can therefore
  // be missing from the map.
  server.on("GET", api("/market/candles/batch"),
            CannedResponse::envelope(Json::array({{{"ticker", "AAPL"}, {"candles", Json::array({candle()})}},
                                                  {{"ticker", "MSFT"}},
                                                  7,
                                                  {{"ticker", nullptr}, {"candles", Json::array()}},
                                                  {{"ticker", "AAPL"}, {"candles", Json::array({candle(), candle()})}}})));
  const auto batch = runTask(data.getCandlesBatch({QStringLiteral("AAPL"), QStringLiteral("MSFT")}));
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(batch.at(QStringLiteral("AAPL")).size(), 2u);

  server.on("GET", api("/market/AAPL/risk-metrics"), CannedResponse::envelope(Json::object()));
  // An empty object means that there are no metrics; it is not raised as a failure.
  EXPECT_FALSE(runTask(data.getRiskMetrics(QStringLiteral("AAPL"))).has_value());

  server.on("GET", api("/market/AAPL/earnings"), CannedResponse::failure(429, QStringLiteral("RATE_LIMITED"), QStringLiteral("slow down")));
  // The error's code and text from the body and the HTTP status must all reach the caller
  // unchanged.
  const ApiException e = expectApiFailure(data.getEarnings(QStringLiteral("AAPL")));
  EXPECT_EQ(e.code(), QStringLiteral("RATE_LIMITED"));
  EXPECT_EQ(e.message(), QStringLiteral("slow down"));
  EXPECT_EQ(e.statusCode(), 429);
}

// The answer's lists become period -> total return maps; an answer of
// another shape reads as no returns (not as a failure).
TEST_F(MarketServicesTest, ShareholderReturnsAreReshapedAndFailuresAreLoggedAndRaised) {
  // The total is taken as Json so that rows can pass a number, a null or a string.
  const auto item = [](const char *period, Json total) { return Json{{"period", period}, {"totalReturn", std::move(total)}}; };
  const QString aapl = QStringLiteral("AAPL");
  struct Case {
    const char *name;
    Json answer;
    ShareholderReturns expected;
  };
  // In the first row "1 Year" ends at 14.0, the later of 12.5 and 14, while "3 Years" without a
  // total and "5 Years" with a null one leave no entry. Missing or null lists still yield a result
  // that carries the ticker. A malformed item or list discards everything, so those rows expect a
  // fully default object without even the ticker.
  const std::vector<Case> cases = {
      {"a later period replaces an earlier, a missing total is skipped",
       {{"returns", {item("1 Year", 12.5), item("1 Year", 14), Json{{"period", "3 Years"}}, item("5 Years", nullptr)}},
        {"marketReturns", {item("1 Month", -2)}}},
       {{{QStringLiteral("1 Year"), 14.0}}, {{QStringLiteral("1 Month"), -2.0}}, aapl}},
      {"missing and null lists are none", {{"returns", nullptr}}, {{}, {}, aapl}},
      {"an item without a period", {{"returns", {Json{{"totalReturn", 1}}}}}, {}},
      {"a list that is no list", {{"returns", Json::array()}, {"marketReturns", "soon"}}, {}},
      {"a total that is no number", {{"returns", {item("1 Year", "12")}}}, {}},
      {"an item that is no object", {{"marketReturns", {1}}}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", api("/financial/AAPL/shareholder-returns"), CannedResponse::envelope(c.answer));
    EXPECT_EQ(runTask(ShareholderReturnsService().getShareholderReturns(aapl)), c.expected);
  }
  server.on("GET", api("/financial/AAPL/shareholder-returns"),
            CannedResponse::envelope(Json{{"returns", {{"dividendYield", 0.5}}}, {"buybacks", Json::array()}}));
  EXPECT_TRUE(runTask(ShareholderReturnsService().getShareholderReturns(aapl)).isEmpty());
  // The keys are logged in the order of the answer; sorted, buybacks would come first.
  EXPECT_TRUE(logsContain(QStringLiteral("[ShareholderReturnsServiceV2] Response keys: [returns, buybacks]")));

  // Here the answer as a whole is a list and not an object, and that is raised as PARSE_ERROR,
  // unlike the odd shapes inside an object above.
  server.on("GET", api("/financial/MSFT/shareholder-returns"), CannedResponse::envelope(Json::array()));
  EXPECT_EQ(expectApiFailure(ShareholderReturnsService().getShareholderReturns(QStringLiteral("MSFT"))).code(),
            QStringLiteral("PARSE_ERROR"));
  EXPECT_TRUE(logsContain(QStringLiteral("[ShareholderReturnsServiceV2] Error getting shareholder returns for MSFT: ")));
  EXPECT_TRUE(logsContain(QStringLiteral("[ShareholderReturnsServiceV2] ERROR: ")));
}

TEST_F(MarketServicesTest, TheCongressionalSummaryNeverFails) {
  analysis::AnalysisService summary;
  // No tickers means no request, checked while the server's record is still empty.
  EXPECT_TRUE(runTask(summary.getCongressionalTradingSummary({})).empty());
  EXPECT_TRUE(server.requests().isEmpty());

  // The unknown field "extra" must be ignored and not make the row unreadable.
  const Json rows = Json::array({{{"ticker", "AAPL"}, {"buys", 2}, {"sells", 1}, {"net", 1}, {"extra", "kept"}}});
  server.on("GET", api("/analysis/congressional-trading/summary"), CannedResponse::envelope(rows));
  const std::vector<CongressTradingSummary> got =
      runTask(summary.getCongressionalTradingSummary({QStringLiteral("AAPL"), QStringLiteral("MSFT")}));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (CongressTradingSummary{"AAPL", 2, 1, 1}));
  // queryValue gives the decoded text, hence a plain comma where the raw query has %2C.
  EXPECT_EQ(server.requests().last().queryValue(QStringLiteral("tickers")), QStringLiteral("AAPL,MSFT"));
  EXPECT_TRUE(reports->messages.isEmpty());

  struct Case {
    const char *name;
    CannedResponse answer;
  };
  // One failure comes from reading a successful answer of the wrong shape, the other from the
  // server itself; both must end the same way.
  const std::vector<Case> failures = {
      {"an object for a list", CannedResponse::envelope(Json{{"ticker", "AAPL"}})},
      {"a server error", CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down"))},
  };
  for (const Case &c : failures) {
    SCOPED_TRACE(c.name);
    // Without this the count below would include the previous case's report.
    reports->messages.clear();
    server.on("GET", api("/analysis/congressional-trading/summary"), c.answer);
    EXPECT_TRUE(runTask(summary.getCongressionalTradingSummary({QStringLiteral("AAPL")})).empty());
    // The empty result looks just like an answer without rows, so the single report is what makes
    // the failure visible.
    EXPECT_EQ(reports->messages.size(), 1);
  }
}

}  // namespace
}  // namespace tarvolo::testing
