/*
 * Checks the treemap from its pure helpers up to clicks on a rendered view: text and colour
 * formatting, tile layout, grouping of rows, level rules, then drill-down events and painted
 * pixels. Rows built by row() go either straight into the cubit or, through open(), into a widget
 * whose view reports to the fixture's event list. The rendered tests tap tiles and crumbs, then
 * compare the level, the crumbs and the latest event. Order matters there: tapTile() indexes the
 * tiles of the level shown at that moment, so each tap depends on the one before.
 */
#include "widgets/charts/chart_test_support.h"

#include "widgets/charts/treemap/blocs/datatree_graph_cubit.h"
#include "widgets/charts/treemap/custom_datatree_graph_widget.h"
#include "widgets/charts/treemap/datatree_graph_view.h"
#include "widgets/charts/treemap/squarified_layout.h"
#include "widgets/charts/treemap/treemap_format.h"
#include "widgets/charts/treemap/treemap_levels.h"

#include <QFontMetricsF>

#include <random>

namespace tarvolo {
namespace {

// A null group or subgroup becomes an absent optional, not an empty string, so a test can leave a
// grouping level out altogether.
TreemapNode row(const char *group, const char *subgroup, const char *name, double value,
                std::optional<double> change = std::nullopt) {
  const auto text = [](const char *t) { return t ? std::optional<QString>(QString::fromUtf8(t)) : std::nullopt; };
  return TreemapNode{QString::fromUtf8(name), value, text(group), text(subgroup), change};
}

using Props = TreemapEventProperties;

// The bound of a step belongs to the stronger colour: 0.0199 is still in the first gain step and
// 0.02 opens the second. Zero counts as a gain. The steps are not symmetric, since the last gain
// colour starts at 0.05 and the last loss colour at -0.04.
TEST(TreemapFormatTest, ChangeColourSteps) {
  const std::vector<std::pair<double, std::uint32_t>> cases = {
      {0.0, 0xFF55A630},   {0.0199, 0xFF55A630}, {0.02, 0xFF2B9348},  {0.049, 0xFF2B9348}, {0.05, 0xFF007F5F},
      {-0.001, 0xFFE63E6D}, {-0.02, 0xFFB42B51}, {-0.039, 0xFFB42B51}, {-0.04, 0xFF7D1935}, {-0.5, 0xFF7D1935},
  };
  for (const auto &[x, argb] : cases) EXPECT_EQ(changeColor(x).value, argb) << x;
  // NaN compares false with any threshold, so it needs an answer of its own instead of dropping
  // into whichever step is tested last.
  EXPECT_EQ(changeColor(std::nan("")), style::kTreemap.noChange);
}

// Amounts from a thousand up get one decimal and a unit letter, smaller ones neither. Percent text
// takes a fraction, so 0.0123 becomes +1.23%, and zero carries no sign.
TEST(TreemapFormatTest, MoneyAndChangeText) {
  EXPECT_EQ(formatCompactDollars(1.234e12), "$1.2T");
  EXPECT_EQ(formatCompactDollars(2.5e9), "$2.5B");
  EXPECT_EQ(formatCompactDollars(3.45e6), "$3.5M");
  EXPECT_EQ(formatCompactDollars(1000), "$1.0K");
  EXPECT_EQ(formatCompactDollars(950), "$950");
  EXPECT_EQ(formatSignedPercent(0.0123), "+1.23%");
  EXPECT_EQ(formatSignedPercent(-0.005), "-0.50%");
  EXPECT_EQ(formatSignedPercent(0), "0.00%");
}

TEST(TreemapFormatTest, TileNamesFitTheirLines) {
  QFont font;
  font.setPixelSize(12);
  const QFontMetricsF metrics(font);
  // The widths of the cases come from the measured words, not from fixed pixels, so they stay tied
  // to the font in use.
  const double utilities = metrics.horizontalAdvance(QStringLiteral("Utilities"));
  const double consumer = metrics.horizontalAdvance(QStringLiteral("Consumer"));
  struct Case {
    const char *name;
    double width;
    int lines;
    bool cut;
  };
  const Case cases[] = {
      {"Utilities", utilities + 1, 1, false},
      {"Utilities", utilities * 0.6, 2, true},  // one word wider than a line: cut, not centred past both ends
      {"Consumer Defensive", consumer + 2, 2, false},
      {"Consumer Defensive", consumer * 0.5, 2, true},
  };
  for (const Case &c : cases) {
    const QString shown = fitTileName(QString::fromLatin1(c.name), metrics, c.width, c.lines);
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << c.name << " in " << c.width << ": " << shown.toStdString();
    // Each piece between spaces is measured alone: a name allowed two lines may be wider than the
    // tile as a whole and still fit once wrapped.
    for (const QString &word : shown.split(QLatin1Char(' ')))
      EXPECT_LE(metrics.horizontalAdvance(word), c.width) << c.name << ": " << word.toStdString();
  }
}

TEST(SquarifiedLayoutTest, AreasAreProportionalWithoutOverlap) {
  // The fixed seed repeats the same weights in each run with the same standard library, so a
  // failing index can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> w(0.5, 40);
  std::vector<double> weights(60);
  for (double &x : weights) x = w(rng);
  // The zero weight must still keep its slot in the result, because rectangles are matched to
  // weights by index.
  weights[5] = 0;  // no tile
  const QRectF box(10, 20, 900, 500);
  const auto rects = charts::squarify(weights, box);
  ASSERT_EQ(rects.size(), weights.size());
  double total = 0;
  for (double x : weights) total += x;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // A tile's area is its share of the total weight: a weight of 20 out of 1000 would get 2 % of
    // 900 x 500, which is 9000.
    const double expected = weights[i] / total * box.width() * box.height();
    EXPECT_NEAR(rects[i].width() * rects[i].height(), expected, 1e-6 * box.width() * box.height()) << i;
    // The box is widened by a hair to absorb rounding at its outer edges. The zero tile is exempt
    // because QRectF::contains() is false for a null rectangle.
    EXPECT_TRUE(box.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(rects[i]) || expected == 0) << i;
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      // Starting j at i + 1 tests each pair once. Neighbours share edges, so rounding may leave a
      // sliver that the area limit lets through.
      const QRectF overlap = rects[i].intersected(rects[j]);
      EXPECT_LT(overlap.width() * overlap.height(), 1e-6) << i << " " << j;
    }
  }
  // The heaviest tile starts at the top-left corner.
  const auto heaviest = std::size_t(std::max_element(weights.begin(), weights.end()) - weights.begin());
  // The weights arrive unsorted and the rectangles keep their order, so the index of the heaviest
  // weight finds its tile directly.
  EXPECT_EQ(rects[heaviest].topLeft(), box.topLeft());
}

