/*
 * Exercises the financial statement, ratio and metric records through two entrances: fromJson for
 * a single statement and fromAverages for a document of averaged figures. Most fromJson inputs
 * come from head, which supplies the two required ids so that a test adds just the members it is
 * about. The tests fix the written key counts, how tolerant line items are compared with ids and
 * periods, which alias wins, and how averages are picked and rounded. Ratios and metrics share the
 * date rules but choose their averages differently.
 */
#include "models/company/balance_sheet_model.h"
#include "models/company/cash_flow_statement_model.h"
#include "models/company/financial_metrics_model.h"
#include "models/company/financial_ratios_model.h"
#include "models/company/income_statement_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

using testing::J;

// Builds the smallest document the statement readers accept. The extra text is pasted directly
// before the closing brace, so it must begin with a comma, as in ,"period":4.
Json head(const char *extra = "") {
  return J((std::string(R"({"id":"s1","financialStatementId":"fs1")") + extra + "}").c_str());
}

TEST(FinancialStatements, WritersEmitTheirKeyCounts) {
  EXPECT_EQ(IncomeStatement::fromJson(head()).toJson().size(), 42u);
  EXPECT_EQ(BalanceSheet::fromJson(head()).toJson().size(), 50u);
  EXPECT_EQ(CashFlowStatement::fromJson(head()).toJson().size(), 37u);
  EXPECT_EQ(FinancialRatios::fromJson(head()).toJson().size(), 63u);
  EXPECT_EQ(FinancialMetrics::fromJson(head()).toJson().size(), 59u);
  // The date is read into the record but not written. The position checks work because Json keeps
  // keys in insertion order: three keys come before financialStatementId, and the line items
  // follow it.
  const Json income = IncomeStatement::fromJson(head(R"(,"date":"2024-03-31","totalRevenue":5)")).toJson();
  EXPECT_FALSE(income.contains("date"));
  EXPECT_EQ(std::next(income.begin(), 3).key(), "financialStatementId");
  EXPECT_EQ(std::next(income.begin(), 4).key(), "totalRevenue");
  EXPECT_EQ((--income.end()).key(), "revenueGrowthYoY");
  EXPECT_FALSE(BalanceSheet::fromJson(head(R"(,"fillingDate":"2024-01-01")")).toJson().contains("fillingDate"));
}

TEST(FinancialStatements, LineItemsAreLenient) {
  const auto s = IncomeStatement::fromJson(head(
      R"(,"totalRevenue":"1.5e9","netIncome":12,"eps":true,"ebitda":{"a":1},"grossMargin":"n/a","date":"2024-03-31")"));
  // Numeric text and integers both become reals; a boolean, an object or unreadable text leaves
  // the item empty without failing the whole statement.
  EXPECT_EQ(s.totalRevenue, 1.5e9);
  EXPECT_EQ(s.netIncome, 12.0);
  EXPECT_EQ(s.eps, std::nullopt);
  EXPECT_EQ(s.ebitda, std::nullopt);
  EXPECT_EQ(s.grossMargin, std::nullopt);
  EXPECT_EQ(s.date, DateTime::local(2024, 3, 31));
  EXPECT_EQ(IncomeStatement::fromJson(head()).date, std::nullopt);
  // A written statement reads back with the same ids, stamps and items, but no date.
  IncomeStatement back = IncomeStatement::fromJson(s.toJson());
  // Since the writer leaves the date out, it has to be restored by hand before the two records can
  // compare equal.
  EXPECT_EQ(back.date, std::nullopt);
  back.date = s.date;
  EXPECT_EQ(back, s);

  // Both ids must be present as text. Missing, numeric and null ids fail alike, in contrast to the
  // tolerant line items.
  const std::vector<std::pair<const char *, Json>> failing = {
      {"no id", J(R"({"financialStatementId":"x"})")},
      {"numeric id", J(R"({"id":1,"financialStatementId":"x"})")},
      {"null statement id", J(R"({"id":"a","financialStatementId":null})")},
  };
  for (const auto &[name, json] : failing) {
    EXPECT_THROW(IncomeStatement::fromJson(json), JsonTypeError) << name;
    EXPECT_THROW(CashFlowStatement::fromJson(json), JsonTypeError) << name;
    EXPECT_THROW(FinancialRatios::fromJson(json), JsonTypeError) << name;
  }
  // A period must be text. Null counts as absent and passes the decision to fiscalPeriod, which
  // then throws for 4; once period is "Q4", the same bad fiscalPeriod does no harm.
  EXPECT_THROW(BalanceSheet::fromJson(head(R"(,"period":4)")), JsonTypeError);
  EXPECT_THROW(BalanceSheet::fromJson(head(R"(,"period":null,"fiscalPeriod":4)")), JsonTypeError);
  EXPECT_NO_THROW(BalanceSheet::fromJson(head(R"(,"period":"Q4","fiscalPeriod":4)")));
}

TEST(FinancialRatios, PeriodDateTakesTheFirstPresentKey) {
  // A null date moves on to the next key, but "someday" is present and therefore decides: the
  // result is empty even though periodEnd holds a readable date.
  const std::vector<std::pair<const char *, std::optional<DateTime>>> cases = {
      {R"(,"periodEnd":"2024-03-31")", DateTime::local(2024, 3, 31)},
      {R"(,"date":null,"periodDate":"2024-06-30")", DateTime::local(2024, 6, 30)},
      {R"(,"date":"someday","periodEnd":"2024-03-31")", std::nullopt},
  };
  for (const auto &[extra, expected] : cases) {
    EXPECT_EQ(FinancialRatios::fromJson(head(extra)).date, expected) << extra;
    EXPECT_EQ(FinancialMetrics::fromJson(head(extra)).date, expected) << extra;
  }
}

