/*
 * Exercises the painter, grammar and series line charts and the plain plot widget, from pure
 * helper calls up to rendered pixels. The render tests build a chart, pass it to render() for a
 * size and an image, turn data values into positions with mapToPixel(), and then read colours near
 * those positions or hand them to hoverAt(). Geometry is read after render(), because it depends
 * on the size given there. Colour checks compare a distance from closest(): a small upper bound
 * means the colour is present, a large lower bound means it is absent, so antialiased edges do not
 * decide the result.
 */
#include "widgets/charts/chart_test_support.h"

#include "widgets/charts/chart_style.h"
#include "widgets/charts/line/blocs/custom_line_graph_cubit.h"
#include "widgets/charts/line/chart_marks_builder.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/charts/line/grammar_line_chart.h"
#include "widgets/charts/line/line_chart_colors.h"
#include "widgets/charts/line/painter_line_chart.h"
#include "widgets/charts/line/series_line_chart.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tarvolo {
namespace {

using testing::closest;
using testing::point;

// Both strings are the same for every point, so the data differs only in its values and their
// order. An empty optional is passed through as a missing value.
LinePoints valuesOnly(std::initializer_list<std::optional<double>> values) {
  LinePoints out;
  for (auto v : values) out.push_back({QStringLiteral("x"), QStringLiteral("s"), v});
  return out;
}

TEST(PainterLineChartTest, DirectionColourTable) {
  struct Case {
    LinePoints data;
    bool falling;
  };
  // The expectations fit a comparison of the last value with the first: 10 to 9 falls although 12
  // lies between them, and 9 to 10 does not. With a missing value read as 0, {missing, 5, -1} runs
  // from 0 to -1 and {1, 5, missing} from 1 to 0, so both fall.
  const std::vector<Case> cases = {
      {valuesOnly({10, 12, 9}), true},
      {valuesOnly({9, 12, 10}), false},
      {valuesOnly({7, 1, 7}), false},               // equal ends are green
      {valuesOnly({std::nullopt, 5, 0}), false},    // a missing value counts as 0
      {valuesOnly({std::nullopt, 5, -1}), true},
      {valuesOnly({1, 5, std::nullopt}), true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(PainterLineChart::isFalling(cases[i].data), cases[i].falling) << i;
}

TEST(GrammarLineChartTest, MarksTakeTheFirstVisibleColourAndFadeUnselected) {
  const std::vector<QColor> visible = {QColor(0xFF00BBF9), QColor(0xFFFF6464)};
  const auto marks = ChartMarksBuilder(false, true, visible).build();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].kind, ChartMark::Kind::area);
  // fromRgba() is needed here: it keeps the alpha byte, 0x50, while the QColor constructor that
  // takes a QRgb ignores it and gives an opaque colour.
  EXPECT_EQ(marks[0].fill, QColor::fromRgba(0x5000BBF9));  // alpha 80
  EXPECT_EQ(marks[1].kind, ChartMark::Kind::line);
  EXPECT_DOUBLE_EQ(marks[1].size, 3);
  EXPECT_EQ(marks[1].unselectedAlpha, 100);
  EXPECT_EQ(marks[2].kind, ChartMark::Kind::point);
  // With the first flag set and the second cleared, one mark is left of the three.
  EXPECT_EQ(ChartMarksBuilder(true, false, visible).build().size(), 1u);
  const auto selections = ChartSelectionsBuilder().build();
  ASSERT_EQ(selections.size(), 4u);
  EXPECT_TRUE(selections.at("groupTouch").groupByName);
  EXPECT_FALSE(selections.at("tooltipMouse").groupByName);
  EXPECT_EQ(selections.at("tooltipTouch").device, ChartSelection::Device::touch);
}

TEST(GrammarLineChartTest, DateLabelFallsBackToTheYear) {
  const DateTime d = DateTime::local(2024, 5, 17);
  // There are two ways to have no label: an empty formatter, which cannot be called, and a
  // formatter that returns nothing. Both must end at the plain year.
  EXPECT_EQ(GrammarLineChart::dateLabel(d, {}), "2024");
  EXPECT_EQ(GrammarLineChart::dateLabel(d, [](const DateTime &) { return std::optional<QString>(); }), "2024");
  EXPECT_EQ(GrammarLineChart::dateLabel(d, [](const DateTime &) { return std::optional<QString>("May"); }), "May");
}

class LineRenderTest : public testing::RenderedChart {};

// The point under the pointer reads as a date and "Series: value", never as
// the data's keys.
TEST(GrammarLineChartTest, TooltipNamesTheDateAndTheSeries) {
  // Integer division maps months to quarters: March gives (3 + 2) / 3 = 1, April 6 / 3 = 2 and
  // December 14 / 3 = 4.
  const GrammarLineChart::DateLabelFormatter quarter = [](const DateTime &d) {
    return std::optional<QString>(QStringLiteral("Q%1 %2").arg((d.fields().month + 2) / 3).arg(d.fields().year));
  };
  struct Case {
    const char *name;
    double value;
    GrammarLineChart::DateLabelFormatter formatter;
    QStringList lines;
  };
  // The rows vary the name, the size of the value and the formatter. A run of capitals stays one
  // word, so "EPSActual" splits once and "SPY" not at all, and 2.5e9 is shortened to 2.5B.
  const Case cases[] = {
      {"EPSActual", 1.5, {}, {"Mar 31, 2024", "EPS Actual: 1.5"}},
      {"freeCashFlow", 2.5e9, {}, {"Mar 31, 2024", "Free Cash Flow: 2.5B"}},
      {"SPY", 512, quarter, {"Q1 2024", "SPY: 512"}},
  };
  for (const Case &c : cases) {
    charts::LinePlotSeries s;
    s.name = QString::fromUtf8(c.name);
    s.label = formatSeriesLabel(s.name);
    // The x values are milliseconds, so the microsecond count is divided by 1000 before it becomes
    // a double.
    s.xs = {double(DateTime::local(2024, 3, 31).microsecondsSinceEpoch() / 1000)};
    s.ys = {c.value};
    EXPECT_EQ(GrammarLineChart::tooltipLines({s}, {{0, 0}}, c.formatter), c.lines) << c.name;
  }
}

// Quarterly points over three years: the year labels of the date axis name
// each year once, in order, with or without a formatter that falls back to it.
TEST_F(LineRenderTest, YearLabelsDoNotRepeat) {
  // Four points in each year from 2021 to 2024, 16 in all, so ticks closer together than a year
  // could fall twice into the same year and print it twice.
  LinePoints data;
  for (int year = 2021; year <= 2024; ++year) {
    for (int month : {3, 6, 9, 12}) data.push_back(point(year, month, 28, "PE", 10 + month));
  }
  const GrammarLineChart::DateLabelFormatter none = [](const DateTime &) { return std::optional<QString>(); };
  for (const GrammarLineChart::DateLabelFormatter &formatter : {GrammarLineChart::DateLabelFormatter{}, none}) {
    GrammarLineChart::Options o;
    o.data = data;
    o.colors = {Qt::red};
    o.dateLabelFormatter = formatter;
    auto *chart = new GrammarLineChart(o);
    render(chart, {900, 300});
    QStringList labels;
    for (const charts::AxisTick &t : chart->xTickLabels()) labels << t.label;
    // With fewer than two labels the loop below would compare nothing and pass.
    ASSERT_GE(labels.size(), 2) << labels.join(u' ').toStdString();
    // Strictly less rules out both repeats and wrong order. A label that is not a number converts
    // to 0 and so fails anywhere but in first place.
    for (qsizetype i = 1; i < labels.size(); ++i) EXPECT_LT(labels[i - 1].toInt(), labels[i].toInt()) << labels.join(u' ').toStdString();
  }
}

// Hiding the first series hands the second series' colour to the area.
TEST_F(LineRenderTest, GrammarAreaIsTheFirstVisibleColourAtAlpha80) {
  CustomLineGraphWidget::Options o;
  o.data = {point(2024, 1, 1, "A", 10), point(2024, 6, 1, "A", 10), point(2024, 1, 1, "B", 10), point(2024, 6, 1, "B", 10)};
  o.colors = {QColor(0xFF00BBF9), QColor(0xFFFF6464)};
  o.height = 300;
  auto *w = new CustomLineGraphWidget(o);
  render(w, {600, 300});
  w->cubit()->toggleHide("A");
  // Fetched after the toggle, so the test does not depend on whether the widget keeps its chart or
  // builds a new one.
  GrammarLineChart *chart = w->grammarChart();
  ASSERT_NE(chart, nullptr);
  const QImage img = grab(chart);
  const QRectF plot = chart->plotRect();
  // Flat series at 10: the line runs through the middle of the value axis.
  const double lineY = chart->mapToPixel(chart->xDomainStart(), 10).y();
  const int x = int(plot.center().x());
  EXPECT_LE(closest(img, QRect(x - 2, int(lineY) - 2, 5, 5), 0xFFFF6464), 12) << "line in B's colour";
  // Sampled 8 pixels to the right of the plot, outside the area fill, to get the colour the fill
  // is blended over. Alpha 80 of 255 lets about 31 % of the series colour through.
  const QRgb background = img.pixel(int(plot.right()) + 8, int(plot.top()) + 4);
  const QRgb expected = testing::blend(0xFFFF6464, 80, background);
  // Halfway between the line and the bottom of the plot, well away from the stroke, so only the
  // fill and the background contribute.
  EXPECT_LE(testing::channelDistance(img.pixel(x, int(lineY + (plot.bottom() - lineY) / 2)), expected), 6)
      << "area below the line";
  EXPECT_EQ(chart->options().colors.front(), QColor(0xFFFF6464));
}

TEST_F(LineRenderTest, HoverSelectsTheNearestPointsSeriesAndKeepsTheCachedLayerForCrosshairMoves) {
  GrammarLineChart::Options o;
  o.data = {point(2024, 1, 1, "A", 1), point(2024, 6, 1, "A", 2), point(2024, 1, 1, "B", 8), point(2024, 6, 1, "B", 9)};
  o.colors = {Qt::red, Qt::green};
  o.hideArea = true;
  auto *chart = new GrammarLineChart(o);
  render(chart, {600, 300});
  // The offset is 5 pixels from B's last point (3 across, 4 down). A's last point shares the same
  // x but sits at 2 instead of 9, so only the vertical distance tells the two series apart.
  const QPointF nearB = chart->mapToPixel(chart->xDomainEnd(), 9) + QPointF(-3, 4);
  chart->hoverAt(nearB);
  ASSERT_EQ(chart->hits().size(), 1u);
  EXPECT_EQ(chart->hits()[0].series, 1);
  EXPECT_EQ(chart->hits()[0].index, 1);
  EXPECT_EQ(chart->selectedSeries(), 1);
  // Paint once with the new selection before reading the counter, so a redraw caused by selecting
  // B is already counted.
  grab(chart);
  const int redraws = chart->layerRedraws();
  chart->hoverAt(nearB + QPointF(-2, 0));  // same point, the crosshair moves
  // The counter is compared after a real paint; without this grab it could stay equal merely
  // because nothing was drawn.
  grab(chart);
  EXPECT_EQ(chart->layerRedraws(), redraws);
  chart->clearHover();
  EXPECT_TRUE(chart->hits().empty());
}

// Hit testing reuses the pixels the layer was drawn from; a zoom, a resize or
// new data must never leave it testing against the old ones.
TEST_F(LineRenderTest, HoverFollowsZoomResizeAndNewData) {
  charts::LinePlotConfig c;
  c.hover = charts::LinePlotConfig::Hover::nearestPoint;
  auto *chart = new charts::LinePlotWidget(c);
  charts::LinePlotSeries s;
  s.name = QStringLiteral("close");
  s.color = Qt::red;
  for (int i = 0; i < 50; ++i) {
    // One point per day in milliseconds, with values alternating between 20 and 10, so neighbours
    // lie at opposite heights.
    s.xs.push_back(1.6e12 + i * 8.64e7);
    s.ys.push_back(i % 2 ? 10 : 20);
  }
  chart->setSeries({s});
  render(chart, {600, 300});
  // Maps the point with the current geometry and then hovers there, so hit testing against stale
  // pixels shows up as another index, or as -1 when nothing is hit. The lambda holds s by
  // reference and therefore follows the new values assigned further down.
  const auto hoverOn = [&](int index) {
    chart->hoverAt(chart->mapToPixel(s.xs[std::size_t(index)], s.ys[std::size_t(index)]));
    return chart->hits().empty() ? -1 : chart->hits()[0].index;
  };
  EXPECT_EQ(hoverOn(10), 10);
  chart->setRanges({-1.0, 2.0}, {});  // zoomed in: the points spread out
  grab(chart);
  EXPECT_EQ(hoverOn(20), 20);
  EXPECT_EQ(hoverOn(21), 21);
  chart->resize(420, 260);  // laid out again before any paint
  // There is no grab() before this check, unlike after the zoom and the new data, so the hit test
  // cannot rely on a paint to refresh its pixels.
  EXPECT_EQ(hoverOn(22), 22);
  s.ys.assign(s.ys.size(), 15);
  // A flat 15 with one 40 changes the value range from 10..20 to 15..40, so the old pixel heights
  // no longer fit any point.
  s.ys[30] = 40;
  chart->setSeries({s});
  grab(chart);
  EXPECT_EQ(hoverOn(30), 30);
}

TEST_F(LineRenderTest, PainterLineIsRedForAFallingSeries) {
  auto *chart = new PainterLineChart(valuesOnly({10, 12, 9}));
  const QImage img = render(chart, {200, 60});
  const QRectF plot = chart->plotRect();
  // The x axis counts points here: index 1 with value 12 is the peak in the middle.
  const QPointF mid = chart->mapToPixel(1, 12);
  EXPECT_LE(closest(img, QRect(int(mid.x()) - 2, int(mid.y()) - 2, 5, 5), style::kLineChart.falling.value), 10);
  // Searches the whole plot, so the rising colour must not appear anywhere in it.
  EXPECT_GT(closest(img, plot.toRect(), style::kLineChart.rising.value), 60);
}

TEST_F(LineRenderTest, SeriesEnginePaintsSeriesPastTheColoursGreyAndKeepsVerticalDrags) {
  // Three series meet two colours, so C is the one left without. C is flat at 5, which puts its
  // line at a known height halfway along the x axis.
  const LinePoints data = {point(2024, 1, 1, "A", 1), point(2024, 6, 1, "A", 2), point(2024, 1, 1, "B", 3),
                           point(2024, 6, 1, "B", 4), point(2024, 1, 1, "C", 5), point(2024, 6, 1, "C", 5)};
  auto *chart = new SeriesLineChart(data, {Qt::red, Qt::green});
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->addWidget(chart);
  chart->setFixedHeight(300);
  // The page becomes at least 1500 pixels high in a 400 pixel window. Without that room the scroll
  // bar could not move, and the final check for 0 would prove nothing.
  column->addSpacing(1200);
  auto *scroll = new QScrollArea;
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  render(scroll, {600, 400});
  ASSERT_EQ(chart->series().size(), 3u);
  EXPECT_EQ(chart->series()[2].color, style::kLineChart.seriesMissingColor.toQColor());
  const QImage img = grab(chart);
  const QPointF c = chart->mapToPixel((chart->xDomainStart() + chart->xDomainEnd()) / 2, 5);
  EXPECT_LE(closest(img, QRect(int(c.x()) - 2, int(c.y()) - 2, 5, 5), style::kLineChart.seriesMissingColor.value), 10);

  const QPoint from = chart->plotRect().center().toPoint();
  QTest::mousePress(chart, Qt::LeftButton, {}, from);
  QTest::mouseMove(chart, from + QPoint(0, -120));
  QTest::mouseRelease(chart, Qt::LeftButton, {}, from + QPoint(0, -120));
  // One wheel notch downwards. Qt offers a wheel event that a widget ignores to its parents, so
  // the scroll area would move if the chart did not accept it.
  QWheelEvent wheel(QPointF(from), chart->mapToGlobal(QPointF(from)), {}, QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart, &wheel);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(LineRenderTest, SeriesTrackballListsEverySeriesAtTheTappedDateByDisplayName) {
  const LinePoints data = {point(2024, 1, 1, "freeCashFlow", 1), point(2024, 6, 1, "freeCashFlow", 2500),
                           point(2024, 1, 1, "revenue", 3), point(2024, 6, 1, "revenue", 4)};
  auto *chart = new SeriesLineChart(data, {Qt::red, Qt::green});
  render(chart, {600, 300});
  // Two pixels inside the right end, at a height of 100 where neither series has a point on that
  // date, so both hits must come from the x position alone.
  const QPoint at = chart->mapToPixel(chart->xDomainEnd(), 100).toPoint() - QPoint(2, 0);
  chart->hoverAt(at);
  ASSERT_EQ(chart->hits().size(), 2u);
  // Calls the text callback with the chart's own series and hits, so its naming and number
  // shortening (2500 to 2.5K) are checked without painting a tooltip.
  const QStringList lines = chart->config().tooltipText(chart->series(), chart->hits());
  EXPECT_EQ(lines, (QStringList{"Free Cash Flow  Jun 1, 2024 : 2.5K", "Revenue  Jun 1, 2024 : 4"}));
  // The legend shows the same names; the key stays what the data calls it.
  EXPECT_EQ(chart->series()[0].displayName(), "Free Cash Flow");
  EXPECT_EQ(chart->series()[0].name, "freeCashFlow");
}

TEST_F(LineRenderTest, HundredThousandPointsAreDecimatedToThePixelWidth) {
  charts::LinePlotConfig c;
  c.smooth = true;
  auto *plot = new charts::LinePlotWidget(c);
  charts::LinePlotSeries s;
  s.color = Qt::white;
  for (int i = 0; i < 100000; ++i) {
    s.xs.push_back(i * 60000.0);
    // The sine stays within 100 either way, and the extra 400 lifts this one point to about 497.
    // At 800 pixels there are at least 125 points for each column, so thinning that merely took
    // every nth point could easily lose it.
    s.ys.push_back(std::sin(i / 500.0) * 100 + (i == 54321 ? 400 : 0));
  }
  plot->setSeries({s});
  const QImage img = render(plot, {800, 300});
  // The one-point spike survives the thinning.
  const QPointF spike = plot->mapToPixel(54321 * 60000.0, s.ys[54321]);
  // The window starts one pixel above the tip and reaches further down, where the spike's stroke
  // lies. The bound is looser than elsewhere because such a thin peak is mostly antialiased.
  EXPECT_LE(closest(img, QRect(int(spike.x()) - 3, int(spike.y()) - 1, 7, 4), 0xFFFFFFFF), 40);
}

// The dashed rule sits at its x in plot coordinates: dashes along that
// column, gaps between them, nothing in the next columns.
TEST_F(LineRenderTest, RuleIsADashedColumnAtItsX) {
  charts::LinePlotConfig c;
  c.xAxis = charts::LinePlotConfig::XAxis::index;
  c.ruleX = 0;
  c.ruleColor = QColor(0, 255, 0);
  auto *plot = new charts::LinePlotWidget(c);
  charts::LinePlotSeries s;
  s.color = Qt::white;
  s.xs = {-10, 0, 10};
  s.ys = {5, 5, 5};  // one flat line, away from most of the rule's column
  plot->setSeries({s});
  const QImage img = render(plot, {600, 300});
  const int x = int(plot->mapToPixel(0, 5).x());
  const int lineY = int(plot->mapToPixel(0, 5).y());
  // Each scanned row counts as green or other, and both counts must pass 60: a solid rule would
  // leave too few gaps, a missing one no green.
  int green = 0;
  int other = 0;
  for (int y = 20; y < 240; ++y) {
    // Rows within 3 pixels of the white data line are skipped, since its stroke would cover the
    // rule and count as a gap.
    if (std::abs(y - lineY) < 4) continue;
    (closest(img, QRect(x - 1, y, 3, 1), 0xFF00FF00) <= 30 ? green : other)++;
  }
  EXPECT_GT(green, 60);   // dashes...
  EXPECT_GT(other, 60);   // ...and gaps
  // Twenty pixels to the side no row may come near the rule's green, by the same bound of 30 that
  // counts as a dash above.
  for (int y = 20; y < 240; ++y) EXPECT_GT(closest(img, QRect(x + 20, y, 1, 1), 0xFF00FF00), 30) << y;
}

}  // namespace
}  // namespace tarvolo
