/*
 * Checks how the portfolio dashboard and the CSV import result are read from JSON. The tests go
 * from an empty object, through members that throw and members that fall back, to one larger
 * document whose values are followed into holdings, transactions and clarity. A helper then builds
 * dashboards from lists of currencies to test the two methods that compare them. The last test
 * covers import rows and their counts.
 */
#include "models/common/json_errors.h"
#include "models/portfolio/portfolio_dashboard_model.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

TEST(PortfolioDashboardRecords, AnEmptyObjectReadsAsNothingYet) {
  // No member is required: lists come out empty, numbers 0 and optional parts absent, so a caller
  // can show a dashboard before there is any data.
  const PortfolioDashboard d = PortfolioDashboard::fromJson(Json::object());
  EXPECT_FALSE(d.hasPortfolio);
  // The count is optional, so a missing count can be told apart from a count of 0.
  EXPECT_FALSE(d.portfolioCount);
  EXPECT_FALSE(d.portfolio);
  EXPECT_FALSE(d.overview);
  EXPECT_TRUE(d.performance.points.empty());
  EXPECT_EQ(d.performance.startValue, 0);
  EXPECT_TRUE(d.transactions.isEmpty());
  EXPECT_TRUE(d.holdings.isEmpty());
  EXPECT_TRUE(d.clarity.actions.empty());
  EXPECT_FALSE(d.clarity.concentration.topCompany);
  EXPECT_EQ(d.clarity.valuationTilt.unknownPct, 0);
  EXPECT_TRUE(d.exposure.insights.isEmpty());
}

// Which members fail the whole read and which fall back.
TEST(PortfolioDashboardRecords, StrictMembersFailLenientOnesFallBack) {
  struct Case {
    const char *name;
    Json json;
    bool fails;
  };
  // The same kind of mistake ends differently by member. The text "1000" throws for the overview
  // total, but the performance start value accepts it. Inside lists, an element that is no object
  // or a numeric ticker fails the whole dashboard, while unreadable units do not.
  const std::vector<Case> cases = {
      {"overview total as text", Json{{"overview", Json{{"totalValue", "1000"}}}}, true},
      {"count as text", Json{{"portfolioCount", "2"}}, true},
      {"clarity as text", Json{{"clarity", "none"}}, true},
      {"a list element that is no object", Json{{"holdings", Json::array({1})}}, true},
      {"a ticker that is a number", Json{{"transactions", Json::array({Json{{"ticker", 5}}})}}, true},
      {"portfolio as text gives no summary", Json{{"portfolio", "x"}}, false},
      {"performance start value as text", Json{{"performance", Json{{"startValue", "1000"}}}}, false},
      {"units as garbage text", Json{{"holdings", Json::array({Json{{"units", "lots"}}})}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fails) {
      // The exception type matters here: any other exception also fails the case.
      EXPECT_THROW(PortfolioDashboard::fromJson(c.json), JsonTypeError);
    } else {
      EXPECT_NO_THROW(PortfolioDashboard::fromJson(c.json));
    }
  }
  // The lenient reader parses the text, so "1000" gives 1000 and not the fallback 0.
  EXPECT_EQ(PortfolioDashboard::fromJson(Json{{"performance", Json{{"startValue", "1000"}}}}).performance.startValue, 1000);
  EXPECT_FALSE(PortfolioDashboard::fromJson(Json{{"portfolio", "x"}}).portfolio);
  // Only a real boolean counts: the text "true" neither throws nor turns the flag on.
  EXPECT_FALSE(PortfolioDashboard::fromJson(Json{{"hasPortfolio", "true"}}).hasPortfolio);
  EXPECT_TRUE(PortfolioDashboard::fromJson(Json{{"hasPortfolio", true}}).hasPortfolio);
  // The fraction is cut off, not rounded: 2.9 gives 2.
  EXPECT_EQ(PortfolioDashboard::fromJson(Json{{"portfolioCount", 2.9}}).portfolioCount, 2);
}

TEST(PortfolioDashboardRecords, MembersReadAsTheirRulesSay) {
  // The third holding is empty and the second transaction is nearly so, to show the defaults next
  // to filled members. Month 13 and day 40 make the first date impossible.
  const Json json = Json::parse(R"({
    "holdings": [{"ticker": "SPY", "marketValue": 500, "isEtf": true, "valuation": {"status": "UNDERVALUED"}},
                 {"ticker": "X", "marketValue": "250.5", "nativeMarketValue": 300}, {}],
    "transactions": [{"id": "t1", "side": "buy", "units": "2", "executedAt": "2025-13-40T00:00:00Z"},
                     {"executedAt": "2025-03-05T10:00:00Z", "fees": null}],
    "clarity": {"overlaps": [{"sourceTickers": ["SPY", 5], "sourceCount": 2.7}],
                "hiddenPositions": [{"label": "Apple", "isAlsoHeldDirectly": true}],
                "concentration": {"topCompany": {"label": "Apple", "percentage": 12}}}
  })");
  const PortfolioDashboard d = PortfolioDashboard::fromJson(json);
  // The size is asserted first because the lines below index up to element 2.
  ASSERT_EQ(d.holdings.size(), 3);
  EXPECT_EQ(d.holdings[0].nativeMarketValue, 500);  // falls back to the market value
  EXPECT_TRUE(d.holdings[0].isEtf);
  ASSERT_TRUE(d.holdings[0].valuation);
  EXPECT_EQ(d.holdings[0].valuation->status, QStringLiteral("UNDERVALUED"));
  EXPECT_EQ(d.holdings[1].marketValue, 250.5);
  EXPECT_EQ(d.holdings[1].nativeMarketValue, 300);
  // With neither value in the input, the fallback to the market value ends at 0.
  EXPECT_EQ(d.holdings[2].nativeMarketValue, 0);
  EXPECT_EQ(d.holdings[2].assetType, QStringLiteral("STOCK"));
  EXPECT_EQ(d.holdings[2].displayCurrency, QStringLiteral("USD"));
  // An impossible date stays absent; a good one reads.
  EXPECT_FALSE(d.transactions[0].executedAt);
  EXPECT_TRUE(d.transactions[1].executedAt);
  EXPECT_TRUE(d.transactions[0].isBuy());
  EXPECT_EQ(d.transactions[0].units, 2);
  EXPECT_FALSE(d.transactions[1].fees);
  // Source tickers are converted to text, so the number 5 becomes "5", unlike a transaction's
  // ticker, where a number throws.
  EXPECT_EQ(d.clarity.overlaps[0].sourceTickers, (QStringList{QStringLiteral("SPY"), QStringLiteral("5")}));
  // The count 2.7 loses its fraction and becomes 2.
  EXPECT_EQ(d.clarity.overlaps[0].sourceCount, 2);
  EXPECT_TRUE(d.clarity.hiddenPositions[0].isAlsoHeldDirectly);
  ASSERT_TRUE(d.clarity.concentration.topCompany);
  EXPECT_EQ(d.clarity.concentration.topCompany->percentage, 12);
}