TEST(FinancialRatios, Averages) {
  const auto r = FinancialRatios::fromAverages(J(R"({"annual":{
      "pe":{"median":21.5,"average":30.0},
      "pb":{"median":21.5,"average":30.0},
      "ps":{"average":2.0,"averageIgnoringZeroes":3.0},
      "priceToCashFlow":{"min":1},"pcfRatio":2.5,
      "roa":"0.1","roe":0.2,"quickRatio":7}})"));
  EXPECT_EQ(r.id, "average-ratios");
  EXPECT_EQ(r.financialStatementId, "average");
  EXPECT_EQ(r.date, std::nullopt);
  EXPECT_EQ(r.priceToEarnings, 21.5);  // median first for price to earnings
  // Same numbers as pe, but here the average of 30.0 wins over the median of 21.5.
  EXPECT_EQ(r.priceToBook, 30.0);
  // averageIgnoringZeroes is preferred to the plain average, so 3.0 is taken and not 2.0.
  EXPECT_EQ(r.priceToSales, 3.0);
  EXPECT_EQ(r.priceToCashFlow, std::nullopt);  // the first present alias decides
  EXPECT_EQ(r.returnOnAssets, std::nullopt);   // numeric text is no average
  EXPECT_EQ(r.returnOnEquity, 0.2);
  EXPECT_EQ(r.quickRatio, 7.0);
  EXPECT_EQ(r.currentRatio, std::nullopt);
  // A null annual makes the reader use the top level of the document instead. A list in its place
  // throws.
  EXPECT_EQ(FinancialRatios::fromAverages(J(R"({"annual":null,"pe":3})")).priceToEarnings, 3.0);
  EXPECT_THROW(FinancialRatios::fromAverages(J(R"({"annual":[]})")), JsonTypeError);
  // Text inside an average object throws, while text directly in place of the average, like roa
  // above, just reads as empty.
  EXPECT_THROW(FinancialRatios::fromAverages(J(R"({"pe":{"median":"21"}})")), JsonTypeError);
  // With false as the second argument the median is not preferred, so 2.0 is returned.
  EXPECT_EQ(FinancialRatios::extractAverage(JsonView::of(J(R"({"median":1,"average":2})")), false), 2.0);
}

TEST(FinancialMetrics, AveragesRoundThePiotroskiScore) {
  // Halves round away from zero: 6.5 gives 7 and -6.5 gives -7. A score that is present but holds
  // no usable number becomes 0, while null or a missing key stays empty. 1e300 is clamped to the
  // largest 64-bit integer, as a plain cast of such a value would be undefined.
  const std::vector<std::pair<const char *, std::optional<std::int64_t>>> cases = {
      {R"({"piotroskiFScore":6.5})", 7},
      {R"({"piotroskiFScore":-6.5})", -7},
      {R"({"piotroskiFScore":{"average":6.4}})", 6},
      {R"({"piotroskiFScore":{"min":1}})", 0},
      {R"({"piotroskiFScore":"7"})", 0},
      {R"({"piotroskiFScore":null})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"piotroskiFScore":1e300})", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto &[doc, expected] : cases) EXPECT_EQ(FinancialMetrics::fromAverages(J(doc)).piotroskiFScore, expected) << doc;
  const auto m = FinancialMetrics::fromAverages(J(R"({"annual":{"roic":{"median":9,"average":4},"grahamNumber":12}})"));
  EXPECT_EQ(m.id, "average-metrics");
  EXPECT_EQ(m.returnOnInvestedCapital, 4.0);  // metrics never look at the median
  EXPECT_EQ(m.grahamNumber, 12.0);
}

TEST(FinancialMetrics, ScoreIsStrictAndCapitalAmountsAreText) {
  EXPECT_EQ(FinancialMetrics::fromJson(head(R"(,"piotroskiFScore":7)")).piotroskiFScore, 7);
  // Unlike fromAverages, this reader takes integers alone: 7.0 is refused although it is whole.
  EXPECT_THROW(FinancialMetrics::fromJson(head(R"(,"piotroskiFScore":7.0)")), JsonTypeError);
  EXPECT_THROW(FinancialMetrics::fromJson(head(R"(,"piotroskiFScore":"7")")), JsonTypeError);

  FinancialMetrics m = FinancialMetrics::fromJson(head(R"(,"netDebt":1500,"workingCapital":-2.5e22,"revenueGrowth":0.1)"));
  const Json j = m.toJson();
  // Capital amounts are written as text of a real, so 1500 gains ".0" and large values use an
  // exponent. Growth rates stay JSON numbers, and empty members are written as null.
  EXPECT_EQ(j["netDebt"], "1500.0");
  EXPECT_EQ(j["workingCapital"], "-2.5e+22");
  EXPECT_EQ(j["revenueGrowth"], 0.1);
  EXPECT_EQ(j["investedCapital"], nullptr);
  EXPECT_EQ(FinancialMetrics::fromJson(Json::parse(j.dump())), m);

  // Members named in the argument replace the old ones; all others, such as netDebt and id, come
  // from m.
  const FinancialMetrics copy = m.copyWith({.returnOnAssets = 0.05, .piotroskiFScore = 8});
  EXPECT_EQ(copy.returnOnAssets, 0.05);
  EXPECT_EQ(copy.piotroskiFScore, 8);
  EXPECT_EQ(copy.netDebt, 1500.0);
  EXPECT_EQ(copy.id, m.id);
  EXPECT_EQ(m.copyWith({}), m);
}

}  // namespace
}  // namespace tarvolo