TEST(DatatreeGraphCubitTest, AggregatesAndKeptRows) {
  const std::vector<TreemapNode> rows = {row("Tech", "Software", "A", 100, 0.02), row("Tech", "Chips", "B", 300, -0.02),
                                  row("Energy", nullptr, "C", 50), row("Energy", nullptr, "D", 0, 0.5),
                                  row("Energy", nullptr, "E", 0, 0.5)};
  DatatreeGraphCubit cubit(rows);
  // The loaded state is there as soon as the constructor returns; std::get would throw if the
  // state held another alternative.
  const auto &s = std::get<DatatreeGraphLoaded>(cubit.state());
  EXPECT_EQ(s.rows, rows) << "the rows as given";
  ASSERT_EQ(s.groups.size(), 2u);
  EXPECT_EQ(s.groups[0].first, "Tech");
  EXPECT_DOUBLE_EQ(s.groups[0].second.value, 400);
  EXPECT_EQ(s.groups[0].second.secondaryValuesNum, 2);
  // The group average is a plain mean, (0.02 - 0.02) / 2 = 0, although B is worth three times as
  // much as A. weightedChange() below gives -0.01 for the same figures.
  EXPECT_NEAR(s.groups[0].second.avgSecondaryValue, 0, 1e-12);
  // Energy's only positive row has no change, and its changes sit on rows worth 0, so the average
  // must come out as 0 and not as 0 / 0.
  EXPECT_EQ(s.groups[1].second.secondaryValuesNum, 0) << "rows without a positive value do not count";
  EXPECT_DOUBLE_EQ(s.groups[1].second.avgSecondaryValue, 0);

  // An industry of (100, +2 %) and (300, -2 %) weighs to -1 %.
  const std::vector<TreemapNode> industry = {row("Tech", "Chips", "A", 100, 0.02), row("Tech", "Chips", "B", 300, -0.02)};
  // (100 x 0.02 - 300 x 0.02) / 400 = -4 / 400 = -0.01, which lies in the first loss step.
  EXPECT_NEAR(weightedChange(industry), -0.01, 1e-12);
  EXPECT_EQ(changeColor(weightedChange(industry)).value, 0xFFE63E6D);
  EXPECT_DOUBLE_EQ(weightedChange({}), 0);

  // A first kept row without "group" leaves the groups empty.
  DatatreeGraphCubit plain({row(nullptr, nullptr, "A", 10), row("G", nullptr, "B", 5)});
  EXPECT_TRUE(std::get<DatatreeGraphLoaded>(plain.state()).groups.empty());
}

