/*
 * Loads hand-made candles through the graph cubit, the indicator functions and the real widget,
 * and checks each against values worked out by hand. The cubit and indicator tests need no widget:
 * they read the loaded state or the returned series directly. The render tests hand a widget to
 * the fixture, which shows it, and only then ask the engine view where a candle or pane lies, so
 * that pixels and clicks can be aimed. Two tests change process-wide settings, the debug console
 * sink and the default locale, and put them back before they end.
 */
#include "widgets/charts/chart_test_support.h"

#include "utils/logging/logger.h"
#include "widgets/charts/candles/blocs/candles_graph_cubit.h"
#include "widgets/charts/candles/candle_indicators.h"
#include "widgets/charts/candles/candlestick_engine_view.h"
#include "widgets/charts/candles/custom_candles_graph_widget.h"

namespace tarvolo {
namespace {

// All candles fall in March 2024, so the day alone decides their order. Nothing checks that high
// and low enclose open and close; the caller has to pass consistent prices.
Candle candle(int day, double open, double high, double low, double close, long long volume) {
  Candle c;
  c.date = DateTime::local(2024, 3, day);
  c.open = open;
  c.high = high;
  c.low = low;
  c.close = close;
  c.volume = BigInt(volume);
  return c;
}

TEST(CandlesGraphCubitTest, SortsInPlaceAndComputesPaddedRanges) {
  // Given newest first, so the sort has something to do. The low of 90 and high of 110 span 20,
  // and each end moves out by a twentieth of that, 1, giving 89 and 111. The volume axis starts at
  // 0 and ends a tenth above the largest volume: 2000 becomes 2200.
  std::vector<Candle> given = {candle(2, 100, 105, 95, 101, 2000), candle(1, 100, 110, 90, 99, 1000)};
  CandlesGraphCubit cubit;
  cubit.loadCandles(given);
  EXPECT_EQ(given.front().date, DateTime::local(2024, 3, 1)) << "the caller's list is left sorted";
  const auto &s = std::get<CandlesGraphLoadedV2>(cubit.state());
  EXPECT_EQ(s.candles, given);
  EXPECT_EQ(s.visibleCandles, given);
  EXPECT_NEAR(*s.minPrice, 89, 1e-9);
  EXPECT_NEAR(*s.maxPrice, 111, 1e-9);
  EXPECT_DOUBLE_EQ(*s.minVolume, 0);
  EXPECT_NEAR(*s.maxVolume, 2200, 1e-9);
  EXPECT_EQ(s.startDate, DateTime::local(2024, 3, 1));
  EXPECT_EQ(s.interval, "1d");
  EXPECT_TRUE(s.indicators.isEmpty());

  const CandlesGraphService service;
  // A flat candle has no span to take padding from, so the range stays 100 to 100.
  EXPECT_EQ(service.calculatePriceRange({candle(1, 100, 100, 100, 100, 1)}), (CandleValueRange{100, 100}));
  EXPECT_EQ(service.calculatePriceRange({}), CandleValueRange{});
}

TEST(CandlesGraphCubitTest, EmptyListLoadsWithTheTimeNowAndNoRanges) {
  // Read before the load, so a start date taken from the clock can only be equal or later; no fake
  // clock is needed.
  const DateTime before = DateTime::now();
  std::vector<Candle> none;
  CandlesGraphCubit cubit;
  cubit.loadCandles(none);
  const auto &s = std::get<CandlesGraphLoadedV2>(cubit.state());
  EXPECT_FALSE(s.minPrice || s.maxPrice || s.minVolume || s.maxVolume);
  EXPECT_GE(s.startDate, before);
  EXPECT_EQ(s.startDate, s.endDate);
}

TEST(CandleIndicatorsTest, MovingAverageAndRsiOnKnownFixtures) {
  const std::vector<double> closes = {10, 11, 10, 12};
  // The result keeps one entry per close. Index 0 has no full window and stays empty, index 1 is
  // (10 + 11) / 2 and index 3 is (10 + 12) / 2.
  const auto ma = movingAverage(closes, 2);
  ASSERT_EQ(ma.size(), 4u);
  EXPECT_FALSE(ma[0]);
  EXPECT_DOUBLE_EQ(*ma[1], 10.5);
  EXPECT_DOUBLE_EQ(*ma[3], 11);
  const auto tooShort = movingAverage(closes, 5);
  EXPECT_TRUE(std::none_of(tooShort.begin(), tooShort.end(), [](auto v) { return v.has_value(); }));
  // Period 2: first averages from +1 and -1 (gain 0.5, loss 0.5) -> 50; then
  // +2: gain (0.5 + 2) / 2 = 1.25, loss 0.25 -> RS 5 -> 83.33.
  const auto rsi = relativeStrengthIndex(closes, 2);
  // Two price changes need three closes, so the first value for period 2 sits at index 2. In the
  // same way period 14 starts at index 14 below.
  EXPECT_FALSE(rsi[1]);
  EXPECT_DOUBLE_EQ(*rsi[2], 50);
  EXPECT_NEAR(*rsi[3], 100 - 100.0 / 6, 1e-9);
  // The 14-period textbook series (published as 70.53 from rounded averages):
  // gains 3.34 / 14 = 0.238571, losses 1.40 / 14 = 0.1 -> RSI 70.464; the next
  // close falls 0.28: gain 0.221531, loss 0.112857 -> 66.250.
  const std::vector<double> wilder = {44.34, 44.09, 44.15, 43.61, 44.33, 44.83, 45.10, 45.42, 45.84, 46.08,
                                      45.89, 46.03, 45.61, 46.28, 46.28, 46.00, 46.03, 46.41, 46.22, 45.64};
  const auto w = relativeStrengthIndex(wilder, 14);
  EXPECT_FALSE(w[13]);
  EXPECT_NEAR(*w[14], 70.464, 0.001);
  EXPECT_NEAR(*w[15], 66.250, 0.001);
  // With gains only the average loss is 0 and the gain to loss ratio has no finite value; the
  // expected result is the upper limit.
  EXPECT_EQ(*relativeStrengthIndex(std::vector<double>{1, 2, 3}, 2)[2], 100);  // no loss
}

class CandlesRenderTest : public testing::RenderedChart {};

TEST_F(CandlesRenderTest, BodiesTakeTheirDirectionsColour) {
  auto *w = new CustomCandlesGraphWidget({candle(1, 100, 120, 95, 115, 1000), candle(2, 115, 118, 90, 92, 3000)}, 1, true);
  const QImage img = render(w, {600, 400});
  CandlestickEngineView *view = w->engineView();
  ASSERT_NE(view, nullptr);
  // The view is grabbed on its own because candleX and priceToY are used as positions inside it,
  // not inside the whole widget.
  const QImage own = grab(view);
  const int up = int(view->candleX(0)), down = int(view->candleX(1));
  // 108 lies within the first body, 100 to 115, and 100 within the second, 92 to 115, so the
  // samples hit the body. The 3 by 3 area around them absorbs the rounding to whole pixels.
  const int upY = int(view->priceToY(108)), downY = int(view->priceToY(100));
  EXPECT_LE(testing::closest(own, QRect(up - 1, upY - 1, 3, 3), style::kCandleChart.rising.value), 6);
  EXPECT_LE(testing::closest(own, QRect(down - 1, downY - 1, 3, 3), style::kCandleChart.falling.value), 6);
  EXPECT_FALSE(img.isNull());
}

TEST_F(CandlesRenderTest, EmptyListPaintsAnEmptyChartAndSecondaryTapsAreLogged) {
  auto *w = new CustomCandlesGraphWidget({}, 1, true);
  render(w, {400, 300});
  ASSERT_NE(w->engineView(), nullptr);
  EXPECT_TRUE(w->engineView()->chartCandles().empty());
  QStringList console;
  // Installed after rendering, so only lines logged by the click are collected.
  setDebugConsoleSink([&](const QString &line) { console << line; });
  QTest::mouseClick(w->engineView(), Qt::LeftButton, {}, w->engineView()->secondaryPane().center().toPoint());
  // The sink holds a reference to the local list and has to be gone before that list is destroyed.
  setDebugConsoleSink({});
  EXPECT_EQ(console, QStringList{"Secondary Tap"});
}

TEST(CandlestickEngineViewTest, DateLabelsNameTheMonth) {
  struct Case {
    QDate date;
    QTime time;
    const char *label;
  };
  const Case cases[] = {
      {{2023, 8, 5}, {12, 0}, "Aug 05, 2023"},
      {{2024, 3, 5}, {12, 0}, "Mar 05, 2024"},
      {{2023, 11, 28}, {12, 0}, "Nov 28, 2023"},
      {{2024, 1, 1}, {0, 0}, "Jan 01, 2024"},      // midnight stays on its own day
      {{2023, 12, 31}, {23, 59}, "Dec 31, 2023"},  // and the last minute too
      {{999, 5, 9}, {12, 0}, "May 09, 0999"},      // four-digit year
  };
  // A default-constructed QLocale copies the current default, so this has to come before
  // setDefault. The loop uses EXPECT, which does not return early and so cannot skip the restore.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // not the desktop's month names
  // QDateTime takes these dates as local time, so the expected day holds in whatever time zone the
  // test runs.
  for (const Case &c : cases)
    EXPECT_EQ(CandlestickEngineView::dateLabel(QDateTime(c.date, c.time).toMSecsSinceEpoch()), c.label);
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace tarvolo
