/*
 * Checks the bar charts at two levels: the pure rules for axis maximum, orientation, categories
 * and grid, and then the widgets that apply them. The rule tests need no widget and run on tables
 * of rows. The render tests draw a chart at a fixed size first and only then read its bar, label
 * and plot rectangles or sample its pixels. The last test checks which view each engine number
 * selects.
 */
#include "widgets/charts/chart_test_support.h"

#include "widgets/charts/bar/bar_chart_data_builder.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/bar/grammar_bar_chart.h"
#include "widgets/charts/bar/painter_bar_chart.h"

namespace tarvolo {
namespace {

// A null name becomes a row without a name, which is not the same as an empty string, and a value
// may be missing too. The charts have to cope with both.
std::vector<BarRow> rows(std::initializer_list<std::pair<const char *, std::optional<double>>> items) {
  std::vector<BarRow> out;
  for (const auto &[name, value] : items) out.push_back(BarRow{name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt, value});
  return out;
}

TEST(BarRulesTest, HeadroomTable) {
  struct Case {
    std::vector<BarRow> data;
    double factor;
    std::optional<double> max;
  };
  // The maximum is the largest value times the factor: 50 × 1.18 = 59. No maximum is returned when
  // the factor adds nothing or the largest value is 0.
  const std::vector<Case> cases = {
      {rows({{"a", 20}, {"b", 50}}), 1.18, 59.0},
      {rows({{"a", 20}, {"b", 50}}), 1.0, std::nullopt},        // no headroom: the engine decides
      {rows({{"a", 0}, {"b", 0}}), 1.18, std::nullopt},         // largest 0
      {rows({{"a", -5}, {"b", -2}}), 1.18, std::nullopt},       // negatives never lower it below 0
      {rows({{"a", std::nullopt}, {"b", 10}}), 1.5, 15.0},           // a missing value counts as 0
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto got = barrules::valueAxisMax(barrules::largestValue(cases[i].data), cases[i].factor);
    // Both must be set or both empty before either is dereferenced.
    ASSERT_EQ(got.has_value(), cases[i].max.has_value()) << i;
    if (got) {
      EXPECT_NEAR(*got, *cases[i].max, 1e-9) << i;
    }
  }
  EXPECT_DOUBLE_EQ(barrules::largestValue(rows({{"a", -5}})), 0);
  // NaN is passed on and not replaced by the later 3, unlike a missing value, which counts as 0.
  EXPECT_TRUE(std::isnan(barrules::largestValue(rows({{"a", std::nan("")}, {"b", 3}}))));
}

TEST(BarRulesTest, OrientationCategoriesAndPainterGrid) {
  // Without an explicit choice, widths below 1024 lay the bars down. An explicit choice wins at
  // any width, as the next two cases show.
  EXPECT_TRUE(barrules::transposed(std::nullopt, 1023));
  EXPECT_FALSE(barrules::transposed(std::nullopt, 1024));
  EXPECT_TRUE(barrules::transposed(true, 2000));
  EXPECT_FALSE(barrules::transposed(false, 300));
  // Names are kept once, in order of first appearance, and a row without a name gets the empty
  // category.
  EXPECT_EQ(barrules::categories(rows({{"a", 1}, {"b", 2}, {"a", 3}, {nullptr, 4}})), (QStringList{"a", "b", ""}));
  EXPECT_TRUE(barrules::painterGridLine(0));
  EXPECT_TRUE(barrules::painterGridLine(15));
  EXPECT_FALSE(barrules::painterGridLine(2.5));
  // A third of the largest value: 30 gives 10. For 0 the step must still be positive, since
  // stepping along an axis by 0 would never reach its end.
  EXPECT_DOUBLE_EQ(barrules::painterTitleInterval(30), 10);
  EXPECT_GT(barrules::painterTitleInterval(0), 0);
  EXPECT_DOUBLE_EQ(BarChartDataBuilder::largestValue(rows({{"a", 3}, {"b", 9}, {"c", 1}})), 9);
  EXPECT_DOUBLE_EQ(BarChartDataBuilder::smallestValue(rows({{"a", 3}, {"b", 9}, {"c", 1}})), 1);
  EXPECT_EQ(BarChartTooltip::nameText(rows({{nullptr, 1}})[0]), "Unknown");
}

class BarRenderTest : public testing::RenderedChart {};

TEST_F(BarRenderTest, GrammarAxisRunsToTheHeadroomAndSameNamesShareABand) {
  auto *chart = new GrammarBarChart({rows({{"a", 20}, {"b", 50}, {"a", 10}}), 40, {}, false, 1.18, std::nullopt});
  const QImage img = render(chart, {600, 300});
  // 50 × 1.18 = 59. The third row reuses the name a, so it adds a bar but no category.
  EXPECT_DOUBLE_EQ(chart->valueAxisMax(), 59);
  EXPECT_EQ(chart->categories(), (QStringList{"a", "b"}));
  EXPECT_FALSE(chart->isTransposed());
  // The tallest bar stops below the plot top (59 vs 50) and takes the gradient.
  const QRectF bar = chart->barRect(1);
  EXPECT_GT(bar.top(), chart->plotRect().top() + 10);
  // The patch starts 2 pixels inside the bar's top left corner, off its edge, where the gradient
  // is near its violet end.
  EXPECT_LE(testing::closest(img, QRect(int(bar.left()) + 2, int(bar.top()) + 2, 3, 3), style::palette::kBrandViolet.value), 40);
}

// A lying chart of mostly positive bars and one small negative one (the
// cash flow's working capital): each value label stays clear of the
// category labels on the left.
TEST_F(BarRenderTest, ANegativeLyingBarsLabelStaysOutOfTheCategoryLabels) {
  GrammarBarChart::Options o;
  o.data = rows({{"Net Income", 54}, {"D&A", 4.7}, {"Working Capital", -0.6}, {"Other", 13}});
  o.horizontal = true;
  auto *chart = new GrammarBarChart(o);
  // Drawn only for the layout: the rectangles below are read after it, and the image itself is not
  // used.
  render(chart, {340, 260});
  ASSERT_TRUE(chart->isTransposed());
  // A fixed label size keeps the result independent of the fonts installed.
  const QSizeF text(34, 12);
  for (int i = 0; i < 4; ++i) {
    const QRectF label = chart->valueLabelRect(i, text);
    EXPECT_GE(label.left(), chart->plotRect().left()) << "bar " << i;
    // The bar is shrunk by a pixel on each side, so a label may touch it but not cover it.
    EXPECT_FALSE(label.intersects(chart->barRect(i).adjusted(1, 1, -1, -1))) << "bar " << i;
  }
}

TEST_F(BarRenderTest, AllZeroDataAndEmptyListsPaint) {
  for (int engine : {0, 1, 2}) {
    // Zeros leave the value axis without a range and an empty list leaves nothing to divide the
    // width by; each engine has to draw both.
    for (const auto &data : {rows({{"a", 0}, {"b", 0}}), std::vector<BarRow>{}}) {
      CustomBarGraphWidget::Options o;
      o.data = data;
      o.engine = engine;
      o.headroomFactor = 1.18;
      auto *w = new CustomBarGraphWidget(o);
      const QImage img = render(w, {400, 300});
      EXPECT_FALSE(img.isNull()) << engine;
    }
  }
}

TEST_F(BarRenderTest, PainterBarsCycleSixColoursAndDrawGridOnlyAtMultiplesOfFive) {
  std::vector<BarRow> data;
  // Seven rows for six colours, so the last bar, index 6, must wrap round to the first colour.
  // Equal values keep all bars the same height.
  for (int i = 0; i < 7; ++i) data.push_back(BarRow{QStringLiteral("r%1").arg(i), 7.5});
  auto *chart = new PainterBarChart(data, {});
  const QImage img = render(chart, {700, 300});
  const QRectF first = chart->barRect(0), seventh = chart->barRect(6);
  const QRgb purple = style::kBarChart.painterPalette[0].value;
  EXPECT_LE(testing::closest(img, QRect(first.center().toPoint(), QSize(2, 2)), purple), 6);
  EXPECT_LE(testing::closest(img, QRect(seventh.center().toPoint(), QSize(2, 2)), purple), 6);
  // Titles every 2.5 units; grid lines only at 0 and 5.
  EXPECT_EQ(chart->gridValues(), (std::vector<double>{0, 5}));
  // The baseline is not zero: with each bar at 7.5 it lies at 6.75.
  EXPECT_DOUBLE_EQ(chart->baseline(), 0.9 * 7.5);
}

TEST_F(BarRenderTest, EngineNumbersPickTheirViews) {
  // 3 and -1 match no engine and fall back to the grammar chart, the same view as 0.
  const std::vector<std::pair<int, const char *>> cases = {{0, "grammar-bar-chart"}, {1, "painter-bar-chart"},
                                                           {2, "series-bar-chart"}, {3, "grammar-bar-chart"},
                                                           {-1, "grammar-bar-chart"}};
  for (const auto &[engine, name] : cases) {
    CustomBarGraphWidget::Options o;
    o.data = rows({{"a", 1}});
    o.engine = engine;
    CustomBarGraphWidget w(o);
    // The view must exist as soon as the widget is constructed, since nothing is rendered here.
    ASSERT_NE(w.engineView(), nullptr);
    EXPECT_EQ(w.engineView()->objectName(), name) << engine;
  }
}

}  // namespace
}  // namespace tarvolo