TEST(TreemapLevelsTest, SectorContentThresholdsAndCrumbs) {
  // The first two cases differ only in the first number: 35 instead of 45 hides everything. The
  // last two differ only in the second: 55 leaves one part of the content, 71 shows all three.
  EXPECT_EQ(sectorTileContent({45, 65}), (SectorTileContent{true, true, false}));
  EXPECT_EQ(sectorTileContent({35, 65}), SectorTileContent{});
  EXPECT_EQ(sectorTileContent({60, 71}), (SectorTileContent{true, true, true}));
  EXPECT_EQ(sectorTileContent({60, 55}), (SectorTileContent{true, false, false}));
  // Both "Home" and "Sectors" stand for the root and give way to the view's own title; another
  // name passes through unchanged.
  EXPECT_EQ(breadcrumbLabel("Home", "S&P Sectors"), "S&P Sectors");
  EXPECT_EQ(breadcrumbLabel("Sectors", "S&P Sectors"), "S&P Sectors");
  EXPECT_EQ(breadcrumbLabel("Energy", "S&P Sectors"), "Energy");
  EXPECT_EQ(drillDownProperties(std::nullopt, std::nullopt, 2, QString("Tech")),
            (Props{{"level", 2}, {"sector", QStringLiteral("Tech")}, {"screen", QStringLiteral("Home")}}));
}

class TreemapRenderTest : public testing::RenderedChart {
 protected:
  std::vector<std::pair<QString, Props>> events;
  DatatreeGraphView *open(const std::vector<TreemapNode> &rows) {
    auto *w = new CustomDatatreeGraphWidget(rows, 0, true, QStringLiteral("S&P Sectors"));
    // The sink is attached before rendering, so an event sent while the view first appears would
    // land in the list. The drill-down test needs this to show that opening sends none.
    w->view()->setEventSink([this](const QString &name, const Props &props) { events.emplace_back(name, props); });
    render(w, {800, 500});
    return w->view();
  }
};

TEST_F(TreemapRenderTest, OnlyNonPositiveRowsSayNoData) {
  DatatreeGraphView *view = open({row("A", nullptr, "x", 0), row("A", nullptr, "y", -5)});
  EXPECT_TRUE(view->showsNoData());
  EXPECT_TRUE(view->tiles().empty());
}

