/*
 * Checks the figures, rows, ratings and sentences of the balance sheet ratio cards by calling
 * plain functions on hand-made numbers, with no widget or backend. Most tests walk a table whose
 * rows pair an input with its expected result, so a new case is one more row, and the failure text
 * names the row that broke. The inputs sit on or just beside the limits where a result changes, so
 * moving a limit shows up here. Missing values, zeros and empty inputs are tested beside ordinary
 * ones, because the cards must tell "no figure" from a figure of zero.
 */
#include "features/company/company_details/tabs/balance_sheet/widgets/balance_sheet_ratio_sections.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace tarvolo {
namespace {

using namespace balance_sheet_ratios;

// The first two arguments get the same text, so the expected bar names hold whichever of them
// labels the bar.
Company peer(const char *ticker) { return Company::create(QString::fromLatin1(ticker), QString::fromLatin1(ticker), QString()); }

// Passing nullopt leaves the ratio unset, which is different from 0.0.
FinancialRatios ratiosWith(std::optional<double> currentRatio) {
  FinancialRatios r;
  r.currentRatio = currentRatio;
  return r;
}

// Keeps the order of the rows, so comparing the lists checks which bars exist and also where they
// stand. A row without a name becomes an empty string and shows up as a mismatch.
QStringList names(const std::vector<BarRow> &rows) {
  QStringList out;
  for (const BarRow &row : rows) out.append(row.name.value_or(QString()));
  return out;
}

TEST(BalanceSheetComparisonRows, AddAveragesAndPositiveCompetitorsUpToThreeBars) {
  // Only P1 has a usable ratio. P0 is zero, PN is negative, PE is known but has no ratios, and PX,
  // used further down, has no entry at all.
  const std::map<QString, std::vector<FinancialRatios>> ratios{
      {QStringLiteral("P1"), {ratiosWith(1.2)}},
      {QStringLiteral("P0"), {ratiosWith(0.0)}},
      {QStringLiteral("PN"), {ratiosWith(-1.0)}},
      {QStringLiteral("PE"), {}},
  };
  const QString label = QStringLiteral("Current Ratio");
  const struct {
    const char *name;
    // An average of 0 means there is none, so it gets no bar.
    double market, industry;
    std::vector<Company> competitors;
    QStringList bars;
  } cases[] = {
      {"averages only", 1.4, 1.6, {}, {"ACME", "Industry Avg", "Market Avg"}},
      {"industry and one competitor", 1.4, 1.6, {peer("P1")}, {"ACME", "Industry Avg", "P1"}},
      {"non-positive, empty and unknown skipped", 1.4, 0, {peer("P0"), peer("PN"), peer("PE"), peer("PX")},
       {"ACME", "Market Avg"}},
      {"no averages", 0, 0, {peer("P1")}, {"ACME", "P1"}},
  };
  // In the second case the market average of 1.4 is usable but left out: the company, the industry
  // average and P1 already make three bars. Without P1, in the first case, the market average
  // takes the third place.
  for (const auto &c : cases)
    EXPECT_EQ(names(comparisonRows(CardKind::liquidity, label, QStringLiteral("ACME"), 1.5, c.market, c.industry,
                                   c.competitors, ratios)),
              c.bars)
        << c.name;
  // Only the first five competitors count.
  std::vector<Company> many;
  // Three bars is the point where the market average stops being added, not a cap on competitors.
  // With seven usable competitors and no averages, the result is the company plus five, so six
  // rows.
  std::map<QString, std::vector<FinancialRatios>> manyRatios;
  for (int i = 0; i < 7; ++i) {
    const QString t = QStringLiteral("C%1").arg(i);
    many.push_back(Company::create(t, t, t));
    manyRatios[t] = {ratiosWith(1.0)};
  }
  EXPECT_EQ(comparisonRows(CardKind::liquidity, label, QStringLiteral("ACME"), 1, 0, 0, many, manyRatios).size(), 6u);
}

TEST(BalanceSheetComparisonRows, TheLabelChoosesTheCompetitorsRatio) {
  // Each ratio gets its own number, so a label that reads the wrong field returns a different
  // value and fails.
  FinancialRatios r;
  r.debtToEquity = 1;
  r.debtToAssets = 2;
  r.interestCoverage = 3;
  r.equityRatio = 4;
  r.quickRatio = 5;
  r.cashRatio = 6;
  r.operatingCashFlowRatio = 7;
  r.currentRatio = 8;
  const struct {
    CardKind kind;
    const char *label;
    double value;
  } cases[] = {{CardKind::leverage, "Debt to Equity Ratio", 1}, {CardKind::leverage, "Debt to Assets Ratio", 2},
               {CardKind::leverage, "Interest Coverage Ratio", 3}, {CardKind::leverage, "Equity Ratio", 4},
               {CardKind::liquidity, "Quick Ratio", 5},           {CardKind::liquidity, "Cash Ratio", 6},
               {CardKind::liquidity, "Operating Cash Flow Ratio", 7}, {CardKind::liquidity, "Current Ratio", 8}};
  for (const auto &c : cases) EXPECT_EQ(cardMetric(c.kind, QString::fromLatin1(c.label), r), c.value) << c.label;
}

TEST(BalanceSheetHealth, ThresholdsPerCardAndRow) {
  // For the debt ratios lower is better: 0.5 is sound, exactly 1.0 is still borderline and 1.01 is
  // weak. For the others higher is better: interest coverage is sound at 3, borderline at 1.5 and
  // weak at 0.
  const struct {
    const char *label;
    double value;
    Health health;
  } cases[] = {
      {"Debt to Equity Ratio", 0.0, Health::sound},   {"Debt to Assets Ratio", 0.5, Health::sound},
      {"Debt to Equity Ratio", 1.0, Health::borderline}, {"Debt to Equity Ratio", 1.01, Health::weak},
      {"Interest Coverage Ratio", 3, Health::sound},  {"Interest Coverage Ratio", 1.5, Health::borderline},
      {"Interest Coverage Ratio", 0, Health::weak},   {"Equity Ratio", 0.3, Health::borderline},
      {"Current Ratio", 2, Health::sound},            {"Quick Ratio", 0.0, Health::weak},
      {"Cash Ratio", 0.5, Health::borderline},        {"Operating Cash Flow Ratio", 1, Health::sound},
  };
  for (const auto &c : cases) EXPECT_EQ(cardHealth(QString::fromLatin1(c.label), c.value), c.health) << c.label << c.value;

  // Table rows are rated by their own function, which also has to handle an absent value. A label
  // without thresholds stays ordinary even when the figure is negative, as with -5 here.
  const QString capital = QStringLiteral("Long-term Debt to Capitalization");
  EXPECT_EQ(metricRowHealth(capital, 0.5), Health::sound);
  EXPECT_EQ(metricRowHealth(capital, 1.0), Health::borderline);
  EXPECT_EQ(metricRowHealth(capital, std::nullopt), Health::missing);
  EXPECT_EQ(metricRowHealth(QStringLiteral("Tangible Book Value"), -5), Health::ordinary);
}

TEST(BalanceSheetSummaries, SentencesAgainstTheIndustryAverage) {
  const struct {
    bool leverage;
    const char *label;
    // The company's ratio, then the industry average.
    double c, i;
    // The expected beginning of the sentence; an empty text means that no sentence may be
    // produced.
    const char *starts;
  } cases[] = {
      {true, "Debt to Equity Ratio", 2.5, 1, "High debt-to-equity"},
      {true, "Debt to Equity Ratio", 1.5, 0, "Debt-to-equity ratio is above industry average"},
      {true, "Debt to Equity Ratio", 0.5, 1, "Debt-to-equity ratio is below industry average"},
      {true, "Debt to Equity Ratio", 1.0, 1, "Debt-to-equity ratio is in line"},
      {true, "Debt to Assets Ratio", 0.3, 0, "Debt-to-assets ratio shows moderate"},
      {true, "Interest Coverage Ratio", 6, 0, "Strong interest coverage"},
      {true, "Equity Ratio", 0.5, 0.4, ""},
      {false, "Current Ratio", 0.9, 1, "Current ratio below 1.0"},
      {false, "Current Ratio", 1.0, 0, "Current ratio is above industry average"},
      {false, "Current Ratio", 1.0, 1.5, "Current ratio is below industry average"},
      {false, "Quick Ratio", 1.5, 0, "Strong quick ratio"},
      {false, "Cash Ratio", 0.7, 0, "Cash ratio indicates moderate"},
      {false, "Operating Cash Flow Ratio", 2, 1, ""},
  };
  // Fixed limits win over the comparison with the industry: a current ratio of 0.9 is also below
  // the average of 1, yet the sentence speaks of being below 1.0. At exactly 1.0 the comparison
  // decides, giving "above" against 0 and "below" against 1.5.
  for (const auto &c : cases) {
    const QString label = QString::fromLatin1(c.label);
    const QString sentence = c.leverage ? leverageSummary(label, c.c, c.i) : liquiditySummary(label, c.c, c.i);
    // Every string starts with an empty prefix, so the cases without a sentence need a check of
    // their own.
    if (*c.starts)
      EXPECT_TRUE(sentence.startsWith(QString::fromLatin1(c.starts))) << c.label << c.c << ": " << sentence.toStdString();
    else
      EXPECT_TRUE(sentence.isEmpty()) << c.label;
  }
}

TEST(BalanceSheetRatioFigures, BookValueTextsCashVsDebtAndFallbacks) {
  const struct {
    std::optional<double> value;
    const char *text;
  } cases[] = {{25.5, "$25.50"}, {2500, "$2.50K"}, {-1.5e9, "$-1.50B"}, {3.2e6, "$3.20M"}, {std::nullopt, "N/A"}};
  // The minus sign stands after the dollar sign, and the size ignores the sign: -1.5e9 is scaled
  // to billions like a positive amount.
  for (const auto &c : cases) EXPECT_EQ(formatCurrency(c.value), QString::fromLatin1(c.text)) << c.text;

  BalanceSheet s;
  s.cashAndCashEquivalents = 30;
  s.shortTermInvestments = 5;
  s.shortTermDebt = -10;
  s.longTermDebt = -20;
  // Cash is 30 + 5 = 35. The debts are entered as negatives, -10 and -20, and must still give a
  // bar of 30.
  const auto rows = cashVsDebtRows(s);
  EXPECT_EQ(rows[0].value, 35.0);
  EXPECT_EQ(rows[1].value, 30.0);
  EXPECT_EQ(rows[1].series, "Liabilities");

  s.totalStockholdersEquity = 50;
  s.totalAssets = 200;
  s.goodwill = 10;
  // Without reported ratios the value is worked out from the sheet as 50 / 200 = 0.25. A reported
  // ratio, 0.6 below, takes precedence, and total assets of zero give no value instead of a
  // division by zero.
  EXPECT_EQ(companyEquityRatio(std::nullopt, s), 0.25);
  FinancialRatios r;
  r.equityRatio = 0.6;
  EXPECT_EQ(companyEquityRatio(r, s), 0.6);
  BalanceSheet noAssets = s;
  noAssets.totalAssets = 0;
  EXPECT_FALSE(companyEquityRatio(std::nullopt, noAssets).has_value());
  // Equity less goodwill: 50 - 10 = 40. An empty sheet gives no value, not zero.
  EXPECT_EQ(tangibleBookValue(std::nullopt, s), 40.0);
  EXPECT_FALSE(tangibleBookValue(std::nullopt, BalanceSheet{}).has_value());

  FinancialMetrics dated;
  dated.date = DateTime::local(2024, 9, 30);
  dated.netDebt = 10;
  FinancialMetrics undated;
  undated.createdAt = DateTime::local(2023, 1, 2);
  undated.netDebt = 12;
  FinancialMetrics none;
  // A point is dated by its date, or by createdAt when that is unset. The third entry has neither
  // and no net debt, so two points remain.
  const LinePoints debt = netDebtRows(std::vector<FinancialMetrics>{dated, undated, none});
  ASSERT_EQ(debt.size(), 2u);
  EXPECT_EQ(*debt[1].dateTime(), DateTime::local(2023, 1, 2));
  EXPECT_TRUE(netDebtRows(std::nullopt).empty());
}

}  // namespace
}  // namespace tarvolo
