/*
 * Records, edits, deletes and imports portfolio transactions on the demo backend and reads the
 * dashboard after each step to see what follows from them. Holdings, total value, clarity figures
 * and performance points are expected to be derived from the ledger, so the tests write through
 * one route and check through another. Each test signs in under a user name of its own that starts
 * without transactions, which is why exact counts and sums can be expected.
 */
#include "models/portfolio/portfolio_dashboard_model.h"
#include "support/demo_backend_fixture.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

class PortfolioLedgerRoutesTest : public ::testing::Test {
 protected:
  QList<QPair<QByteArray, QByteArray>> auth(const QString &user) {
    return {{"Authorization", "Bearer " + demo->issueToken(user).toUtf8()}};
  }
  // Fetches the dashboard anew on each call, so a result kept from before a write does not change
  // and can be compared with a later one.
  PortfolioDashboard dashboard(const QString &user) {
    return PortfolioDashboard::fromJson(demo.request("GET", QStringLiteral("/api/v2/portfolio"), {}, auth(user)).json()["data"]);
  }
  DemoBackendFixture::Reply send(const QByteArray &method, const QString &path, const Json &body, const QString &user) {
    return demo.requestJson(method, QStringLiteral("/api/v2") + path, body, auth(user));
  }
  DemoBackendFixture demo;
};

TEST_F(PortfolioLedgerRoutesTest, ANewUserStartsEmptyAndRecordsEditsAndDeletes) {
  const QString user = QStringLiteral("new-investor");
  const PortfolioDashboard empty = dashboard(user);
  // The plain read already gives a new user a portfolio, but one without holdings or transactions.
  EXPECT_TRUE(empty.hasPortfolio);
  EXPECT_TRUE(empty.holdings.isEmpty());
  EXPECT_TRUE(empty.transactions.isEmpty());

  // The ticker is sent in lower case and must come back as SPY.
  const Json buy{{"ticker", "spy"}, {"assetType", "ETF"}, {"side", "BUY"}, {"units", 2}, {"pricePerUnit", 500},
                 {"notes", nullptr}, {"executedAt", "2026-06-01T12:00:00.000Z"}};
  const DemoBackendFixture::Reply created = send("POST", QStringLiteral("/portfolio/transactions"), buy, user);
  ASSERT_EQ(created.status, 200);
  PortfolioDashboard after = dashboard(user);
  ASSERT_EQ(after.holdings.size(), 1);
  EXPECT_EQ(after.holdings[0].ticker, QStringLiteral("SPY"));
  EXPECT_EQ(after.holdings[0].units, 2);
  // The holding is valued at the price entered with the purchase: 2 units at 500 make 1000.
  EXPECT_EQ(after.overview->totalValue, 1000);
  EXPECT_GE(after.performance.points.size(), 2u);
  // The clarity tab's largest company, sector and country come from the holdings.
  ASSERT_TRUE(after.clarity.concentration.topSector && after.clarity.concentration.topCountry);
  // With a single holding, its sector has to account for the whole portfolio.
  EXPECT_EQ(after.clarity.concentration.topSector->percentage, 100);
  EXPECT_EQ(after.clarity.concentration.topCountry->label, QStringLiteral("United States"));
  // The id is taken from the dashboard's ledger, and the edit and the delete below address the
  // transaction by it.
  const QString id = after.transactions[0].id;

  // An edit sends the complete transaction again with the changed fields, and a null fee is
  // accepted.
  Json edit = buy;
  edit["units"] = 3;
  edit["fees"] = nullptr;
  EXPECT_EQ(send("PUT", QStringLiteral("/portfolio/transactions/") + id, edit, user).status, 200);
  // The edit replaces the purchase: 3 units, not 2 + 3 = 5.
  EXPECT_EQ(dashboard(user).holdings[0].units, 3);
  EXPECT_EQ(send("PUT", QStringLiteral("/portfolio/transactions/nope"), edit, user).status, 404);
  Json bad = buy;
  // A purchase of zero units is refused, although every other field is valid.
  bad["units"] = 0;
  EXPECT_EQ(send("POST", QStringLiteral("/portfolio/transactions"), bad, user).status, 400);

  const auto removed = demo.request("DELETE", QStringLiteral("/api/v2/portfolio/transactions/") + id, {}, auth(user));
  EXPECT_EQ(removed.status, 200);
  // Removing the only transaction also removes the holding derived from it.
  EXPECT_TRUE(dashboard(user).holdings.isEmpty());

  // A listed company keeps its name and sector; the lookup table stays out of the answer.
  Json apple = buy;
  apple["ticker"] = "AAPL";
  apple["assetType"] = "STOCK";
  ASSERT_EQ(send("POST", QStringLiteral("/portfolio/transactions"), apple, user).status, 200);
  const Json answer = demo.request("GET", QStringLiteral("/api/v2/portfolio"), {}, auth(user)).json()["data"];
  EXPECT_FALSE(answer.contains("ledgerNames"));
  // Parsed from the raw answer just checked, so both checks look at the same response.
  const PortfolioDashboard named = PortfolioDashboard::fromJson(answer);
  ASSERT_EQ(named.holdings.size(), 1);
  EXPECT_EQ(named.holdings[0].name, QStringLiteral("Apple Inc."));
  EXPECT_EQ(named.clarity.concentration.topSector->label, QStringLiteral("Technology"));
}