TEST_F(TreemapRenderTest, DrillDownThroughThreeLevelsReportsEachStepButNotTheOpening) {
  DatatreeGraphView *view = open({row("Tech", "Software", "MSFT", 3000, 0.03), row("Tech", "Chips", "NVDA", 2000, 0.06),
                                  row("Energy", nullptr, "XOM", 500, -0.03)});
  EXPECT_TRUE(events.empty()) << "opening the view sends no event";
  // Energy has no subgroup while both Tech rows have one, and the set still opens with three
  // levels.
  ASSERT_EQ(view->levels().size(), 3u);
  ASSERT_EQ(view->tiles().size(), 2u);
  EXPECT_EQ(view->tiles()[0].name, "Tech");
  EXPECT_EQ(view->tiles()[0].color.value, 0xFF2B9348u) << "average of 3 % and 6 % is 4.5 %";
  // Energy holds only -0.03, between the bounds -0.02 and -0.04, hence the middle loss colour.
  EXPECT_EQ(view->tiles()[1].color.value, 0xFFB42B51u);
  EXPECT_EQ(view->breadcrumbLabels(), QStringList{"S&P Sectors"});

  // A click on the sector tile drills in: its crumb becomes current.
  const QRectF tech = view->tileRects()[0];
  QTest::mouseClick(view, Qt::LeftButton, {}, tech.center().toPoint());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, DatatreeGraphView::kDrillDownEvent);
  EXPECT_EQ(events[0].second, (Props{{"level", 2}, {"sector", QStringLiteral("Tech")}, {"screen", QStringLiteral("Home")}}));
  EXPECT_EQ(view->currentLevel(), TreemapLevel::industry);
  EXPECT_EQ(view->breadcrumbLabels(), (QStringList{"S&P Sectors", "Tech"}));

  view->tapTile(0);  // Software
  ASSERT_EQ(view->currentLevel(), TreemapLevel::company);
  ASSERT_EQ(view->tiles().size(), 1u);
  view->tapTile(0);  // a company tap, three levels
  // The sector, industry and company taps sent one event each. The company's level is the depth of
  // the tree, 3 here and 2 in the two-level test below.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].second, (Props{{"level", 3}, {"company", QStringLiteral("MSFT")}, {"screen", QStringLiteral("Home")}}));

  // Back to the root through its crumb.
  QTest::mouseClick(view, Qt::LeftButton, {}, view->breadcrumbRect(0).center().toPoint());
  EXPECT_TRUE(view->path().isEmpty());
  // The event names the root "Home", although its crumb reads "S&P Sectors".
  EXPECT_EQ(events.back().second, (Props{{"level", 1}, {"sector", QStringLiteral("Home")}, {"screen", QStringLiteral("Home")}}));
}

TEST_F(TreemapRenderTest, TwoLevelsReportCompaniesAtLevelTwoAndSelectionUsesTheRow) {
  DatatreeGraphView *view = open({row("Energy", nullptr, "XOM", 500, -0.03), row("Energy", nullptr, "CVX", 300)});
  ASSERT_EQ(view->levels().size(), 2u);
  view->tapTile(0);
  ASSERT_EQ(view->currentLevel(), TreemapLevel::company);
  EXPECT_EQ(view->tiles()[1].color, style::kTreemap.noChange) << "no secondary value: grey";
  view->tapTile(0);
  EXPECT_EQ(events.back().second, (Props{{"level", 2}, {"company", QStringLiteral("XOM")}, {"screen", QStringLiteral("Home")}}));
  view->selectTile(1);
  // A tap names only the company, while a selection also carries the sector taken from the row's
  // group.
  EXPECT_EQ(events.back().second, (Props{{"level", 2}, {"sector", QStringLiteral("Energy")}, {"company", QStringLiteral("CVX")}, {"screen", QStringLiteral("Home")}}));
}

TEST_F(TreemapRenderTest, TilesArePaintedInTheirChangeColour) {
  // 0.06 and -0.05 lie past the outer bounds 0.05 and -0.04, so the tiles take the strongest gain
  // and loss colours.
  DatatreeGraphView *view = open({row("Up", nullptr, "a", 600, 0.06), row("Down", nullptr, "b", 400, -0.05)});
  const QImage img = grab(view);
  const auto rects = view->tileRects();
  ASSERT_EQ(rects.size(), 2u);
  // Corners of the tiles, away from their centred text.
  EXPECT_LE(testing::closest(img, QRect(rects[0].topLeft().toPoint() + QPoint(3, 3), QSize(2, 2)), 0xFF007F5F), 3);
  EXPECT_LE(testing::closest(img, QRect(rects[1].topLeft().toPoint() + QPoint(3, 3), QSize(2, 2)), 0xFF7D1935), 3);
}

}  // namespace
}  // namespace tarvolo
