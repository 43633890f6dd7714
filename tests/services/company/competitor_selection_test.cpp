/*
 * Checks how competitors are chosen for a company: candidates are taken in the order the server
 * lists them, each is asked for financial data, and those without any are passed over until five
 * are kept. The fixture scripts the candidates by number and later reads from the recorded
 * requests who was asked and in what order. The flags passed to selectCompetitors() decide which
 * data is loaded: key metrics, ratios or income statements.
 */
#include "support/company_data_fixture.h"

#include "services/company/competitor_selection_service.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvolo::testing {
namespace {

// A minimal ratio row that counts as data. Its ids follow the ticker, such as r-C1 and fs-C1; the
// ratio's value is not checked.
Json ratioRow(const QString &ticker) {
  return Json{{"id", ("r-" + ticker).toStdString()}, {"createdAt", "2024-01-01T00:00:00.000Z"}, {"updatedAt", "2024-01-01T00:00:00.000Z"},
              {"financialStatementId", ("fs-" + ticker).toStdString()}, {"priceToEarnings", 21.5}};
}

class CompetitorSelectionTest : public CompanyDataTest {
 protected:
  // The competitors C1..C10; `empty` answer an empty ratio list, `failing` fail.
  void serve(int count, std::set<int> empty, std::set<int> failing = {}) {
    QStringList tickers;
    for (int i = 1; i <= count; ++i) tickers.append(QStringLiteral("C%1").arg(i));
    server.on("GET", api("/companies/SELF/competitors"), CannedResponse::envelope(companyRows(tickers)));
    // The sets are captured by value because the handler runs after serve() has returned.
    server.onRequest("GET", api("/financial/*"), [empty, failing](const RecordedRequest &r) {
      // In /api/v2/financial/C3/ratios the part before the first slash is empty and counts as
      // section 0, so C3 is section 4. Dropping its first letter then gives the index 3.
      const QString ticker = r.path.section(QLatin1Char('/'), 4, 4);
      const int index = ticker.mid(1).toInt();
      if (failing.count(index)) return CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("none"));
      if (empty.count(index)) return CannedResponse::envelope(Json::array());
      return CannedResponse::envelope(Json::array({ratioRow(ticker)}));
    });
  }
  // Holds one entry per request in the order they were made, so a candidate asked twice would show
  // up twice.
  QStringList financialRequests() const {
    QStringList out;
    for (const RecordedRequest &r : server.requests())
      if (r.path.startsWith(api("/financial/"))) out.append(r.path.section(QLatin1Char('/'), 4, 4));
    return out;
  }
  static QStringList tickersOf(const std::vector<CompetitorData> &list) {
    QStringList out;
    for (const CompetitorData &c : list) out.append(c.company.ticker);
    return out;
  }

  CompetitorSelectionServiceV2Simplified selection{CompanyService::instance(), FinancialService()};
  Company self = Company::create(QStringLiteral("SELF"), QStringLiteral("SELF"), QStringLiteral("Self Inc"));
};

// C2 and C4 have no data, so the fifth one is found at C7, and C8 to C10 must not be asked at all.
TEST_F(CompetitorSelectionTest, KeepsTheFirstFiveWithDataAndAsksNoFurther) {
  serve(10, {2, 4});
  const std::vector<CompetitorData> kept = runTask(selection.selectCompetitors(self, false, true));
  EXPECT_EQ(tickersOf(kept), (QStringList{QStringLiteral("C1"), QStringLiteral("C3"), QStringLiteral("C5"),
                                          QStringLiteral("C6"), QStringLiteral("C7")}));
  EXPECT_EQ(financialRequests(), (QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),
                                              QStringLiteral("C4"), QStringLiteral("C5"), QStringLiteral("C6"),
                                              QStringLiteral("C7")}));
  EXPECT_EQ(server.requestsTo("GET", api("/companies/SELF/competitors")).first().query, QStringLiteral("limit=10"));
  ASSERT_TRUE(kept[0].ratios.has_value());
  // Only ratios were asked for, so the metrics have no value at all.
  EXPECT_FALSE(kept[0].metrics.has_value());
  EXPECT_TRUE(server.requestsTo("GET", api("/financial/C1/ratios")).first().query.isEmpty());
}

// Three candidates with one failing leave two; fewer than five is a normal result.
TEST_F(CompetitorSelectionTest, AFailingCandidateIsSkippedAndTheNextTried) {
  serve(3, {}, {1});
  EXPECT_EQ(tickersOf(runTask(selection.selectCompetitors(self, true, false))),
            (QStringList{QStringLiteral("C2"), QStringLiteral("C3")}));
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to load financial data for C1: ")));
  EXPECT_EQ(server.count("GET", api("/financial/C2/key-metrics")), 1);
}

TEST_F(CompetitorSelectionTest, IncomeStatementsAskFiveAndNoCandidatesAskNothing) {
  serve(1, {});
  runTask(selection.selectCompetitors(self, false, false, true));
  EXPECT_EQ(server.requestsTo("GET", api("/financial/C1/income-statement")).first().query, QStringLiteral("limit=5"));

  server.clearRoutes();
  // Without this, the income statement request for C1 would still be in the list that has to be
  // empty below.
  server.clearRequests();
  server.on("GET", api("/companies/SELF/competitors"), CannedResponse::envelope(Json::array()));
  EXPECT_TRUE(runTask(selection.selectCompetitors(self, false, true)).empty());
  EXPECT_TRUE(financialRequests().isEmpty());
}

}  // namespace
}  // namespace tarvolo::testing
