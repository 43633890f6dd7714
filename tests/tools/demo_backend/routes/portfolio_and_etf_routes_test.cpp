#include "models/etf/etf_filter_options_model.h"
#include "models/etf/etf_search_response_model.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tarvolo {
namespace {

class PortfolioAndEtfRoutesTest : public ::testing::Test {
 protected:
  DemoBackendFixture::Reply get(const QString &path, const QString &user = QStringLiteral("user-1")) {
    const QByteArray bearer = "Bearer " + demo->issueToken(user).toUtf8();
    return demo.request("GET", QStringLiteral("/api/v2") + path, {}, {{"Authorization", bearer}});
  }
  DemoBackendFixture demo;
};

TEST_F(PortfolioAndEtfRoutesTest, TheDashboardIsTheUsersAndAddsUp) {
  EXPECT_EQ(demo.request("GET", QStringLiteral("/api/v2/portfolio")).status, 401);

  // A user who has not opened the portfolio, asked not to create one.
  const Json empty = get(QStringLiteral("/portfolio?createIfMissing=false"), QStringLiteral("new-user")).json()["data"];
  EXPECT_FALSE(PortfolioDashboard::fromJson(empty).hasPortfolio);

  const Json data = get(QStringLiteral("/portfolio")).json()["data"];
  const PortfolioDashboard dashboard = PortfolioDashboard::fromJson(data);
  EXPECT_TRUE(dashboard.hasPortfolio);
  EXPECT_EQ(dashboard.portfolioCount, 1);
  EXPECT_EQ(get(QStringLiteral("/portfolio")).json()["data"], data);  // kept for the run
  double allocation = 0, value = 0;
  for (const Json &holding : data["holdings"]) {
    allocation += holding["allocationPct"].get<double>();
    value += holding["marketValue"].get<double>();
    EXPECT_TRUE(holding["ticker"].is_string());
  }
  EXPECT_NEAR(allocation, 100, 0.1);
  EXPECT_NEAR(value, data["overview"]["totalValue"].get<double>(), 0.05);
  EXPECT_EQ(data["overview"]["holdingsCount"], data["holdings"].size());
  EXPECT_EQ(data["performance"]["points"].size(), 181u);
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

  const EtfSearchResponse first = EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=12&sortBy=marketCap")).json());
  ASSERT_EQ(first.data.size(), 12u);
  EXPECT_EQ(first.page, 1);
  EXPECT_TRUE(first.hasMore);
  ASSERT_TRUE(first.total);
  for (std::size_t i = 1; i < first.data.size(); ++i)
    EXPECT_GE(first.data[i - 1].assetsUnderManagement.value_or(BigInt()).toDouble(),
              first.data[i].assetsUnderManagement.value_or(BigInt()).toDouble());

  // A broad search runs to 100 pages; "tech" at a low fee fills more than two.
  EXPECT_EQ(*first.totalPages, 100);
  const EtfSearchResponse tech = EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=12&query=tech&maxExpenseRatio=0.25")).json());
  EXPECT_GT(tech.total.value_or(0), 24);
  // The benchmark funds are found by ticker.
  for (const char *ticker : {"SPY", "VT"}) {
    const EtfSearchResponse found = EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=8&query=") + QLatin1String(ticker)).json());
    EXPECT_TRUE(std::any_of(found.data.begin(), found.data.end(), [&](const EtfSummary &s) { return s.ticker == QLatin1String(ticker); }))
        << ticker;
    EXPECT_EQ(get(QStringLiteral("/etfs/") + QLatin1String(ticker)).status, 200) << ticker;
  }

  const EtfSearchResponse last =
      EtfSearchResponse::fromJson(get(QStringLiteral("/etfs?limit=12&page=%1&sortBy=marketCap").arg(*first.totalPages)).json());
  EXPECT_FALSE(last.hasMore);
  EXPECT_EQ(int(last.data.size()), *first.total - 12 * (*first.totalPages - 1));

  const QString issuer = options.issuers.front();
  const Json cheap = get(QStringLiteral("/etfs?limit=50&issuer=%1&maxExpenseRatio=0.3&sortBy=expenseRatio")
                             .arg(QString::fromUtf8(QUrl::toPercentEncoding(issuer))))
                         .json();
  ASSERT_FALSE(cheap["data"].empty());
  double previous = 0;
  for (const Json &etf : cheap["data"]) {
    EXPECT_EQ(QString::fromStdString(etf["issuer"].get<std::string>()), issuer);
    EXPECT_LE(etf["expenseRatio"].get<double>(), 0.3);
    EXPECT_GE(etf["expenseRatio"].get<double>(), previous);
    previous = etf["expenseRatio"].get<double>();
  }
  EXPECT_EQ(get(QStringLiteral("/etfs?limit=zero")).status, 400);
}

}  // namespace
}  // namespace tarvolo
