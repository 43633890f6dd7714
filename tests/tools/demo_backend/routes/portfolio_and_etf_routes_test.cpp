/*
 * Checks the portfolio dashboard, the ETF search and the ETF details of the demo backend, mostly
 * by recomputing figures from other parts of the same answers. Requests go through one helper that
 * signs in as a given user, since portfolios belong to users. The dashboard test adds up holdings
 * and shares, the search test follows filters, sort order and paging, and the overlap test joins
 * the two areas by matching a fund's holdings with those of the user's portfolio.
 */
#include "models/etf/etf_filter_options_model.h"
#include "models/etf/etf_search_response_model.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvolo {
namespace {

class PortfolioAndEtfRoutesTest : public ::testing::Test {
 protected:
  DemoBackendFixture::Reply get(const QString &path, const QString &user = QStringLiteral("user-1")) {
    // The user named in the token decides whose portfolio is read; with the default, separate
    // requests in a test see the same one.
    const QByteArray bearer = "Bearer " + demo->issueToken(user).toUtf8();
    return demo.request("GET", QStringLiteral("/api/v2") + path, {}, {{"Authorization", bearer}});
  }
  DemoBackendFixture demo;
};

TEST_F(PortfolioAndEtfRoutesTest, TheDashboardIsTheUsersAndAddsUp) {
  // Sent without the helper, so it carries no token.
  EXPECT_EQ(demo.request("GET", QStringLiteral("/api/v2/portfolio")).status, 401);

  // A user who has not opened the portfolio, asked not to create one.
  const Json empty = get(QStringLiteral("/portfolio?createIfMissing=false"), QStringLiteral("new-user")).json()["data"];
  EXPECT_FALSE(PortfolioDashboard::fromJson(empty).hasPortfolio);

  const Json data = get(QStringLiteral("/portfolio")).json()["data"];
  const PortfolioDashboard dashboard = PortfolioDashboard::fromJson(data);
  EXPECT_TRUE(dashboard.hasPortfolio);
  EXPECT_EQ(dashboard.portfolioCount, 1);
  // The whole JSON is compared, so a portfolio generated anew on each request would fail here.
  EXPECT_EQ(get(QStringLiteral("/portfolio")).json()["data"], data);  // kept for the run
  double allocation = 0, value = 0;
  for (const Json &holding : data["holdings"]) {
    allocation += holding["allocationPct"].get<double>();
    value += holding["marketValue"].get<double>();
    EXPECT_TRUE(holding["ticker"].is_string());
  }
  // Each share may be rounded on its own, so the sum is allowed to drift slightly from 100.
  EXPECT_NEAR(allocation, 100, 0.1);
  EXPECT_NEAR(value, data["overview"]["totalValue"].get<double>(), 0.05);
  EXPECT_EQ(data["overview"]["holdingsCount"], data["holdings"].size());
  EXPECT_EQ(data["performance"]["points"].size(), 181u);
  // The unknown share belongs to the sum: holdings without a valuation must still be counted for
  // the four parts to reach 100.
  const Json &tilt = data["clarity"]["valuationTilt"];
  EXPECT_NEAR(tilt["undervaluedPct"].get<double>() + tilt["fairValuePct"].get<double>() +
                  tilt["overvaluedPct"].get<double>() + tilt["unknownPct"].get<double>(),
              100, 0.1);
  EXPECT_TRUE(data["exposure"]["countries"][0]["country"].is_string());
}

TEST_F(PortfolioAndEtfRoutesTest, TheEtfSearchFiltersSortsAndPages) {
  const EtfFilterOptions options = EtfFilterOptions::fromJson(get(QStringLiteral("/etfs/filters")).json()["data"]);
  ASSERT_FALSE(options.issuers.isEmpty());
  EXPECT_FALSE(options.domiciles.isEmpty());
  EXPECT_TRUE(options.sectorExposures.contains(QStringLiteral("Technology")));

  // This first page supplies the total and the page count from which the last page is worked out
  // further down.
  const EtfSearchResponse first = EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=12&sortBy=marketCap")).json());
  ASSERT_EQ(first.data.size(), 12u);
  EXPECT_EQ(first.page, 1);
  EXPECT_TRUE(first.hasMore);
  // Stops the test when there is no total, because it is dereferenced below.
  ASSERT_TRUE(first.total);
  for (std::size_t i = 1; i < first.data.size(); ++i)
    EXPECT_GE(first.data[i - 1].assetsUnderManagement.value_or(BigInt()).toDouble(),
              first.data[i].assetsUnderManagement.value_or(BigInt()).toDouble());

  // A broad search runs to 100 pages; "tech" at a low fee fills more than two.
  EXPECT_EQ(*first.totalPages, 100);
  const EtfSearchResponse tech = EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=12&query=tech&maxExpenseRatio=0.25")).json());
  // More than 24 results means more than two pages of 12.
  EXPECT_GT(tech.total.value_or(0), 24);
  // The listed funds are found by ticker, at the price the rest of the demo
  // quotes them (the market home's SPY, a portfolio's VTI).
  const struct {
    const char *ticker;
    double price;
  } listed[] = {{"SPY", 684.12}, {"VT", 140.80}, {"QQQ", 618.35}, {"IWM", 248.90}, {"VTI", 345.40}, {"AGG", 98.12}};
  for (const auto &fund : listed) {
    SCOPED_TRACE(fund.ticker);
    const EtfSearchResponse found = EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=8&query=") + QLatin1String(fund.ticker)).json());
    // The query can match other funds too, as VT is also the start of VTI, so the exact ticker is
    // looked for among the results.
    const auto it = std::find_if(found.data.begin(), found.data.end(), [&](const EtfSummary &s) { return s.ticker == QLatin1String(fund.ticker); });
    ASSERT_NE(it, found.data.end());
    // Half a cent of tolerance: the price must agree to the cent.
    EXPECT_NEAR(it->price.value_or(0), fund.price, 0.005);
    EXPECT_EQ(get(QStringLiteral("/etfs/") + QLatin1String(fund.ticker)).status, 200);
  }

  const EtfSearchResponse last =
      EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=12&page=%1&sortBy=marketCap").arg(*first.totalPages)).json());
  EXPECT_FALSE(last.hasMore);
  // The last page holds what the full pages before it leave over. With a total of 1195 and 100
  // pages that is 1195 - 12 * 99 = 7.
  EXPECT_EQ(int(last.data.size()), *first.total - 12 * (*first.totalPages - 1));

  const QString issuer = options.issuers.front();
  // The issuer is percent-encoded because a space or an ampersand in the name would break the
  // query string.
  const Json cheap = get(QStringLiteral("/etfs?limit=50&issuer=%1&maxExpenseRatio=0.3&sortBy=expenseRatio")
                             .arg(QString::fromUtf8(QUrl::toPercentEncoding(issuer))))
                         .json();
  // An empty answer would let the loop below pass without checking anything.
  ASSERT_FALSE(cheap["data"].empty());
  // Starting at 0 lets the first fund pass; after that each fee must be at least the one before
  // it, which proves ascending order.
  double previous = 0;
  for (const Json &etf : cheap["data"]) {
    EXPECT_EQ(QString::fromStdString(etf["issuer"].get<std::string>()), issuer);
    EXPECT_LE(etf["expenseRatio"].get<double>(), 0.3);
    EXPECT_GE(etf["expenseRatio"].get<double>(), previous);
    previous = etf["expenseRatio"].get<double>();
  }
  // A limit that is not a number is refused, not replaced by a default.
  EXPECT_EQ(get(QStringLiteral("/etfs?limit=zero")).status, 400);
}

// A fund's overlap is worked out against the user's own portfolio: a company
// both hold shares the smaller of the two weights, the score is what they
// share, and a portfolio the demo did not generate gets no overlap.
TEST_F(PortfolioAndEtfRoutesTest, TheEtfOverlapIsTheUsersPortfolios) {
  const Json dashboard = get(QStringLiteral("/portfolio")).json()["data"];
  const QString id = QString::fromStdString(dashboard["portfolio"]["id"].get<std::string>());
  // Maps each directly held company to its share of the portfolio. ETFs are left out, because the
  // overlap compares companies with companies.
  std::map<std::string, double> held;
  for (const Json &h : dashboard["holdings"])
    if (!h["isEtf"].get<bool>()) held[h["ticker"].get<std::string>()] = h["allocationPct"].get<double>();

  const Json details = get(QStringLiteral("/etfs/SPY?portfolioId=") + id).json()["data"];
  // Its exposure is that of its holdings: an S&P 500 fund is mostly American.
  double countries = 0;
  for (const Json &c : details["exposure"]["countries"]) countries += c["percentage"].get<double>();
  EXPECT_NEAR(countries, 100, 0.1);
  EXPECT_EQ(details["exposure"]["countries"][0]["key"], "US");
  const Json &overlap = details["overlap"];
  ASSERT_TRUE(overlap["available"].get<bool>());
  // The fund holds the large companies a user knows, some of which this user holds.
  EXPECT_FALSE(QString::fromStdString(details["holdings"][0]["name"].get<std::string>()).endsWith(QLatin1String(" Holdings")));
  // The score is rebuilt from the two lists. If the fund has 7% and 2% in two companies of which
  // the user holds 4% and 5%, the shared parts are 4 and 2, and the score is 6.
  double expected = 0;
  for (const Json &h : details["holdings"]) {
    const auto it = held.find(h["ticker"].get<std::string>());
    if (it != held.end()) expected += std::min(h["weightPercentage"].get<double>(), it->second);
  }
  // Without a common company both sides would be 0 and the comparison below would prove nothing.
  EXPECT_GT(expected, 0);
  EXPECT_NEAR(overlap["scorePercentage"].get<double>(), expected, 0.01);
  ASSERT_FALSE(overlap["companies"].empty());
  // Rows may also name companies the user does not hold. Their portfolio share must read 0, which
  // makes the shared part 0 as well.
  for (const Json &row : overlap["companies"]) {
    const auto it = held.find(row["ticker"].get<std::string>());
    EXPECT_NEAR(row["portfolioPercentage"].get<double>(), it == held.end() ? 0 : it->second, 0.01);
    EXPECT_NEAR(row["sharedPercentage"].get<double>(),
                std::min(row["etfPercentage"].get<double>(), row["portfolioPercentage"].get<double>()), 0.01);
  }
  // Those held come first.
  EXPECT_GT(overlap["companies"][0]["portfolioPercentage"].get<double>(), 0);

  // An id that is not this user's still gets the fund's details with status data intact, only with
  // the overlap marked unavailable; giving no id at all does the same.
  EXPECT_FALSE(get(QStringLiteral("/etfs/SPY?portfolioId=someone-elses")).json()["data"]["overlap"]["available"].get<bool>());
  EXPECT_FALSE(get(QStringLiteral("/etfs/SPY")).json()["data"]["overlap"]["available"].get<bool>());
}

}  // namespace
}  // namespace tarvolo
