/*
 * Tests the search that asks the company endpoint and the ETF endpoint for one text and merges the
 * two answers into a ranked list of options. Built on the same search, resolve() picks a single
 * option or none, and resolveChecked() also says whether part of the search failed. ETF answers
 * are cached for the whole process under the search text, so tests that repeat a text with new
 * answers must call EtfService::clearSearchCache() in between. Symbols are compared as ordered
 * lists, which makes the ranking part of the result.
 */
#include "support/company_data_fixture.h"

#include "services/company/ticker_search_service.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

class TickerSearchTest : public CompanyDataTest {
 protected:
  void serveStocks(const Json &rows) { server.on("GET", api("/companies/search"), CannedResponse::envelope(rows)); }
  void serveEtfs(const Json &rows) {
    // The envelope is written out without a "pagination" member, which the ETF reader accepts.
    server.on("GET", api("/etfs"), CannedResponse::json(200, Json{{"success", true}, {"data", rows}}));
  }
  static Json etf(const char *ticker, const char *name) { return Json{{"ticker", ticker}, {"name", name}}; }
  // Keeps the order of the options, so comparing its result checks the ranking as well as the
  // content.
  static QStringList symbols(const std::vector<TickerSearchOption> &options) {
    QStringList out;
    for (const auto &o : options) out.append(o.symbol);
    return out;
  }

  // A new object for each test, but not a new cache: ETF searches are remembered across EtfService
  // instances.
  TickerSearchService search{CompanyService::instance(), EtfService()};
};

TEST_F(TickerSearchTest, MergesRanksAndPrefersTheStock) {
  // Served out of order on purpose. For "AB" the exact match comes first, then AB.C, ABC and ABD,
  // which start with it, and last XAB, which merely contains it. AB exists in both answers and the
  // stock wins, so six rows give five options. Symbols are upper-cased and names trimmed on the
  // way: "ab.c" becomes AB.C.
  serveStocks(Json::array({companyRow(QStringLiteral("XAB")), companyRow(QStringLiteral("ABD")),
                           companyRow(QStringLiteral("AB"), {{"name", "  AB Corp "}}), companyRow(QStringLiteral("ABC"))}));
  serveEtfs(Json::array({etf("AB", "AB Fund"), etf("ab.c", " AB Class C ")}));
  const std::vector<TickerSearchOption> options = runTask(search.search(QStringLiteral("AB")));
  EXPECT_EQ(symbols(options), (QStringList{QStringLiteral("AB"), QStringLiteral("AB.C"), QStringLiteral("ABC"),
                                           QStringLiteral("ABD"), QStringLiteral("XAB")}));
  EXPECT_EQ(options[0], TickerSearchOption(QStringLiteral("AB"), QStringLiteral("STOCK"), QStringLiteral("AB Corp")));
  EXPECT_EQ(options[1], TickerSearchOption(QStringLiteral("AB.C"), QStringLiteral("ETF"), QStringLiteral("AB Class C")));

  const RecordedRequest stocks = server.requestsTo("GET", api("/companies/search")).first();
  EXPECT_EQ(stocks.query, QStringLiteral("q=AB&resolveExactTicker=true"));
  EXPECT_EQ(server.requestsTo("GET", api("/etfs")).first().query, QStringLiteral("query=AB&limit=20&sortBy=marketCap"));
}

