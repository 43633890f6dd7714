/*
 * Builds trades by hand and checks the display rows a Strategy makes from them, along with the
 * text helpers those rows rely on. The first two tests pass a filled Trade to tradeStats or
 * tradePointsDescription and compare titles, values and tones in order, since callers see the rows
 * as an ordered list. The last test covers TradeRow and the number formatting without a strategy.
 * The strategies here have no option chain, so every figure comes from the trade and the short or
 * long flag.
 */
#include "support/options_test_support.h"

#include "strategies/strategy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvolo {
namespace {

// The flag decides the first row of tradeStats: Credit with a positive tone when short, Debit with
// a negative tone when long.
Strategy strategyThatIs(bool isShort) {
  StrategyConfig c;
  c.isShort = isShort;
  return Strategy(c);
}

std::vector<std::string> valuesOf(const std::vector<TradeRow> &rows) {
  std::vector<std::string> out;
  for (const TradeRow &r : rows) out.push_back(r.value.toStdString());
  return out;
}

TEST(TradeStats, TheBaseRowsOfACreditAndADebitTrade) {
  Trade credit;
  credit.entryPrice = 1.2;
  credit.maxProfit = 1.2;
  credit.maxLoss = -3.4;
  credit.breakEvenPrices = std::vector<double>{95, 105};
  // Three decimals in, two out: 110.456 must print as $110.46. Price levels print as they are,
  // while premium, profit and loss are scaled by 100, so 1.2 becomes $120.00 and the loss of -3.4
  // prints without its sign as $340.00.
  credit.expectedMoveUp = 110.456;
  credit.expectedMoveDown = 89.5;
  const std::vector<TradeRow> rows = strategyThatIs(true).tradeStats(credit);
  // This has to stop the test on a mismatch, because the loop below indexes a titles array of
  // seven entries by rows.size().
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].title, "Credit");
  EXPECT_EQ(rows[0].color, RowTone::positive);
  EXPECT_EQ(valuesOf(rows), (std::vector<std::string>{"$120.00", "$120.00", "$340.00", "$95.00", "$105.00", "$110.46", "$89.50"}));
  const char *titles[] = {"Credit", "💰 Potential Profit", "📉 Potential Loss", "💰 Lower Breakeven", "💰 Upper Breakeven",
                          "💰 Upper threshold", "💰 Lower price threshold"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].title, QString::fromUtf8(titles[i]));
    if (i > 0) {
      EXPECT_FALSE(rows[i].color);
    }
  }

  Trade debit;
  debit.entryPrice = 2.5;
  debit.breakEvenPrice = 97;
  const std::vector<TradeRow> debitRows = strategyThatIs(false).tradeStats(debit);
  EXPECT_EQ(debitRows[0].title, "Debit");
  EXPECT_EQ(debitRows[0].value, "$250.00");
  EXPECT_EQ(debitRows[0].color, RowTone::negative);
  // Without a list the lower breakeven is 0 and the upper the single one;
  // missing numbers count as 0.
  EXPECT_EQ(valuesOf(debitRows), (std::vector<std::string>{"$250.00", "$0.00", "$0.00", "$0.00", "$97.00", "$0.00", "$0.00"}));
}

TEST(TradePoints, TotalFirstThenTheNonZeroComponents) {
  // Nothing but an empty trade: the rating is all zeros, one row.
  const std::vector<TradeRow> none = strategyThatIs(true).tradePointsDescription(Trade{});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].title, "Total points");
  EXPECT_EQ(none[0].value, "0.00");

  Trade t;
  t.probabilityOfProfit = 80;  // 8 points
  t.premiumToUnderlyingRatio = 0.01;  // 8 points of premium
  t.isOK = true;  // 15 points
  t.marginToPremiumRatio = 25;  // 10 points for a trade with a short leg
  TradeLegV2 sell;
  sell.action = LegAction::SELL;
  sell.optionType = QStringLiteral("PUT");
  t.legs.push_back(sell);
  const TradeRating rating = t.getBestTradeRating();
  const std::vector<TradeRow> rows = strategyThatIs(true).tradePointsDescription(t);
  // One total row plus the four components set above; components worth zero get no row.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].value, QString::number(rating.points, 'f', 2));
  EXPECT_EQ(rows[1].title, "Probability of Profit");
  EXPECT_EQ(rows[1].subtitle, "Points for trade's probability of profit");
  EXPECT_EQ(rows[1].value, "8.00");
  EXPECT_EQ(rows[2].title, "Premium points");
  EXPECT_EQ(rows[3].title, "Margin to Return points");
  EXPECT_EQ(rows[3].value, "10.00");
  EXPECT_EQ(rows[4].title, "Optimal Trade Points");
  EXPECT_EQ(rows[4].value, "15.00");
  for (const TradeRow &r : rows) EXPECT_FALSE(r.color);

  // A long strategy names the locked-funds row after profit and debit.
  Trade debit;
  debit.profitToDebitRatio = 1.0;
  const std::vector<TradeRow> longRows = strategyThatIs(false).tradePointsDescription(debit);
  ASSERT_EQ(longRows.size(), 2u);
  EXPECT_EQ(longRows[1].title, "Profit to Debit points");
}

TEST(TradeRows, CheckRowsAndTexts) {
  const TradeRow ok = TradeRow::check(QStringLiteral("Credit is high enough"), true);
  EXPECT_EQ(ok.icon, QString());
  EXPECT_EQ(ok.value, "✅");
  EXPECT_TRUE(ok.passed());
  EXPECT_EQ(TradeRow::check(QStringLiteral("x"), false).value, "🛑");
  // The dumps pin the key order as well as the content. A check row carries an icon and no
  // subtitle, and its missing tone is written as null; a stat row carries a subtitle and no icon.
  EXPECT_EQ(ok.toJson().dump(), R"({"icon":"","title":"Credit is high enough","value":"✅","color":null})");
  EXPECT_EQ(TradeRow::stat("a", "b", RowTone::positive, QStringLiteral("s")).toJson().dump(),
            R"({"title":"a","value":"b","color":"green","subtitle":"s"})");
  const struct {
    double value;
    int decimals;
    const char *text;
  } cases[] = {{1.005, 2, "1.00"}, {2.675, 2, "2.67"}, {123.4, 2, "123.40"}, {1498.5, 0, "1499"}, {0.125, 2, "0.13"}, {1e7, 2, "10000000.00"},
               {NAN, 2, "N/A"},    {-INFINITY, 0, "N/A"},       {-0.001, 2, "0.00"}};
  // Rounding works on the binary value: 1.005 is stored slightly below itself and gives 1.00,
  // while 0.125 and 1498.5 are exact ties and go up. Values that are not finite become N/A, and
  // -0.001 loses its minus sign once it rounds to zero.
  for (const auto &c : cases) EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(dollarText(0.13 * 100, 2), "$13.00");
  EXPECT_EQ(shortestNumberText(80), "80.0");
  EXPECT_EQ(shortestNumberText(37.46), "37.46");
}

}  // namespace
}  // namespace tarvolo
