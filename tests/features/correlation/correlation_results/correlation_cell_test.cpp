/*
 * Checks how a correlation match becomes a chart cell, from the choice of visible candles and the
 * wording of a row to the list that holds the cells. A cubit filters the candles around its match,
 * cuts a window of at most 170 out of them and publishes it as its calculated state. The list
 * keeps one cubit per match and must carry it along when rows are reordered. Calculation finishes
 * asynchronously, so the tests poll for the state or chart before reading it.
 */
#include "features/correlation/correlation_results/blocs/correlation_cell_cubit.h"
#include "features/correlation/correlation_results/correlation_fixture.h"
#include "features/correlation/correlation_results/widgets/correlation_cell.h"
#include "support/async_test.h"
#include "widgets/charts/candles/candlestick_engine_view.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

constexpr qint64 kTestDayMs = 86'400'000;

// Replaces the pause before a calculation with one that ends at once, so the tests don't wait for
// real time.
QCoro::Task<> noCellPause(std::chrono::milliseconds) { co_return; }

// Daily candles from `first`.
ChartCandles dailyCandles(const DateTime &first, int count) {
  ChartCandles out;
  for (int i = 0; i < count; ++i) out.push_back(testCandle(first.millisecondsSinceEpoch() + i * kTestDayMs, 1.5));
  return out;
}

TEST(CorrelationCellWindow, WindowsTable) {
  struct Case {
    int count;
    int anchor;
    CellWindow window;
  };
  // A window takes 170 candles starting 40 before the anchor and is shifted to stay inside the
  // data. Anchor 290 would start at 250 but is moved back to 300 - 170 = 130. Without an anchor
  // the centre serves: 150 - 40 = 110. The end index is exclusive.
  const Case cases[] = {
      {120, 10, {0, 120}},   // all of them
      {300, 10, {0, 170}},
      {300, 290, {130, 300}},
      {300, -1, {110, 280}}, // no candle at or after the start: the centre
      {171, 170, {1, 171}},
      {170, 0, {0, 170}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.count).arg(c.anchor).toStdString());
    EXPECT_EQ(correlationCellWindow(c.count, c.anchor), c.window);
  }
}

TEST(CorrelationCellTexts, WordsOfARow) {
  Correlation c = correlationMatch(QStringLiteral("SPY"), 3.2, 0.912);
  c.end_date = DateTime::utc(2020, 4, 10);
  // 45 days lie beyond the limit of the wording, so the text says 30. The later 12 days are below
  // it and are shown as they are.
  c.target_date = c.end_date.addDays(45);
  CorrelationCellTexts t = correlationCellTexts(QStringLiteral("AAPL"), c);
  EXPECT_EQ(t.title, QStringLiteral("Pattern Match AAPL:SPY"));
  EXPECT_EQ(t.dates, QStringLiteral("Jan 02, 2020 - Apr 10, 2020"));
  EXPECT_EQ(t.beta, QStringLiteral("0.91"));
  EXPECT_EQ(t.prediction, QStringLiteral("3.20% "));
  EXPECT_TRUE(t.rising);
  EXPECT_EQ(t.horizon, QStringLiteral(" over next 30 days"));
  c.target_date = c.end_date.addDays(12);
  c.prediction_bullish = c.prediction_bearish = false;
  t = correlationCellTexts(QStringLiteral("AAPL"), c);
  EXPECT_EQ(t.horizon, QStringLiteral(" over next 12 days"));
  EXPECT_FALSE(t.rising);  // neither flag: the red arrow
}

