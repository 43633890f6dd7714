/*
 * Tests the balance sheet and cash flow services directly on statements built in memory, without a
 * server or a cubit. The services turn statements into chart rows, summary sentences and question
 * texts, and much of what is pinned here is how these differ for the same input: a missing amount
 * may be null, zero, a dash or no row at all, and charts sort by date while questions keep the
 * list's order. Small helpers build a statement with few or no fields set, and each test fills in
 * just the amounts it is about. Expectations that depend on today's date are computed from the
 * clock.
 */
#include "features/company/company_details/tabs/balance_sheet/services/company_detail_tab_balance_sheet_service.h"
#include "features/company/company_details/tabs/cash_flow/services/company_detail_tab_cash_flow_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <algorithm>

namespace tarvolo {
namespace {

using BsService = CompanyDetailTabBalanceSheetService;
using CfService = CompanyDetailTabCashFlowService;

const BsService &bs() { return BsService::instance(); }
const CfService &cf() { return CfService::instance(); }

Company company() { return Company::create(QStringLiteral("ACME"), QStringLiteral("ACME"), QStringLiteral("Acme")); }

// The default creation date lies in 2026, later than the report dates used below, so a chart or
// text that took its year from createdAt would show 2026 and be caught.
BalanceSheet sheetOn(std::optional<DateTime> date, DateTime createdAt = DateTime::local(2026, 1, 5)) {
  BalanceSheet s;
  s.date = date;
  s.createdAt = createdAt;
  return s;
}

// Returns the first row with that name. A missing row is recorded as a failure and gives -1, so
// the test carries on and reports its remaining checks.
double valueOf(const std::vector<PieSlice> &rows, const char *name) {
  for (const PieSlice &row : rows)
    if (row.name == QLatin1String(name)) return row.value;
  ADD_FAILURE() << "no row " << name;
  return -1;
}

// Bar rows may have no amount, which also reads as -1 but without a failure of its own. No test
// here expects -1, so such a row still fails the comparison.
double valueOf(const std::vector<BarRow> &rows, const char *name) {
  for (const BarRow &row : rows)
    if (row.name == QLatin1String(name)) return row.value.value_or(-1);
  ADD_FAILURE() << "no row " << name;
  return -1;
}

int currentYear() { return int(DateTime::now().fields().year); }

TEST(StatementNumberText, WritesTheShortestRealAndNullForAMissingValue) {
  const struct {
    std::optional<double> value;
    // Whole numbers keep a decimal, so 12 is written as 12.0, very large values switch to an
    // exponent, and a missing value becomes the word null.
    const char *text;
  } cases[] = {{12.0, "12.0"}, {2.5, "2.5"}, {0.0, "0.0"}, {-3.25, "-3.25"}, {1e21, "1e+21"}, {std::nullopt, "null"}};
  for (const auto &c : cases) EXPECT_EQ(BsService::numberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(BalanceSheetService, AStatementWithoutAmountsGivesNullsZerosAndTheHigherSentences) {
  const BalanceSheet empty = sheetOn(std::nullopt);
  const auto position = bs().buildFinancialPositionData(empty);
  for (const char *key : {"shortTerm", "longTerm"}) {
    ASSERT_EQ(position.at(QString::fromLatin1(key)).size(), 2u);
    // The position bars keep a missing amount as null, unlike the pie slices further down, which
    // turn it into 0.
    for (const BarRow &row : position.at(QString::fromLatin1(key))) EXPECT_FALSE(row.value.has_value());
  }
  const auto summary = bs().buildFinancialPositionSummary(empty);
  // With both sides missing the comparison does not come out as lower, so the text takes the
  // "higher" branch.
  EXPECT_TRUE(summary.at(QStringLiteral("shortTerm")).startsWith(QStringLiteral("Company's short term assets are higher")));
  EXPECT_TRUE(summary.at(QStringLiteral("longTerm")).startsWith(QStringLiteral("Company's long term assets are higher")));
  for (const PieSlice &row : bs().buildBalanceSheetAssetsData(empty)) EXPECT_EQ(row.value, 0.0);
  for (const PieSlice &row : bs().buildBalanceSheetLiabilitiesData(empty)) {
    EXPECT_EQ(row.value, 0.0);
    EXPECT_EQ(row.series, row.name);
  }
  // The two questions treat gaps differently: the position question writes null for its four
  // figures, while the asset and liability questions write 0.0 on each of their five and four
  // lines.
  EXPECT_EQ(bs().buildFinancialPositionAIQuestion(company(), empty).count(QStringLiteral("null")), 4);
  const QString assets = bs().buildBalanceSheetAssetsAIQuestion(company(), empty);
  EXPECT_EQ(assets.count(QStringLiteral(": 0.0\n")), 5);
  EXPECT_FALSE(assets.contains(QStringLiteral("null")));
  EXPECT_EQ(bs().buildBalanceSheetLiabilitiesAIQuestion(company(), empty).count(QStringLiteral(": 0.0\n")), 4);
}

TEST(BalanceSheetService, PositionSentencesCompareAssetsWithLiabilities) {
  const struct {
    double assets, liabilities;
    bool lower;
  } cases[] = {{10, 20, true}, {20, 20, false}, {30, 20, false}};
  for (const auto &c : cases) {
    BalanceSheet s = sheetOn(std::nullopt);
    // The same pair goes into the current and the non-current fields, so each case checks both
    // sentences.
    s.totalCurrentAssets = c.assets;
    s.totalCurrentLiabilities = c.liabilities;
    s.totalNonCurrentAssets = c.assets;
    s.totalNonCurrentLiabilities = c.liabilities;
    const auto summary = bs().buildFinancialPositionSummary(s);
    EXPECT_EQ(summary.at(QStringLiteral("shortTerm")).contains(QStringLiteral("lower")), c.lower) << c.assets;
    EXPECT_EQ(summary.at(QStringLiteral("longTerm")).contains(QStringLiteral("not able")), c.lower) << c.assets;
  }
}

TEST(BalanceSheetService, DebtIsTheTotalElseItsPartsEverywhere) {
  BalanceSheet parts = sheetOn(DateTime::local(2023, 9, 30));
  parts.shortTermDebt = 10;
  parts.longTermDebt = 5;
  BalanceSheet total = parts;
  // The total of 7 deliberately disagrees with the parts, which add up to 15. Getting 7 proves
  // that a reported total wins and that the parts are summed only when it is absent.
  total.totalDebt = 7;
  const struct {
    BalanceSheet sheet;
    double debt;
    const char *text;
  } cases[] = {{parts, 15, "15.0"}, {total, 7, "7.0"}};
  for (const auto &c : cases) {
    // The first point is the debt, because debt comes before equity within one date.
    EXPECT_EQ(bs().buildDebtToEquityData({c.sheet})[0].value, c.debt);
    EXPECT_EQ(valueOf(bs().buildBalanceSheetLiabilitiesData(c.sheet), "Total Debt"), c.debt);
    EXPECT_TRUE(bs().buildDebtToEquityAIQuestion({c.sheet}).contains(QStringLiteral("Year 2023: ") + QLatin1String(c.text)));
    EXPECT_TRUE(bs().buildBalanceSheetLiabilitiesAIQuestion(company(), c.sheet)
                    .contains(QStringLiteral("Total Debt: ") + QLatin1String(c.text) + QStringLiteral("\n")));
  }
}

TEST(BalanceSheetService, HistoryIsDatedByEachStatementsOwnDateEarliestFirst) {
  // Made in 2026, reporting on 2024, 2022 and (by filing date only) 2023.
  BalanceSheet latest = sheetOn(DateTime::local(2024, 9, 30));
  latest.totalDebt = 3;
  latest.totalEquity = 30;
  BalanceSheet oldest = sheetOn(DateTime::local(2022, 9, 30));
  oldest.totalDebt = 1;  // no equity
  // Has no report date, so its year has to come from the filing date, 2023.
  BalanceSheet filed = sheetOn(std::nullopt);
  filed.fillingDate = DateTime::local(2023, 11, 2);
  filed.totalDebt = 2;
  filed.totalEquity = 20;
  // Neither ascending nor descending by year (2024, 2022, 2023), so the sorted chart and the
  // unsorted question can be told apart.
  const std::vector<BalanceSheet> list{latest, oldest, filed};

  const LinePoints rows = bs().buildDebtToEquityData(list);
  ASSERT_EQ(rows.size(), 6u);
  // Each statement gives a debt point and then an equity point, both moved to 1 January of its
  // year: 30 September 2024 is drawn at 1 January 2024. Even positions are therefore debt and odd
  // ones equity.
  const int years[] = {2022, 2022, 2023, 2023, 2024, 2024};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(*rows[i].dateTime(), DateTime::local(years[i], 1, 1)) << i;
    EXPECT_EQ(rows[i].name, i % 2 == 0 ? QStringLiteral("totalDebt") : QStringLiteral("totalEquity")) << i;
  }
  EXPECT_EQ(rows[1].value, 0.0);  // missing equity drawn as 0

  const QString question = bs().buildDebtToEquityAIQuestion(list);
  // The question follows the order of the list, not of the dates. The equity missing for 2022 is
  // written as null here, although the chart draws it as 0.
  EXPECT_TRUE(question.contains(QStringLiteral("looks like this:\nYear 2024: 3.0\nYear 2022: 1.0\nYear 2023: 2.0\n\n")));
  EXPECT_TRUE(question.contains(QStringLiteral("Year 2024: 30.0\nYear 2022: null\nYear 2023: 20.0\n")));
  EXPECT_FALSE(question.contains(QStringLiteral("2026")));
}

TEST(BalanceSheetService, TwoStatementsOfOneYearShareTheirDate) {
  // Statements from the same year are not merged: March and December 2024 give two points each,
  // all four at 1 January 2024.
  const LinePoints rows =
      bs().buildDebtToEquityData({sheetOn(DateTime::local(2024, 3, 31)), sheetOn(DateTime::local(2024, 12, 31))});
  ASSERT_EQ(rows.size(), 4u);
  for (const LinePoint &row : rows) EXPECT_EQ(*row.dateTime(), DateTime::local(2024, 1, 1));
  EXPECT_TRUE(bs().buildDebtToEquityData({}).empty());
  // With no statements the headings and the closing question remain, with no year lines under
  // them.
  EXPECT_EQ(bs().buildDebtToEquityAIQuestion({}),
            QStringLiteral("What does the debt to equity history of the company indicate?\n\nTotal debt history of the "
                           "company looks like this:\n\nTotal equity history of the company looks like this:\n\nWhat "
                           "does this indicate about the company's financial position?"));
}

TEST(BalanceSheetService, AssetQuestionLeavesOtherNonCurrentAssetsOutOfItsLongTermFigure) {
  BalanceSheet s = sheetOn(std::nullopt);
  s.totalNonCurrentAssets = 100;
  s.otherNonCurrentAssets = 25;
  // The chart adds the two amounts, 100 + 25 = 125, while the question's line of the same name
  // gives the non-current total alone, 100.0.
  EXPECT_EQ(valueOf(bs().buildBalanceSheetAssetsData(s), "Long Term and Other Assets"), 125.0);
  EXPECT_TRUE(bs().buildBalanceSheetAssetsAIQuestion(company(), s).contains(QStringLiteral("Long Term and Other Assets: 100.0\n")));
  EXPECT_TRUE(bs().buildBalanceSheetAssetsAIQuestion(company(), s).startsWith(
      QStringLiteral("What do the balance sheet assets of the company (ACME) indicate?")));
}

TEST(CashFlowService, FormatsCashAmounts) {
  // Negative amounts are put in parentheses instead of taking a minus sign. The unit is chosen
  // before rounding: 999999 is below a million, so it is divided by a thousand and 999.999 is then
  // rounded to 1000.00K. Zero is a real amount, and only a missing one becomes a dash.
  const struct {
    std::optional<double> amount;
    const char *text;
  } cases[] = {{1234567890.0, "$1.23B"}, {-2500000.0, "($2.50M)"}, {950.0, "$950.00"}, {999999.0, "$1000.00K"},
               {0.0, "$0.00"},         {-12.5, "($12.50)"},       {std::nullopt, "-"}};
  for (const auto &c : cases) EXPECT_EQ(CfService::formatCashAmount(c.amount), QString::fromLatin1(c.text)) << c.text;
}

// Without a year the statement stays undated, which the position fallback test needs. With one it
// is dated 30 September, so a chart point at 1 January shows that only the year was used.
CashFlowStatement flow(std::optional<int> year = std::nullopt) {
  CashFlowStatement s;
  if (year) s.date = DateTime::local(*year, 9, 30);
  return s;
}

TEST(CashFlowService, ActivityRowsNetIssuanceAgainstTheNegativeRepaymentsAndRepurchases) {
  // Outflows arrive negative: 50 raised and 20 repaid is a net 30, not 70.
  CashFlowStatement s = flow(2024);
  s.debtIssuance = 50;
  s.debtRepayment = -20;
  s.shareIssuance = 5;
  s.shareRepurchases = -8;
  s.purchaseOfInvestments = -30;
  s.saleOfInvestments = 10;
  s.otherOperatingActivities = 3;
  s.stockBasedCompensation = 4;
  const auto rows = cf().buildCashFlowActivitiesData(s);
  // Since outflows are negative, netting is plain addition: debt 50 + (-20) = 30, equity 5 + (-8)
  // = -3, investments -30 + 10 = -20. Other operating is 3 + 4 = 7, with stock-based compensation
  // counted in.
  EXPECT_EQ(valueOf(rows.at(QStringLiteral("financing")), "Debt"), 30.0);
  EXPECT_EQ(valueOf(rows.at(QStringLiteral("financing")), "Equity"), -3.0);
  EXPECT_EQ(valueOf(rows.at(QStringLiteral("investing")), "Investments"), -20.0);
  EXPECT_EQ(valueOf(rows.at(QStringLiteral("operating")), "Other"), 7.0);
  // Each group has four rows even where this statement gives no amount, so rows are not dropped
  // for missing values.
  for (const auto &[group, list] : rows) EXPECT_EQ(list.size(), 4u) << group.toStdString();
}

TEST(CashFlowService, SummarySentencesFollowTheSigns) {
  const QString healthy = QStringLiteral("Positive operating cash flow indicates healthy business operations. ");
  const QString negative = QStringLiteral("Negative operating cash flow indicates the business is consuming cash in operations.");
  const struct {
    std::optional<double> ocf, ni;
    // The second sentence needs a positive net income and a difference: 130 against 100 exceeds,
    // 80 against 100 falls short, 100 against 100 adds nothing, and neither does a net income of
    // -5. An operating cash flow of zero or none gets the negative sentence.
    QString operating;
  } cases[] = {
      {130, 100, healthy + QStringLiteral("Operating cash flow exceeds net income, showing strong earnings quality.")},
      {80, 100, healthy + QStringLiteral("Operating cash flow is less than net income, which may indicate accrual-based earnings.")},
      {100, 100, healthy},
      {100, -5, healthy},
      {0, 100, negative},
      {std::nullopt, 100, negative},
  };
  for (const auto &c : cases) {
    CashFlowStatement s = flow();
    s.netCashFromOperating = c.ocf;
    s.netIncome = c.ni;
    EXPECT_EQ(cf().buildCashFlowAnalysisSummary(s).at(QStringLiteral("operating")), c.operating);
  }
  CashFlowStatement zero = flow();
  // For investing, zero falls on the positive side, unlike operating cash flow above. Financing is
  // left unset and reads as positive too.
  zero.netCashFromInvesting = 0;
  const auto summary = cf().buildCashFlowAnalysisSummary(zero);
  EXPECT_TRUE(summary.at(QStringLiteral("investing")).startsWith(QStringLiteral("Positive investing")));
  EXPECT_TRUE(summary.at(QStringLiteral("financing")).startsWith(QStringLiteral("Positive financing")));
  CashFlowStatement returning = flow();
  returning.netCashFromInvesting = -10;
  returning.netCashFromFinancing = -10;
  // The repurchase is an outflow and so negative; together with the negative financing total it
  // brings in the sentence about dividends or buybacks.
  returning.shareRepurchases = -1;
  const auto back = cf().buildCashFlowAnalysisSummary(returning);
  // Compares the whole text, including the trailing space that separates sentences when another
  // one follows.
  EXPECT_EQ(back.at(QStringLiteral("investing")), QStringLiteral("Negative investing cash flow suggests investment in growth. "));
  EXPECT_TRUE(back.at(QStringLiteral("financing")).endsWith(QStringLiteral("dividends or share buybacks.")));
}

TEST(CashFlowService, SourcesAndUsesKeepOnlyTheirSignAsMagnitudes) {
  CashFlowStatement s = flow();
  s.netCashFromOperating = 100;
  // The zeros and the negative sale of investments are there to be dropped. That leaves operating
  // 100 and debt issuance 20 as sources, and capital expenditures 40 and debt repayment 15 as
  // uses.
  s.shareIssuance = 0;
  s.debtIssuance = 20;
  s.saleOfInvestments = -5;
  s.capitalExpenditures = -40;
  s.dividendsPaid = 0;
  s.debtRepayment = -15;
  const auto sources = cf().buildCashSourcesData(s);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].name, "Operating Activities");
  EXPECT_EQ(sources[1].series, "Financing");
  const auto uses = cf().buildCashUsesData(s);
  ASSERT_EQ(uses.size(), 2u);
  // Uses are stored negative but charted as magnitudes, so -40 becomes 40.
  EXPECT_EQ(uses[0].value, 40.0);
  EXPECT_EQ(uses[1].name, "Debt Repayment");
  EXPECT_TRUE(cf().buildCashUsesData(flow()).empty());
  EXPECT_TRUE(cf().buildCashSourcesData(flow()).empty());
  const QString question = cf().buildCashSourcesUsesAIQuestion(company(), s);
  EXPECT_TRUE(question.contains(QStringLiteral("  Capital Expenditures: $40.00\n")));
  // The question does not list the debt repayment, although the uses chart has a row for it.
  EXPECT_FALSE(question.contains(QStringLiteral("Debt Repayment")));
}

TEST(CashFlowService, SevenStatementsFeedFiveYearsToChartsAndThreeToQuestions) {
  std::vector<CashFlowStatement> list;
  // Builds the list newest first, from 2024 down to 2018, so taking the first five means the five
  // latest years.
  for (int i = 0; i < 7; ++i) {
    CashFlowStatement s = flow(2024 - i);
    s.netCashFromOperating = 100 + i;
    s.netIncome = 50;
    s.freeCashFlow = 60;
    s.capitalExpenditures = -40;
    list.push_back(s);
  }
  const LinePoints trends = cf().buildFreeCashFlowTrendsData(list);
  // Five years with three series each give 15 points, reordered to run from 2020 to 2024. The
  // years 2019 and 2018 are left out.
  ASSERT_EQ(trends.size(), 15u);
  EXPECT_EQ(*trends.front().dateTime(), DateTime::local(2020, 1, 1));
  EXPECT_EQ(*trends.back().dateTime(), DateTime::local(2024, 1, 1));
  EXPECT_EQ(trends.front().name, QStringLiteral("Operating CF"));  // stable within a date
  EXPECT_EQ(trends[2].value, 40.0);                                 // CapEx as a magnitude
  // Two series here, the ratio to net income and the free cash flow conversion, for five years.
  EXPECT_EQ(cf().buildCashFlowQualityData(list).size(), 10u);

  const QString fcf = cf().buildFreeCashFlowTrendsAIQuestion(list);
  // The question keeps the sign of capital expenditures, shown as ($40.00), whereas the chart
  // above draws 40.
  EXPECT_TRUE(fcf.contains(QStringLiteral("\n2024:\n  Operating CF: $100.00\n  CapEx: ($40.00)\n")));
  EXPECT_TRUE(fcf.contains(QStringLiteral("\n2022:\n")));
  // 2021 is the fourth year and so beyond the three that a question covers.
  EXPECT_FALSE(fcf.contains(QStringLiteral("\n2021:\n")));
  const QString quality = cf().buildCashFlowQualityAIQuestion(company(), list);
  EXPECT_EQ(quality.count(QStringLiteral("Operating CF/Net Income = ")), 3);
  // For 2024 operating cash flow is 100 and net income 50, so 100 / 50 = 2.00.
  EXPECT_TRUE(quality.contains(QStringLiteral("2024: Operating CF/Net Income = 2.00x\n")));
}

TEST(CashFlowService, YearsComeFromTheStatementsDatesAndFromPositionWithoutOne) {
  // A gap in the data (no 2023) stays a gap; an undated statement falls back to its position.
  const std::vector<CashFlowStatement> list{flow(2024), flow(2022), flow()};
  const LinePoints trends = cf().buildFreeCashFlowTrendsData(list);
  // The undated statement sits at position 2 and so gets the current year minus 2. Depending on
  // the clock that can fall before or after 2022, hence the minimum for the earliest point.
  EXPECT_EQ(*trends[0].dateTime(), DateTime::local(std::min(2022, currentYear() - 2), 1, 1));
  // The position is ignored when the statement has a date; otherwise position 1 would give last
  // year.
  EXPECT_EQ(CfService::statementYear(list[1], 1), 2022);
  EXPECT_EQ(CfService::statementYear(list[2], 2), currentYear() - 2);
  const QString question = cf().buildFreeCashFlowTrendsAIQuestion(list);
  EXPECT_TRUE(question.contains(QStringLiteral("\n2022:\n")));
  EXPECT_TRUE(question.contains(QStringLiteral("\n%1:\n").arg(currentYear() - 2)));
}

TEST(CashFlowService, AMissingNetIncomeGivesNoRatioPointAndNA) {
  CashFlowStatement missing = flow(2024);
  missing.netCashFromOperating = 80;
  missing.freeCashFlow = 40;
  CashFlowStatement zero = flow(2023);
  // A net income of zero is a known value, unlike the missing one above: it keeps its point, drawn
  // at 0 because no ratio can be formed, and reads 0.00x instead of N/A.
  zero.netIncome = 0;
  zero.netCashFromOperating = 80;
  const std::vector<CashFlowStatement> list{missing, zero};
  const LinePoints rows = cf().buildCashFlowQualityData(list);
  int ratioPoints = 0;
  for (const LinePoint &row : rows) {
    if (row.name == QLatin1String("CF/NI Ratio")) {
      ++ratioPoints;
      EXPECT_EQ(*row.dateTime(), DateTime::local(2023, 1, 1));
      EXPECT_EQ(row.value, 0.0);
    }
    if (row.name == QLatin1String("FCF Conversion") && *row.dateTime() == DateTime::local(2024, 1, 1)) {
      // Conversion is free cash flow as a percentage of operating cash flow, 40 / 80 = 50, so it
      // does not need the net income that is missing for 2024.
      EXPECT_EQ(row.value, 50.0);
    }
  }
  // The checks inside the loop run only for points that exist, so the count is what proves that
  // 2023 has its ratio point and 2024 has none.
  EXPECT_EQ(ratioPoints, 1);
  const QString question = cf().buildCashFlowQualityAIQuestion(company(), list);
  EXPECT_TRUE(question.contains(QStringLiteral("2024: Operating CF/Net Income = N/A\n")));
  EXPECT_TRUE(question.contains(QStringLiteral("2023: Operating CF/Net Income = 0.00x\n")));
}

TEST(CashFlowService, AnEmptyListGivesEmptyChartsAndOnlyTheFixedQuestionTexts) {
  EXPECT_TRUE(cf().buildFreeCashFlowTrendsData({}).empty());
  EXPECT_TRUE(cf().buildCashFlowQualityData({}).empty());
  EXPECT_EQ(cf().buildFreeCashFlowTrendsAIQuestion({}),
            QStringLiteral("What do the free cash flow trends tell us about this company's financial strength?\n\nRecent "
                           "free cash flow history:\n\nIs the company generating sustainable free cash flow? What are "
                           "the trends?"));
  EXPECT_EQ(cf().buildCashFlowQualityAIQuestion(company(), {}),
            QStringLiteral("Evaluate the quality of ACME's earnings based on cash flow metrics:\n\n\nWhat does this ratio "
                           "tell us about earnings quality? Are earnings backed by cash?"));
  // A statement with no amounts still lists its four totals, each as a dash, instead of leaving
  // the lines out.
  EXPECT_EQ(cf().buildCashFlowActivitiesAIQuestion(company(), flow()),
            QStringLiteral("Analyze the cash flow statement of ACME and what it reveals about their financial health:\n\n"
                           "Operating Cash Flow: -\nInvesting Cash Flow: -\nFinancing Cash Flow: -\nFree Cash Flow: -\n\n"
                           "What does this cash flow pattern indicate about the company's stage and strategy?"));
}

}  // namespace
}  // namespace tarvolo