TEST_F(TickerSearchTest, TheQueryIsNormalisedAndAnEmptyOneAsksNothing) {
  serveStocks(Json::array());
  serveEtfs(Json::array({etf("SPY", "S&P 500")}));
  EXPECT_EQ(symbols(runTask(search.search(QStringLiteral("  spy ")))), QStringList{QStringLiteral("SPY")});
  EXPECT_EQ(server.requestsTo("GET", api("/companies/search")).first().queryValue(QStringLiteral("q")), QStringLiteral("SPY"));
  // Forgets the two requests of the search above, so that the check below proves the blank query
  // sent none.
  server.clearRequests();
  EXPECT_TRUE(runTask(search.search(QStringLiteral("   "))).empty());
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TickerSearchTest, OneFailingHalfLeavesTheOther) {
  struct Case {
    const char *name;
    // True fails the company request, false the ETF request; the other one answers with a single
    // row.
    bool stocksFail;
    QStringList expected;
  };
  for (const Case &c : std::vector<Case>{{"stocks fail", true, {QStringLiteral("QQQ")}},
                                         {"ETFs fail", false, {QStringLiteral("QCOM")}}}) {
    SCOPED_TRACE(c.name);
    server.clearRoutes();
    // Both runs search for "q". Without this, the second run could take QQQ from the cache, and
    // its failing ETF request would never be made.
    EtfService::clearSearchCache();
    if (c.stocksFail) {
      server.on("GET", api("/companies/search"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
      serveEtfs(Json::array({etf("QQQ", "Nasdaq 100")}));
    } else {
      serveStocks(Json::array({companyRow(QStringLiteral("QCOM"))}));
      server.on("GET", api("/etfs"), CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("bad")));
    }
    EXPECT_EQ(symbols(runTask(search.search(QStringLiteral("q")))), c.expected);
  }
}

TEST_F(TickerSearchTest, ResolveTakesTheExactSymbolOrTheOnlyShareClass) {
  struct Case {
    const char *name;
    Json etfs;
    std::optional<QString> expected;
  };
  // " x" is normalised to X. X.A and X.B are two share classes of it, so neither can be chosen.
  // X.A next to XY is chosen, since XY is a different symbol and not a class of X. A plain X beats
  // X.A.
  const std::vector<Case> cases = {
      {"two share classes", Json::array({etf("X.A", "A"), etf("X.B", "B")}), std::nullopt},
      {"one share class", Json::array({etf("X.A", "A"), etf("XY", "other")}), QStringLiteral("X.A")},
      {"the exact symbol", Json::array({etf("X.A", "A"), etf("X", "plain")}), QStringLiteral("X")},
  };
  serveStocks(Json::array());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one search text, so the first row's ETFs would otherwise answer for the next
    // two.
    EtfService::clearSearchCache();
    serveEtfs(c.etfs);
    const std::optional<TickerSearchOption> resolved = runTask(search.resolve(QStringLiteral(" x")));
    // Reduces the option to its symbol, so that "nothing resolved" and a resolved symbol are
    // compared in one check.
    EXPECT_EQ(resolved ? std::optional<QString>(resolved->symbol) : std::nullopt, c.expected);
  }
}

TEST(TickerSearchOptionTest, OptionsAreNormalised) {
  Company fund = Company::create(QStringLiteral("1"), QStringLiteral(" vfiax "), QStringLiteral(" Vanguard 500 "));
  // A company marked as a fund becomes an option of type ETF, not STOCK.
  fund.isFund = true;
  EXPECT_EQ(TickerSearchOption::fromCompany(fund),
            TickerSearchOption(QStringLiteral("VFIAX"), QStringLiteral("ETF"), QStringLiteral("Vanguard 500")));
  EXPECT_EQ(TickerSearchOption(QStringLiteral("brk.b"), QStringLiteral(" stock ")).type, QStringLiteral("STOCK"));
  for (const char *good : {"AAPL", "BRK.B", "^GSPC", "EURUSD=X", "BF-B"}) EXPECT_TRUE(isPlausibleTicker(QString::fromLatin1(good))) << good;
  // The check does not normalise: "aapl" is refused, so text must be upper-cased first. A dot is
  // allowed inside a symbol, as in BRK.B, but ".." is not a symbol.
  for (const char *bad : {"", "A,B", "A B", "..", "aapl", "A&B", "TOOLONGTICKERNAME"}) EXPECT_FALSE(isPlausibleTicker(QString::fromLatin1(bad))) << bad;
}

}  // namespace
}  // namespace tarvolo::testing

namespace tarvolo::testing {
namespace {

class TickerResolutionTest : public CompanyDataTest {
 protected:
  TickerSearchService search{CompanyService::instance(), EtfService()};
};

// The transaction form tells "no such ticker" from "the search could not say".
TEST_F(TickerResolutionTest, ResolveCheckedSaysWhenAHalfFailed) {
  // The company half fails while the ETF half succeeds with no rows. No option is found, yet that
  // proves nothing about the ticker, so searchFailed must be set.
  server.on("GET", api("/companies/search"), CannedResponse::failure(500, QStringLiteral("SERVER_ERROR"), QStringLiteral("down")));
  server.on("GET", api("/etfs"), CannedResponse::json(200, Json{{"success", true}, {"data", Json::array()}}));
  TickerSearchService::Resolution failed = runTask(search.resolveChecked(QStringLiteral("aapl")));
  EXPECT_FALSE(failed.option);
  EXPECT_TRUE(failed.searchFailed);

  // Removes the failing route and the empty ETF answer cached for this text, so that both halves
  // are asked afresh.
  server.clearRoutes();
  EtfService::clearSearchCache();
  server.on("GET", api("/companies/search"), CannedResponse::envelope(Json::array({companyRow(QStringLiteral("AAPL"))})));
  server.on("GET", api("/etfs"), CannedResponse::json(200, Json{{"success", true}, {"data", Json::array()}}));
  TickerSearchService::Resolution found = runTask(search.resolveChecked(QStringLiteral("aapl")));
  ASSERT_TRUE(found.option);
  EXPECT_EQ(found.option->symbol, QStringLiteral("AAPL"));
  EXPECT_FALSE(found.searchFailed);
}

}  // namespace
}  // namespace tarvolo::testing