// The holder cuts the window of its match out of the candles it was given.
TEST(CorrelationCellCubitTest, CalculatesTheWindowAfterThePause) {
  Correlation c = correlationMatch(QStringLiteral("SPY"), 2, 0.5);
  // Counted from the first candle, the match starts on day 100, ends on day 170 and has its target
  // on day 200. The numbers below follow from these.
  c.start_date = DateTime::utc(2020, 1, 1).addDays(100);
  c.end_date = c.start_date.addDays(70);
  c.target_date = c.end_date.addDays(30);
  const ChartCandles candles = dailyCandles(DateTime::utc(2020, 1, 1), 400);
  CorrelationCellCubit cubit(candles, c, &noCellPause);
  ASSERT_TRUE(pollUntil([&] { return std::holds_alternative<CorrelationCellCalculated>(cubit.state()); }));
  const ChartCandles &window = std::get<CorrelationCellCalculated>(cubit.state()).candles;
  // The start's candle has index 59 after filtering, and 59 - 40 = 19. From there to the end are
  // exactly 170 candles, so the window needs no shift.
  ASSERT_EQ(window.size(), 170);
  const ChartCandles filtered = filterCellCandles(candles, c);
  // Both margins are exclusive: day 100 - 60 = 40 and day 200 + 30 = 230 are themselves left out.
  EXPECT_GT(filtered.front().time, c.start_date.millisecondsSinceEpoch() - 60 * kTestDayMs);
  EXPECT_LT(filtered.back().time, c.target_date.millisecondsSinceEpoch() + 30 * kTestDayMs);
  ASSERT_EQ(filtered.size(), 189);  // days 41 to 229
  EXPECT_EQ(window.front(), filtered[19]);  // 40 candles before the start's candle (index 59)

  // No candles is a valid input: the cubit still reaches the calculated state, with an empty
  // window, and does not stay pending.
  CorrelationCellCubit empty(ChartCandles{}, c, &noCellPause);
  ASSERT_TRUE(pollUntil([&] { return std::holds_alternative<CorrelationCellCalculated>(empty.state()); }));
  EXPECT_TRUE(std::get<CorrelationCellCalculated>(empty.state()).candles.isEmpty());
}

// After a re-sort each row's words and chart describe the same match.
TEST(CorrelationCellListTest, RowsKeyedByTheirMatch) {
  CorrelationCellList list;
  // Set before setCells, since that call creates the cubits that use the sleeper.
  list.setCellSleeper(&noCellPause);
  list.resize(900, 600);
  // The matches start in different years and each has candles around its own start, so a chart
  // shown in the wrong row is recognised by its dates.
  Correlation spy = correlationMatch(QStringLiteral("SPY"), 2, 0.5, 2019);
  Correlation qqq = correlationMatch(QStringLiteral("QQQ"), -2, 0.9, 2015);
  QMap<QString, ChartCandles> candles{{QStringLiteral("SPY"), dailyCandles(DateTime::utc(2018, 10, 1), 300)},
                                      {QStringLiteral("QQQ"), dailyCandles(DateTime::utc(2014, 10, 1), 300)}};
  list.setCells(QStringLiteral("AAPL"), {spy}, candles);
  ASSERT_TRUE(pollUntil([&] { return list.chartAt(0) != nullptr; }));
  CorrelationCellCubit *spyHolder = list.cubitAt(0);
  // QQQ takes row 0 and pushes SPY to row 1, so a holder tied to the row number would now describe
  // the wrong match.
  list.setCells(QStringLiteral("AAPL"), {qqq, spy}, candles);
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(list.cubitAt(1), spyHolder);  // the moved match keeps its holder
  ASSERT_TRUE(pollUntil([&] { return list.chartAt(0) != nullptr; }));
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    const Correlation &shown = list.recordAt(row)->correlation;
    EXPECT_EQ(list.cubitAt(row)->correlation().id, shown.id);
    const std::vector<ChartCandle> &chart = list.chartAt(row)->chartCandles();
    ASSERT_FALSE(chart.empty());
    // A start on 2 January puts the candles that lead up to it in the previous year, so the year
    // alone tells the two matches apart.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(chart.front().time, Qt::UTC).date().year(),
              shown.start_date.toQDateTime().toUTC().date().year() - 1);  // 60 days before its start
    EXPECT_EQ(list.chartAt(row)->highlight()->first, shown.start_date.millisecondsSinceEpoch());
  }
}

}  // namespace
}  // namespace tarvolo::testing
