/*
 * Tests the line chart from its state holders up to the assembled widget. The cubit decides which
 * points are visible and in what order, the zoom manager holds the normalised ranges, and the
 * range updater turns gestures into new ranges. The widget tests then drive buttons, label chips,
 * mouse and wheel, and check that the change arrives both in that state and in the chart. Widgets
 * are created with new and handed to render, whose host owns them from then on.
 */
#include "widgets/charts/chart_test_support.h"

#include "constants/app_constants.h"
#include "widgets/charts/core/chart_gestures.h"
#include "widgets/charts/line/blocs/custom_line_graph_cubit.h"
#include "widgets/charts/line/chart_data_processor.h"
#include "widgets/charts/line/chart_labels_row.h"
#include "widgets/charts/line/chart_range_updater.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/line/grammar_line_chart.h"
#include "widgets/charts/line/line_chart_colors.h"
#include "widgets/charts/line/painter_line_chart.h"
#include "widgets/charts/line/zoom_controls.h"
#include "widgets/charts/line/zoom_state_manager.h"

#include <QToolButton>

namespace tarvolo {
namespace {

using testing::point;

QStringList names(const LinePoints &points) {
  QStringList out;
  for (const auto &p : points) out << p.name;
  return out;
}

// A point without a value appears as 0 here, so a row cannot tell a missing value from a real
// zero.
std::vector<double> values(const LinePoints &points) {
  std::vector<double> out;
  for (const auto &p : points) out.push_back(p.valueOrZero());
  return out;
}

// Throws if the cubit is in another state. The tests call it anew after a change instead of
// keeping the reference.
const CustomLineGraphDataLoaded &loaded(const CustomLineGraphCubit &c) { return std::get<CustomLineGraphDataLoaded>(c.state()); }

// The state holder's behaviour, one row per situation.
TEST(CustomLineGraphCubitTest, StateTable) {
  // One row: the points to start from, an optional action, and the state expected after it.
  // Visible values and names run in parallel, one entry per point.
  struct Case {
    const char *what;
    LinePoints initial;
    std::function<void(CustomLineGraphCubit &)> act;
    std::vector<double> visibleValues;
    QStringList visibleNames;
    QStringList seriesNames;
    QStringList hidden;
  };
  // On 2 January B is given before A, yet A is expected first: points of the same day are ordered
  // by name. The result is 1 and 4 for the first day, then 3 and 2 for the second.
  const LinePoints twoSeries = {point(2024, 1, 2, "B", 2), point(2024, 1, 1, "A", 1), point(2024, 1, 2, "A", 3),
                                point(2024, 1, 1, "B", 4)};
  // Sorting by date needs a real date on every point. In the rows with text dates or one missing
  // date, the whole list stays as given, 3 before 1.
  const std::vector<Case> cases = {
      {"newest first comes out oldest first",
       {point(2024, 3, 1, "A", 3), point(2024, 2, 1, "A", 2), point(2024, 1, 1, "A", 1)},
       {}, {1, 2, 3}, {"A", "A", "A"}, {"A"}, {}},
      {"equal dates keep name order", twoSeries, {}, {1, 4, 3, 2}, {"A", "B", "A", "B"}, {"A", "B"}, {}},
      {"text dates keep the given order",
       {{QStringLiteral("2024-03-01"), "A", 3}, {QStringLiteral("2024-01-01"), "A", 1}},
       {}, {3, 1}, {"A", "A"}, {"A"}, {}},
      {"one missing date keeps the given order",
       {point(2024, 3, 1, "A", 3), {std::monostate{}, "A", 1}},
       {}, {3, 1}, {"A", "A"}, {"A"}, {}},
      {"hiding a series filters its points", twoSeries, [](auto &c) { c.toggleHide("A"); }, {4, 2}, {"B", "B"},
       {"A", "B"}, {"A"}},
      {"the last visible series can never be hidden", twoSeries,
       [](auto &c) {
         // Leaves B as the only visible series, so the next toggle is refused and the hidden list
         // still holds just A.
         c.toggleHide("A");
         c.toggleHide("B");
       },
       {4, 2}, {"B", "B"}, {"A", "B"}, {"A"}},
      {"showing again is always allowed", twoSeries,
       [](auto &c) {
         c.toggleHide("A");
         c.toggleHide("A");
       },
       {1, 4, 3, 2}, {"A", "B", "A", "B"}, {"A", "B"}, {}},
      {"new data drops a hidden series that is gone",
       {point(2024, 1, 1, "A", 1), point(2024, 1, 1, "B", 2), point(2024, 1, 1, "C", 3)},
       [](auto &c) {
         // Hiding C and then A leaves B visible, so both toggles are accepted. The new data has no
         // C, which drops it from the hidden list, while A is still there and stays hidden; only
         // B's 6 is visible.
         c.toggleHide("C");
         c.toggleHide("A");
         c.updateData({point(2024, 2, 1, "A", 5), point(2024, 2, 1, "B", 6)});
       },
       {6}, {"B"}, {"A", "B"}, {"A"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CustomLineGraphCubit cubit(c.initial);
    // Rows without an action hold an empty function, and calling that would throw.
    if (c.act) c.act(cubit);
    const auto &s = loaded(cubit);
    EXPECT_EQ(values(s.visiblePoints), c.visibleValues);
    EXPECT_EQ(names(s.visiblePoints), c.visibleNames);
    EXPECT_EQ(s.seriesNames, c.seriesNames);
    EXPECT_EQ(s.hiddenSeries, c.hidden);
  }
}

TEST(CustomLineGraphCubitTest, LeavesTheCallersListAloneAndIgnoresTogglesAfterClose) {
  const LinePoints given = {point(2024, 3, 1, "A", 3), point(2024, 1, 1, "A", 1)};
  // The cubit is given the copy, so comparing it with the original shows that sorting was done on
  // the cubit's own list.
  LinePoints copy = given;
  CustomLineGraphCubit cubit(copy);
  EXPECT_EQ(copy, given);
  EXPECT_EQ(ChartDataProcessor::sortByDate({}), LinePoints{});
  // The last state stays readable after closing. Had the empty update been accepted, the two
  // points checked below would be gone.
  cubit.closeNow();
  cubit.toggleHide("A");
  cubit.updateData({});
  EXPECT_EQ(values(loaded(cubit).visiblePoints), (std::vector<double>{1, 3}));
}

TEST(ZoomStateManagerTest, StepsAreUnboundedAndNotifyEveryChange) {
  ZoomStateManager zoom;
  int calls = 0;
  // The id is the only handle for removing the listener again.
  const int id = zoom.addListener([&] { ++calls; });
  for (int i = 0; i < 3; ++i) zoom.zoomIn();
  // Each step in moves both ends out by 0.1 on both axes, so three steps turn 0 to 1 into -0.3 to
  // 1.3.
  EXPECT_NEAR(zoom.xMin(), -0.3, 1e-9);
  EXPECT_NEAR(zoom.xMax(), 1.3, 1e-9);
  EXPECT_NEAR(zoom.yMin(), -0.3, 1e-9);
  EXPECT_NEAR(zoom.yMax(), 1.3, 1e-9);
  zoom.reset();
  zoom.zoomOut();
  EXPECT_NEAR(zoom.xMin(), 0.1, 1e-9);
  EXPECT_NEAR(zoom.xMax(), 0.9, 1e-9);
  // The first step out gave 0.1 to 0.9. Five more move the ends past each other, to 0.6 and 0.4.
  for (int i = 0; i < 5; ++i) zoom.zoomOut();  // past zero width, no clamp
  EXPECT_GT(zoom.xMin(), zoom.xMax());
  // Three steps in, one reset, one step out and five more: the reset notifies once as well.
  EXPECT_EQ(calls, 10);
  zoom.removeListener(id);
  zoom.release();
  zoom.zoomIn();
  EXPECT_EQ(calls, 10);
}

TEST(ChartRangeUpdaterTest, GesturesTable) {
  using charts::ChartGestureEvent;
  using Range = ChartRangeUpdater::Range;
  // Each entry is one callback: x start, x end, y start, y end.
  std::vector<std::array<double, 4>> reported;
  // The stored bounds differ from the previous range 0 to 1 used below, so each result shows which
  // of the two it came from.
  const ChartRangeUpdater updater(0.1, 0.9, 0.2, 0.8, [&](double a, double b, double c, double d) {
    reported.push_back({a, b, c, d});
  });
  ChartGestureEvent pan;
  pan.kind = ChartGestureEvent::Kind::scaleUpdate;
  pan.pointerCount = 1;
  // 20 of 200 pixels across and 10 of 100 down are both a tenth of the chart. With a previous
  // range 1 wide, a pan shifts it by 0.1: up for x, and down for y because screen y grows
  // downwards.
  pan.focalPointDelta = {20, 10};
  pan.chartSize = {200, 100};
  ChartGestureEvent pinch;
  pinch.kind = ChartGestureEvent::Kind::scaleUpdate;
  pinch.pointerCount = 2;
  // Only the horizontal scale changes, so one event covers both a pinch that acts on its axis and
  // one that does not.
  pinch.previousScale = {1, 2};
  pinch.scale = {1.5, 2};
  ChartGestureEvent doubleTap;
  doubleTap.kind = ChartGestureEvent::Kind::doubleTap;
  const Range initial{0.1, 0.9}, previous{0, 1};

  // An event with nothing set returns the previous range, while a double tap returns the initial
  // one.
  EXPECT_EQ(updater.update(ChartRangeUpdater::Axis::horizontal, initial, previous, ChartGestureEvent{}), previous);
  EXPECT_EQ(updater.update(ChartRangeUpdater::Axis::horizontal, initial, previous, doubleTap), initial);
  const Range panX = updater.update(ChartRangeUpdater::Axis::horizontal, initial, previous, pan);
  EXPECT_NEAR(panX.start, 0.1, 1e-9);
  EXPECT_NEAR(panX.end, 1.1, 1e-9);
  const Range panY = updater.update(ChartRangeUpdater::Axis::vertical, initial, previous, pan);  // up is positive
  EXPECT_NEAR(panY.start, -0.1, 1e-9);
  EXPECT_TRUE(reported.empty()) << "panning is not written back";
  // Horizontal scale 1 -> 1.5: delta = 0.5 / 1 / 2 x 1 = 0.25.
  const Range pinchX = updater.update(ChartRangeUpdater::Axis::horizontal, initial, previous, pinch);
  EXPECT_NEAR(pinchX.start, -0.25, 1e-9);
  EXPECT_NEAR(pinchX.end, 1.25, 1e-9);
  // The pinch is the first call to report. The callback always gets four bounds, so the axis that
  // was not updated is filled in from the stored ones.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0][0], -0.25, 1e-9);
  EXPECT_DOUBLE_EQ(reported[0][2], 0.2);  // the stored vertical bounds
  EXPECT_DOUBLE_EQ(reported[0][3], 0.8);
  // Vertical scale unchanged: no change, but still reported with stored x.
  const Range pinchY = updater.update(ChartRangeUpdater::Axis::vertical, initial, previous, pinch);
  EXPECT_EQ(pinchY, previous);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_DOUBLE_EQ(reported[1][0], 0.1);
  EXPECT_DOUBLE_EQ(reported[1][1], 0.9);
}

TEST(LineChartColorsTest, ResolvedAndVisibleColours) {
  const QColor c0(Qt::red), c1(Qt::green), c2(Qt::blue);
  // No colours gives the application's own list, and a single colour comes back twice.
  EXPECT_EQ(resolveLineColors({}), AppConstants::graphColors());
  EXPECT_EQ(resolveLineColors({c0}), (std::vector<QColor>{c0, c0}));
  // Colours belong to series by position: B is second in the names, so the second colour is left
  // out.
  EXPECT_EQ(visibleLineColors({c0, c1, c2}, {"A", "B", "C"}, {"B"}), (std::vector<QColor>{c0, c2}));
  // Two series sharing one colour: hiding the second removes one of them only.
  EXPECT_EQ(visibleLineColors({c0, c0}, {"A", "B"}, {"B"}), (std::vector<QColor>{c0}));
  // A hidden series past the end of the list leaves the list alone.
  EXPECT_EQ(visibleLineColors({c0, c1}, {"A", "B", "C"}, {"C"}), (std::vector<QColor>{c0, c1}));
}

// The display name a legend and a tooltip show for a series key.
TEST(LineChartColorsTest, SeriesLabels) {
  // Each row pairs a series key with its expected label. Words begin at a blank, an underscore or
  // a capital after a small letter, and the first letter of each word is raised.
  const std::pair<const char *, const char *> cases[] = {
      {"netIncome", "Net Income"},
      {"freeCashFlow", "Free Cash Flow"},
      {"revenue", "Revenue"},
      {"EPS", "EPS"},                        // a run of capitals is one word
      {"PE", "PE"},
      {"SPY", "SPY"},
      {"operatingCF", "Operating CF"},
      {"EPSActual", "EPS Actual"},           // the run's last capital starts the next word
      {"epsEstimated", "Eps Estimated"},
      {"Free Cash Flow", "Free Cash Flow"},  // one blank between words, never two
      {"  gross  margin ", "Gross Margin"},
      {"operating_cash_flow", "Operating Cash Flow"},
      {"P/E", "P/E"},
      {"S&P 500", "S&P 500"},
      {"Revenue", "Revenue"},                // no empty word before a leading capital
      {"totalDebt2024", "Total Debt2024"},   // digits stay in their word
      {"q1Revenue", "Q1 Revenue"},
      {"réserveTotale", "Réserve Totale"},
      {"", ""},
  };
  // Decoding as UTF-8 keeps accented letters whole, which the row with one depends on. The key is
  // printed on failure to identify the row.
  for (const auto &[key, label] : cases) EXPECT_EQ(formatSeriesLabel(QString::fromUtf8(key)), QString::fromUtf8(label)) << key;
}

class CustomLineGraphWidgetTest : public testing::RenderedChart {};

TEST_F(CustomLineGraphWidgetTest, NewDataResetsZoomButEqualDataKeepsZoomAndHidden) {
  const LinePoints data = {point(2024, 1, 1, "A", 1), point(2024, 1, 1, "B", 2), point(2024, 2, 1, "A", 3)};
  CustomLineGraphWidget::Options o;
  o.data = data;
  o.enableZoom = true;
  o.showLabels = true;
  auto *w = new CustomLineGraphWidget(o);
  render(w, {600, 400});
  // One step in makes the x range -0.1 to 1.1, and hiding B is allowed because A stays visible.
  // Both are the marks that the equal data below must not wipe out.
  w->zoomState()->zoomIn();
  w->cubit()->toggleHide("B");

  // Equality is by content, not by identity: a separate list with the same points must not count
  // as new data.
  o.data = LinePoints(data);  // a new list with the same points
  w->setOptions(o);
  EXPECT_NEAR(w->zoomState()->xMax(), 1.1, 1e-9);
  EXPECT_EQ(loaded(*w->cubit()).hiddenSeries, QStringList{"B"});

  // One value differs, so this is new data and the zoom returns to 0 to 1. B is no longer in it
  // and leaves the hidden list.
  o.data = {point(2024, 1, 1, "A", 1), point(2024, 2, 1, "A", 4)};
  w->setOptions(o);
  EXPECT_DOUBLE_EQ(w->zoomState()->xMax(), 1);
  EXPECT_DOUBLE_EQ(w->zoomState()->xMin(), 0);
  EXPECT_TRUE(loaded(*w->cubit()).hiddenSeries.isEmpty());
}

TEST_F(CustomLineGraphWidgetTest, ZoomButtonsReachTheChartAndLabelsToggleSeries) {
  CustomLineGraphWidget::Options o;
  o.data = {point(2024, 1, 1, "A", 1), point(2024, 1, 1, "B", 2), point(2024, 2, 1, "C", 3)};
  o.enableZoom = true;
  o.showLabels = true;
  o.colors = {Qt::red, Qt::green, Qt::blue};
  auto *w = new CustomLineGraphWidget(o);
  render(w, {600, 420});
  ASSERT_NE(w->zoomControls(), nullptr);
  // The click has to travel from the button through the zoom state to the chart, where one step
  // gives -0.1 to 1.1 on both axes.
  QTest::mouseClick(w->zoomControls()->zoomInButton(), Qt::LeftButton);
  ASSERT_NE(w->grammarChart(), nullptr);
  EXPECT_NEAR(w->grammarChart()->xRange().start, -0.1, 1e-9);
  EXPECT_NEAR(w->grammarChart()->yRange().end, 1.1, 1e-9);

  ChartLabelsRow *labels = w->labelsRow();
  ASSERT_NE(labels, nullptr);
  // The chip rectangle is used as a position inside the row, so the row itself receives the click.
  // Chip 1 is B, and it may be hidden since A and C remain.
  QTest::mouseClick(labels, Qt::LeftButton, {}, labels->chipRect(1).center().toPoint());
  EXPECT_EQ(loaded(*w->cubit()).hiddenSeries, QStringList{"B"});
  // The engine gets the visible colours; the chip keeps its own at 0.2.
  EXPECT_EQ(w->grammarChart()->options().colors, (std::vector<QColor>{Qt::red, Qt::blue}));
  EXPECT_EQ(labels->chipColor(1), QColor(Qt::green));
  EXPECT_DOUBLE_EQ(labels->chipOpacity(1), 0.2);
  EXPECT_DOUBLE_EQ(labels->chipOpacity(0), 1.0);
}

TEST_F(CustomLineGraphWidgetTest, PinchIsRememberedByTheZoomStateAndDoubleTapRestoresTheBuildRange) {
  CustomLineGraphWidget::Options o;
  o.data = {point(2024, 1, 1, "A", 1), point(2024, 6, 1, "A", 3)};
  o.enableZoom = true;
  auto *w = new CustomLineGraphWidget(o);
  render(w, {600, 400});
  w->zoomState()->setRanges(0.2, 0.8, 0, 1);  // the range the chart is now built with
  GrammarLineChart *chart = w->grammarChart();
  const QPoint c = chart->plotRect().center().toPoint();
  // A press, a move of 60 pixels to the right and a release make a pan, which raises the start of
  // the chart's x range.
  QTest::mousePress(chart, Qt::LeftButton, {}, c);
  QTest::mouseMove(chart, c + QPoint(60, 0));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, c + QPoint(60, 0));
  EXPECT_GT(chart->xRange().start, 0.2);
  EXPECT_DOUBLE_EQ(w->zoomState()->xMin(), 0.2) << "a pan is not written back";
  // Has to follow the pan, so that there is a moved range to undo. The expected start is 0.2 from
  // the zoom state, not the default 0.
  QTest::mouseDClick(chart, Qt::LeftButton, {}, c);
  EXPECT_DOUBLE_EQ(chart->xRange().start, 0.2);

  // A positive wheel delta zooms in, which widens the normalised range past 0.2 and 0.8. The event
  // is sent directly and handled before sendEvent returns, so the state can be checked at once.
  QWheelEvent wheel(QPointF(c), chart->mapToGlobal(QPointF(c)), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(chart, &wheel);
  EXPECT_LT(w->zoomState()->xMin(), 0.2) << "a pinch (wheel) is written back";
  EXPECT_GT(w->zoomState()->xMax(), 0.8);
}

TEST_F(CustomLineGraphWidgetTest, UnknownEnginesAndEmptyPainterDataShowNothing) {
  // Neither number selects an engine. The widget then has no chart and collapses to no height,
  // although its host is 300 high.
  for (int engine : {3, -1}) {
    CustomLineGraphWidget::Options o;
    o.data = {point(2024, 1, 1, "A", 1)};
    o.engine = engine;
    auto *w = new CustomLineGraphWidget(o);
    render(w, {300, 300});
    EXPECT_EQ(w->height(), 0) << engine;
    EXPECT_EQ(w->grammarChart(), nullptr);
    EXPECT_EQ(w->painterChart(), nullptr);
    EXPECT_EQ(w->seriesChart(), nullptr);
  }
  // An engine that exists but has no points behaves differently: the chart is created and then
  // hidden. The host is on screen, so the chart is invisible by its own setting and not because
  // its window was not shown.
  CustomLineGraphWidget::Options o;
  o.engine = 1;
  auto *w = new CustomLineGraphWidget(o);
  render(w, {300, 300});
  ASSERT_NE(w->painterChart(), nullptr);
  EXPECT_FALSE(w->painterChart()->isVisible());
}

}  // namespace
}  // namespace tarvolo
