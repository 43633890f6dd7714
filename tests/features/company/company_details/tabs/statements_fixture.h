/*
 * Supplies one company, ACME, with canned backend answers and a record of the events reported
 * while a test runs. The row builders lay a caller's fields over a set of defaults, so a test
 * spells out only what matters to it. serveCompany() puts such rows, together with fixed metrics,
 * on the loopback server, and has to run before the code under test sends its requests. A test
 * changes one answer by registering the same path again afterwards.
 */
#pragma once

#include "support/company_data_fixture.h"
#include "environment/environment.h"
#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/company_model.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarvolo::testing {

// Records as the backend sends them, and a loopback backend that answers
// every request the two statement tabs make for one company.
class StatementsTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    // The reporter sits in a shared Environment and captures `this`, so it must not outlive the
    // fixture.
    Environment::instance().setEventReporter(
        [this](const QString &name, const Json &properties) { events.push_back({name, properties}); });
  }
  void TearDown() override {
    // Removed before the base class tears down; an event reported later would otherwise write into
    // a destroyed `events`.
    Environment::instance().setEventReporter({});
    CompanyDataTest::TearDown();
  }

  // Fields given by the caller replace the defaults of the same name, and an empty or null
  // `fields` adds nothing. The id also shapes the statement id: "bs-2024" gives "fs-bs-2024".
  static Json record(const QString &id, Json fields) {
    Json row = {{"id", id.toStdString()},
                {"createdAt", "2026-01-05T00:00:00.000Z"},
                {"updatedAt", "2026-01-05T00:00:00.000Z"},
                {"financialStatementId", ("fs-" + id).toStdString()}};
    for (auto &[key, value] : fields.items()) row[key] = value;
    return row;
  }
  // The figures agree with each other: assets 150 + 300 = 450, and liabilities 100 + 200 plus
  // equity 150 is also 450. They match the metrics served below too: net debt 120 - 40 = 80,
  // working capital 150 - 100 = 50, current ratio 150 / 100 = 1.5.
  static Json balanceSheetRow(int year, Json fields = Json::object()) {
    Json base = {{"date", QStringLiteral("%1-09-30").arg(year).toStdString()},
                 {"totalCurrentAssets", 150.0},
                 {"totalCurrentLiabilities", 100.0},
                 {"totalNonCurrentAssets", 300.0},
                 {"totalNonCurrentLiabilities", 200.0},
                 {"totalDebt", 120.0},
                 {"totalEquity", 150.0},
                 {"totalAssets", 450.0},
                 {"cashAndShortTermInvestments", 40.0}};
    // Overrides are copied as they are. Totals are not worked out again, so a test that changes
    // one part must change the sum itself if it matters.
    for (auto &[key, value] : fields.items()) base[key] = value;
    return record(QStringLiteral("bs-%1").arg(year), base);
  }
  // Free cash flow is 130 - 40 = 90, and financing of -50 is the dividends of -20 plus the
  // repurchases of -30.
  static Json cashFlowRow(int year, Json fields = Json::object()) {
    Json base = {{"date", QStringLiteral("%1-09-30").arg(year).toStdString()},
                 {"netIncome", 100.0},
                 {"netCashFromOperating", 130.0},
                 {"netCashFromInvesting", -60.0},
                 {"netCashFromFinancing", -50.0},
                 {"capitalExpenditures", -40.0},
                 {"freeCashFlow", 90.0},
                 {"dividendsPaid", -20.0},
                 {"shareRepurchases", -30.0}};
    for (auto &[key, value] : fields.items()) base[key] = value;
    return record(QStringLiteral("cf-%1").arg(year), base);
  }

  // Answers for "ACME": statements, key metrics, ratios, averages, owner
  // earnings and one competitor with ratios.
  void serveCompany(Json balanceSheets, Json cashFlows) {
    server.on("GET", api("/financial/ACME/balance-sheet"), CannedResponse::envelope(std::move(balanceSheets)));
    server.on("GET", api("/financial/ACME/cash-flow"), CannedResponse::envelope(std::move(cashFlows)));
    server.on("GET", api("/financial/ACME/key-metrics"),
              CannedResponse::envelope(Json::array({record(QStringLiteral("km-1"),
                                                           {{"date", "2024-09-30"},
                                                            {"netDebt", 80.0},
                                                            {"workingCapital", 50.0},
                                                            {"bookValuePerShare", 25.5},
                                                            {"capexToRevenue", 0.05},
                                                            {"capexToOperatingCashFlow", 0.3}})})));
    server.on("GET", api("/financial/ACME/ratios"),
              CannedResponse::envelope(Json::array({record(
                  QStringLiteral("r-1"),
                  {{"currentRatio", 1.5}, {"quickRatio", 1.1}, {"debtToEquity", 0.8}, {"fcfMargin", 0.1234}})})));
    server.on("GET", api("/averages/company/ACME/financial-ratios"),
              CannedResponse::envelope(Json{{"market", {{"currentRatio", 1.4}}}, {"industry", {{"currentRatio", 1.6}}}}));
    // Only the market average is given here, unlike the ratios above, which have an industry
    // average as well.
    server.on("GET", api("/averages/company/ACME/key-metrics"),
              CannedResponse::envelope(Json{{"market", {{"bookValuePerShare", 20.0}}}}));
    // The second row has no date, so these answers hold one complete row and one partial row.
    server.on("GET", api("/financial/ACME/owner-earnings"),
              CannedResponse::envelope(Json::array({Json{{"date", "2024-09-30"}, {"ownerEarnings", 70.0}},
                                                    Json{{"ownerEarnings", 60.0}}})));
    // The competitor's symbol must match the path of the ratios route below, or its ratios would
    // have no answer.
    server.on("GET", api("/companies/ACME/competitors"),
              CannedResponse::envelope(Json::array({companyRow(QStringLiteral("PEER"), {{"marketCap", 5000}})})));
    server.on("GET", api("/financial/PEER/ratios"),
              CannedResponse::envelope(Json::array({record(QStringLiteral("r-peer"), {{"currentRatio", 2.2}})})));
  }

  // Parses rows into models without the server, keeping their order: nothing is sorted here.
  static std::vector<BalanceSheet> balanceSheets(const Json &rows) {
    std::vector<BalanceSheet> out;
    for (const Json &row : rows) out.push_back(BalanceSheet::fromJson(row));
    return out;
  }
  static std::vector<CashFlowStatement> cashFlows(const Json &rows) {
    std::vector<CashFlowStatement> out;
    for (const Json &row : rows) out.push_back(CashFlowStatement::fromJson(row));
    return out;
  }

  // The symbol must stay the one written into the routes of serveCompany().
  Company acme = Company::create(QStringLiteral("ACME"), QStringLiteral("ACME"), QStringLiteral("Acme Corp"));
  // Name and properties in the order reported, so back() is the latest event.
  std::vector<std::pair<QString, Json>> events;
};

}  // namespace tarvolo::testing