TEST_F(PortfolioLedgerRoutesTest, TheCsvImportIsAllOrNothingWithAMessagePerBadRow) {
  const QString user = QStringLiteral("new-importer");
  // One good row and one bad one, since HOLD is neither a purchase nor a sale.
  const QString mixed = QStringLiteral("ticker,side,units,price,date\nSPY,BUY,2,500,2024-01-01\nVT,HOLD,1,100,2024-01-02\n");
  const Json dry = send("POST", QStringLiteral("/portfolio/import/csv"), Json{{"csvData", mixed.toStdString()}, {"dryRun", true}}, user).json()["data"];
  const PortfolioCsvImportResult preview = PortfolioCsvImportResult::fromJson(dry);
  EXPECT_EQ(preview.acceptedRows, 1);
  EXPECT_EQ(preview.rejectedRows, 1);
  ASSERT_EQ(preview.rows.size(), 2u);
  EXPECT_EQ(preview.rows[0].lineNumber, 2);
  EXPECT_EQ(preview.rows[0].status, QStringLiteral("ready"));
  EXPECT_TRUE(preview.rows[1].isError());
  EXPECT_TRUE(preview.rows[1].message);

  // The same text is now sent for real. The valid SPY row must be held back because its neighbour
  // is bad, which leaves the ledger empty.
  const Json refused = send("POST", QStringLiteral("/portfolio/import/csv"), Json{{"csvData", mixed.toStdString()}, {"dryRun", false}}, user).json()["data"];
  EXPECT_EQ(refused["importedRows"], 0);
  EXPECT_TRUE(dashboard(user).transactions.isEmpty());

  // The columns are read in the usual order when the header is missing, and the last row needs no
  // closing newline.
  const QString clean = QStringLiteral("SPY,BUY,2,500,2024-01-01\nVT,BUY,1,100,2024-01-02");
  const Json imported = send("POST", QStringLiteral("/portfolio/import/csv"), Json{{"csvData", clean.toStdString()}, {"dryRun", false}}, user).json()["data"];
  EXPECT_EQ(imported["importedRows"], 2);
  EXPECT_EQ(imported["importNumber"], 2);  // each real import counts, also the refused one
  const PortfolioDashboard after = dashboard(user);
  // Exactly two: neither the dry run nor the refused import left a row behind.
  EXPECT_EQ(after.transactions.size(), 2);
  ASSERT_EQ(after.holdings.size(), 2);
  // The listed funds come in as ETFs under their names.
  for (const PortfolioHolding &h : after.holdings) {
    EXPECT_TRUE(h.isEtf) << h.ticker.toStdString();
    // A name equal to the ticker would mean that the fund was not looked up.
    EXPECT_NE(h.name, h.ticker);
  }
}

// A back-dated import after a transaction of today draws the history again
// from the import's first day, so the benchmarks have a span to compare.
TEST_F(PortfolioLedgerRoutesTest, ABackDatedImportRedrawsTheHistoryFromItsFirstDay) {
  const QString user = QStringLiteral("new-backdater");
  // No execution time is given, so the purchase counts as made today.
  const Json buy{{"ticker", "SPY"}, {"assetType", "ETF"}, {"side", "BUY"}, {"units", 2}, {"pricePerUnit", 500}, {"notes", nullptr}};
  ASSERT_EQ(send("POST", QStringLiteral("/portfolio/transactions"), buy, user).status, 200);
  const PortfolioDashboard today = dashboard(user);
  ASSERT_FALSE(today.performance.points.empty());
  const QString csv = QStringLiteral("VT,BUY,3,110,2025-02-03");
  ASSERT_EQ(send("POST", QStringLiteral("/portfolio/import/csv"), Json{{"csvData", csv.toStdString()}, {"dryRun", false}}, user)
                .json()["data"]["importedRows"],
            1);
  const PortfolioDashboard after = dashboard(user);
  ASSERT_FALSE(after.performance.points.empty());
  const std::optional<DateTime> first = after.performance.points.front().date;
  ASSERT_TRUE(first);
  // Converted to UTC before the date is taken, or the local time zone of the machine could move it
  // to a neighbouring day.
  EXPECT_EQ(first->toUtc().toQDateTime().date(), QDate(2025, 2, 3));
  // The last point includes both purchases: 2 * 500 + 3 * 110 = 1330.
  EXPECT_EQ(after.performance.points.back().investedCapital, 1330);
  ASSERT_GE(after.performance.points.size(), 2u);
  // The second point lies before today's purchase, so it holds only the imported 3 * 110 = 330.
  EXPECT_EQ(after.performance.points[1].investedCapital, 330);
}

}  // namespace
}  // namespace tarvolo
