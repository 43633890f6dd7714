/*
 * Tests the pie charts from state to pixels: the cubit that holds rows and the touched index, the
 * colour and radius rules, both chart engines and the label layout. A touched index of -1 stands
 * for no slice. In the hover test, mouse events go to the inner plot, the cubit's state records
 * the slice, and the plot's radii follow from it. Those radii are animated, so the animation has
 * to be finished before they are read.
 */
#include "widgets/charts/chart_test_support.h"

#include "constants/app_constants.h"
#include "utils/logging/logger.h"
#include "widgets/charts/core/pie_plot_widget.h"
#include "widgets/charts/pie/blocs/pie_chart_cubit.h"
#include "widgets/charts/pie/custom_pie_chart_widget.h"
#include "widgets/charts/pie/painter_pie_chart.h"
#include "widgets/charts/pie/pie_chart_rules.h"
#include "widgets/charts/pie/series_pie_chart.h"

namespace tarvolo {
namespace {

// Keeps the order of the list, which matters because touched indices and colours go by position.
std::vector<PieSlice> slices(std::initializer_list<std::pair<const char *, double>> items) {
  std::vector<PieSlice> out;
  for (const auto &[name, value] : items) out.push_back(PieSlice{QString::fromUtf8(name), value});
  return out;
}

TEST(PieChartCubitTest, TouchesAndNewRows) {
  PieChartCubit cubit(slices({{"a", 1}, {"b", 2}}));
  EXPECT_EQ(std::get<PieChartLoaded>(cubit.state()).touchedIndex, -1);
  cubit.setTouchedIndex(1);
  // Only the values change; index 1 still names slice "b".
  cubit.updateData(slices({{"a", 5}, {"b", 6}}));
  const auto &s = std::get<PieChartLoaded>(cubit.state());
  EXPECT_EQ(s.touchedIndex, 1) << "new rows keep the highlighted slice";
  EXPECT_EQ(s.data, slices({{"a", 5}, {"b", 6}}));
  cubit.clearTouchedIndex();
  EXPECT_EQ(std::get<PieChartLoaded>(cubit.state()).touchedIndex, -1);
  // An empty first argument keeps the rows, and 3 replaces the index. The index is not checked
  // against the two rows.
  EXPECT_EQ(s.copyWith(std::nullopt, 3), (PieChartLoaded{s.data, 3}));
}

TEST(PieRulesTest, ColoursCyclePastTheNineteenthAndDebugSum) {
  const auto &palette = AppConstants::graphColors();
  ASSERT_EQ(palette.size(), 19u);
  for (std::size_t i = 0; i < 19; ++i) EXPECT_EQ(pierules::sliceColor(i), palette[i]);
  // The index wraps at the palette size: 19 gives 0 again, and 40 - 2 * 19 gives 2.
  EXPECT_EQ(pierules::sliceColor(19), palette[0]);
  EXPECT_EQ(pierules::sliceColor(40), palette[2]);

  QStringList console;
  setDebugConsoleSink([&](const QString &line) { console << line; });
  // The sink must be in place before this line, because the report is written while the widget is
  // constructed, without it being shown. The total is 1 + 2 + 3.5 = 6.5.
  CustomPieChartWidget w({slices({{"a", 1}, {"b", 2}, {"c", 3.5}}), 0, false, std::nullopt, std::nullopt});
  // Removes the sink, whose lambda refers to the local list and must not be called after the test
  // returns.
  setDebugConsoleSink({});
  EXPECT_EQ(console, (QStringList{"\n\nBuild CustomPieChartWidget: total: 6.5", "  => a: 1", "  => b: 2", "  => c: 3.5"}));
}

TEST(PieRulesTest, SeriesInnerRadiusText) {
  // A readable percentage becomes a fraction, a missing or unreadable text gives the fallback of
  // 0.5, and 250% is capped at 1.0.
  EXPECT_DOUBLE_EQ(SeriesPieChart::percentShare(QStringLiteral("78%"), 0.5), 0.78);
  EXPECT_DOUBLE_EQ(SeriesPieChart::percentShare(std::nullopt, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(SeriesPieChart::percentShare(QStringLiteral("wide"), 0.5), 0.5);
  EXPECT_DOUBLE_EQ(SeriesPieChart::percentShare(QStringLiteral("250%"), 0.5), 1.0);
}

class PieRenderTest : public testing::RenderedChart {};

TEST_F(PieRenderTest, SeriesDoughnutLabelsAllButZeroSlices) {
  auto *chart = new SeriesPieChart(slices({{"a", 3}, {"zero", 0}, {"b", 1}}), true, 220.0, QStringLiteral("50%"));
  const QImage img = render(chart, {400, 400});
  const auto &s = chart->plot()->slices();
  // The zero slice stays in the list with an empty label, so the indices of the slices after it do
  // not shift.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].label, "3");
  EXPECT_TRUE(s[1].label.isEmpty());
  EXPECT_EQ(s[2].label, "1");
  // The ring holds slice a's colour; the hole shows the background.
  charts::PiePlotWidget *plot = chart->plot();
  // The centre is in the plot's coordinates, but the image was taken of the whole chart, so it has
  // to be mapped before pixels are read.
  const QPoint centre = plot->mapTo(chart, plot->centre().toPoint());
  const double ringR = (plot->innerRadius() + plot->outerRadius()) / 2;
  // 0.7 is close to the sine and cosine of 45 degrees, so the point lies on the diagonal at about
  // 0.99 of the ring's middle radius. Slice a takes 3 of 4 parts, which is the 270 degrees.
  const QPoint onA = centre + QPoint(int(ringR * 0.7), int(-ringR * 0.7));  // upper right, inside the first 270 degrees
  EXPECT_LE(testing::closest(img, QRect(onA, QSize(2, 2)), AppConstants::graphColors()[0].rgba()), 6);
  EXPECT_GT(testing::closest(img, QRect(centre, QSize(2, 2)), AppConstants::graphColors()[0].rgba()), 40);
}

TEST_F(PieRenderTest, PainterHoverEnlargesTheSliceAndLeavingClearsIt) {
  auto *chart = new PainterPieChart(slices({{"a", 1}, {"b", 1}}), true, 260.0);
  render(chart, {400, 420});
  charts::PiePlotWidget *plot = chart->view()->plot();
  // A distance of 60 lies between the hole's radius of 40 and the resting outer radius of 90, so
  // the pointer is on the ring itself.
  const QPointF onB = plot->centre() + QPointF(-60, 0);  // left half of the ring: the second slice
  QTest::mouseMove(plot, onB.toPoint());
  EXPECT_EQ(std::get<PieChartLoaded>(chart->cubit()->state()).touchedIndex, 1);
  // Jumps to the end of the growth; otherwise the radii below could still be on their way.
  plot->finishAnimation();
  // Sections reach their radius beyond the hole: 40 + 60 touched, 40 + 50 otherwise.
  EXPECT_DOUBLE_EQ(plot->outerRadius(1), 100);
  EXPECT_DOUBLE_EQ(plot->outerRadius(0), 90);
  EXPECT_DOUBLE_EQ(plot->innerRadius(), 40);
  // The leave event is sent by hand, since no real pointer leaves the widget during the test.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(plot, &leave);
  EXPECT_EQ(std::get<PieChartLoaded>(chart->cubit()->state()).touchedIndex, -1);
}

// Labels of the gallery's balance-sheet pie, with thin slices side by side,
// long texts and a plot much smaller than the labels' natural spread.
TEST_F(PieRenderTest, LabelsStayInsideThePlotAndApart) {
  struct Case {
    const char *name;
    charts::PiePlotConfig::Labels labels;
    QSize size;
  };
  const Case cases[] = {
      {"outside, wide", charts::PiePlotConfig::Labels::outside, {320, 200}},
      {"outside, narrow", charts::PiePlotConfig::Labels::outside, {150, 240}},
      {"inside, small", charts::PiePlotConfig::Labels::inside, {140, 140}},
      {"inside, flat", charts::PiePlotConfig::Labels::inside, {400, 60}},
  };
  // The values add up to 157, so each of the last three slices spans only about 2.3 degrees and
  // their natural label positions nearly coincide.
  const std::vector<std::pair<QString, double>> rows = {
      {"Cash (42B)", 42}, {"Receivables (18B)", 18}, {"Inventory (9B)", 9}, {"Property (61B)", 61},
      {"Goodwill (24B)", 24}, {"Tiny one (1B)", 1}, {"Tiny two (1B)", 1}, {"Tiny three (1B)", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    charts::PiePlotConfig config;
    config.labels = c.labels;
    config.labelSize = 14;
    config.touchedLabelSize = 14;
    auto *plot = new charts::PiePlotWidget(config);
    std::vector<charts::PieSegment> pieces;
    for (const auto &[label, value] : rows) pieces.push_back({label, value, QColor(Qt::red), label});
    plot->setSlices(pieces);
    render(plot, c.size);
    const std::vector<charts::PieLabelPlacement> placed = plot->labelLayout(plot->size());
    // Guards the loops below, which would pass on an empty layout. A layout that drops some labels
    // for lack of room is still accepted.
    EXPECT_FALSE(placed.empty());
    const QRectF bounds(QPointF(0, 0), QSizeF(plot->size()));
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_TRUE(bounds.contains(placed[i].box)) << placed[i].text.toStdString() << " lies outside the plot";
      // Starting at i + 1 visits each pair once. QRectF does not count a shared edge as an
      // intersection, so labels may touch but not overlap.
      for (std::size_t k = i + 1; k < placed.size(); ++k)
        EXPECT_FALSE(placed[i].box.intersects(placed[k].box))
            << placed[i].text.toStdString() << " covers " << placed[k].text.toStdString();
    }
  }
}

}  // namespace
}  // namespace tarvolo