TEST(PortfolioDashboardRecords, HoldingCurrenciesAndTheMixedNote) {
  // A null currency builds a holding without the currency key, and a null base leaves out the
  // whole portfolio object, so both stand for missing data and not for JSON null.
  const auto dashboard = [](Json base, std::vector<Json> currencies) {
    Json holdings = Json::array();
    for (const Json &c : currencies) holdings.push_back(c.is_null() ? Json::object() : Json{{"currency", c}});
    Json json{{"holdings", holdings}};
    if (!base.is_null()) json["portfolio"] = Json{{"baseCurrency", base}};
    return PortfolioDashboard::fromJson(json);
  };
  // " usd" is trimmed and upper-cased, which makes it a duplicate of "USD". The missing and the
  // empty currency add no entry of their own. The result is sorted, so EUR comes first although
  // usd was met first.
  EXPECT_EQ(dashboard(nullptr, {" usd", "USD", "eur", nullptr, ""}).holdingCurrencies(),
            (QStringList{QStringLiteral("EUR"), QStringLiteral("USD")}));
  struct Case {
    const char *name;
    Json base;
    std::vector<Json> currencies;
    bool mixed;
  };
  // The base is compared without regard to case, so usd and USD agree. Without a base, one
  // currency is not mixed but two are. A base with no holdings has nothing to differ from.
  for (const Case &c : std::vector<Case>{{"base usd, holdings USD", "usd", {"USD"}, false},
                                         {"no base, USD and EUR", nullptr, {"USD", "EUR"}, true},
                                         {"no base, USD only", nullptr, {"USD"}, false},
                                         {"base USD, no holdings", "USD", {}, false},
                                         {"base USD, one in EUR", "USD", {"USD", "EUR"}, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dashboard(c.base, c.currencies).hasMixedCurrencies(), c.mixed);
  }
}

TEST(PortfolioCsvImportRecords, RowsAndCounts) {
  // The counts are read by themselves and not derived from the rows: 2 accepted rows stand beside
  // an empty list.
  const PortfolioCsvImportResult none = PortfolioCsvImportResult::fromJson(Json{{"acceptedRows", 2}});
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(none.acceptedRows, 2);
  const PortfolioCsvImportResult one = PortfolioCsvImportResult::fromJson(Json{{"rows", Json::array({Json{{"lineNumber", 3}}})}});
  ASSERT_EQ(one.rows.size(), 1u);
  // A row without a status counts as an error, so an incomplete row is not taken as accepted.
  EXPECT_EQ(one.rows[0].status, QStringLiteral("error"));
  EXPECT_TRUE(one.rows[0].isError());
  EXPECT_THROW(PortfolioCsvImportResult::fromJson(Json{{"acceptedRows", "3"}}), JsonTypeError);
}

}  // namespace
}  // namespace tarvolo
