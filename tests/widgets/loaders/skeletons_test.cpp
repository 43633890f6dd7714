/*
 * Checks the loading placeholders in two ways: the pure geometry functions are compared with
 * numbers worked out by hand, and the widgets are shown in a host and grabbed as images. Time is
 * replaced by a variable of the fixture, so the position of the shimmer is set by assigning a time
 * and ticking the shared clock once. The skeletons subscribe to that clock while they are shown,
 * and because it outlives a test, the fixture must take its time source back at the end.
 */
#include "support/elements_test_support.h"

#include "style/widget_styles.h"
#include "widgets/loaders/blocs/skeleton_animation_cubit.h"
#include "widgets/loaders/loading_toast.h"
#include "widgets/loaders/skeleton_animation.h"
#include "widgets/loaders/skeleton_clock.h"
#include "widgets/loaders/skeleton_geometry.h"
#include "widgets/loaders/skeleton_loaders.h"

#include <QPainter>

namespace tarvolo::testing {
namespace {

using style::Argb;

TEST(SkeletonGeometry, BarsShareTheWidthWithEqualGapsAndStepThroughThreeHeights) {
  const auto bars = skeleton::bars(400, 200, 4, 40);
  // The 240 left over by four bars of 40 are split into five gaps of 48, one at each end included;
  // a bar then starts 88 after the one before it.
  EXPECT_DOUBLE_EQ(skeleton::barGap(400, 4, 40), 48);
  ASSERT_EQ(bars.size(), 4u);
  const double lefts[] = {48, 136, 224, 312};
  const double heights[] = {0.3, 0.5, 0.7, 0.3};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(bars[i].left(), lefts[i]);
    EXPECT_DOUBLE_EQ(bars[i].width(), 40);
    EXPECT_DOUBLE_EQ(bars[i].height(), 200 * heights[i]);
    EXPECT_DOUBLE_EQ(bars[i].bottom(), 200);  // standing on the axis
  }
  // Too narrow a painting gives a negative gap rather than failing.
  EXPECT_LT(skeleton::barGap(100, 4, 40), 0);
}

TEST(SkeletonGeometry, LinesSwingAroundTheirLevelsInOppositeDirectionsAndTheCurveMeetsEveryPoint) {
  const double w = 800, h = 300;
  const auto lines = skeleton::linePoints(w, h, 3);
  ASSERT_EQ(lines.size(), 3u);
  const double levels[] = {0.3, 0.45, 0.6};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(lines[k].size(), 9u);
    for (int j = 0; j < 9; ++j) {
      EXPECT_DOUBLE_EQ(lines[k][j].x(), w * j / 8);
      // The swing is a tenth of the height: the first line moves 30 above and below its level of
      // 90.
      EXPECT_NEAR(std::abs(lines[k][j].y() - h * levels[k]), 0.1 * h, 1e-9);
    }
    // Neighbouring points swing to opposite sides of the level.
    EXPECT_LT((lines[k][0].y() - h * levels[k]) * (lines[k][1].y() - h * levels[k]), 0);
  }
  // Neighbouring lines start on opposite sides.
  EXPECT_LT((lines[0][0].y() - h * 0.3) * (lines[1][0].y() - h * 0.45), 0);

  // The curve runs through all nine points, the second one included.
  const QPainterPath path = skeleton::linePath(lines[0]);
  ASSERT_GT(path.elementCount(), 0);
  EXPECT_EQ(QPointF(path.elementAt(0)), lines[0][0]);
  // A cubic is three elements: the two control points and the end point.
  std::vector<QPointF> ends;
  // Element 0 is the move to the start, then each cubic adds a curve element and two data
  // elements. Two data elements in a row thus mark the second one as an end point: indexes 3, 6, 9
  // and so on.
  for (int i = 2; i < path.elementCount(); ++i) {
    if (path.elementAt(i).type == QPainterPath::CurveToDataElement &&
        path.elementAt(i - 1).type == QPainterPath::CurveToDataElement) {
      ends.emplace_back(path.elementAt(i));
    }
  }
  ASSERT_EQ(ends.size(), 8u);
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(ends[j - 1], lines[0][j]) << j;
}

TEST(SkeletonGeometry, TreemapHasTwelveTilesInThreeRowsOfFour) {
  const auto cells = skeleton::treemapCells(406, 3, 4);
  ASSERT_EQ(cells.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const QRectF &c = cells[i].cell;
    EXPECT_DOUBLE_EQ(c.width(), 100);  // (406 - 3 * 2) / 4
    EXPECT_DOUBLE_EQ(c.width(), 1.5 * c.height());
    EXPECT_DOUBLE_EQ(c.left(), (i % 4) * 102.0);
    EXPECT_DOUBLE_EQ(c.top(), (i / 4) * (c.height() + 2));
    // The text widths repeat in steps of three: titles of 60, 90 and 30, values of 40, 60 and 20.
    // With tiles of 100 the cap on the title isn't reached.
    const double f = (i % 3 == 0) ? 1.0 : (i % 3 == 1 ? 1.5 : 0.5);
    EXPECT_DOUBLE_EQ(cells[i].title.width(), std::min(60 * f, c.width()));
    EXPECT_DOUBLE_EQ(cells[i].value.width(), 40 * f);
    EXPECT_TRUE(c.contains(cells[i].title) && c.contains(cells[i].value));
  }
  EXPECT_DOUBLE_EQ(cells[4].cell.top() - cells[0].cell.bottom(), 2);
}

TEST(SkeletonGeometry, TableRowsGiveTheFirstCellTwoShares) {
  const auto widths = skeleton::tableCellWidths(312, 4, 12);  // 276 left after three gaps
  ASSERT_EQ(widths.size(), 4u);
  // Four cells make five shares of 55.2, and the first takes two of them, 110.4.
  EXPECT_DOUBLE_EQ(widths[0], 2 * 276 / 5.0);
  for (int i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(widths[i], 276 / 5.0);
}

TEST(SkeletonGeometry, PieSlicesStartAtTheTopAndLightenInTurn) {
  const auto dark = skeleton::pieSlices(4, true);
  const auto light = skeleton::pieSlices(4, false);
  ASSERT_EQ(dark.size(), 4u);
  EXPECT_NEAR(dark[0].startAngle, -M_PI / 2, 1e-12);
  EXPECT_NEAR(dark[1].startAngle, 0, 1e-12);
  // The slice gives up 0.02 radians of its quarter turn, which leaves a gap before the next.
  EXPECT_NEAR(dark[0].sweep, M_PI / 2 - 0.02, 1e-12);
  EXPECT_NEAR(dark[3].lightness, 0.45, 1e-12);
  EXPECT_NEAR(light[0].lightness, 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(skeleton::pieRadius(218, 218), 89);
}

TEST(SkeletonGeometry, TheBandSweepsFromFarLeftToFarRightEasedAtBothEnds) {
  struct OffsetCase {
    qint64 ms;
    double offset;
  };
  // One sweep takes 1500 ms and then starts over, so 2250 equals 750. A time before zero must wrap
  // as well: the language's remainder of -750 is negative and has to be lifted into the range
  // before use.
  const OffsetCase cases[] = {{0, -2.0}, {750, 0.0}, {1500, -2.0}, {2250, 0.0}, {-750, 0.0}};
  for (const auto &c : cases) EXPECT_NEAR(skeletonShimmerOffset(c.ms, 1500), c.offset, 1e-3) << c.ms;
  // Eased: slow near the ends, symmetric about the middle.
  const double early = skeletonShimmerOffset(150, 1500);
  // At a tenth of the sweep an even speed would have covered 0.4 of the 4 units; the easing must
  // have covered less than half of that.
  EXPECT_LT(early - -2.0, 4.0 * 0.1 / 2);
  EXPECT_NEAR(skeletonShimmerOffset(375, 1500) + skeletonShimmerOffset(1125, 1500), 0.0, 1e-3);
  EXPECT_GT(skeletonShimmerOffset(1499, 1500), 1.99);
}

class SkeletonsTest : public ElementsTest {
 protected:
  void SetUp() override { SkeletonClock::instance().setTimeSource([this] { return nowMs; }); }
  // The clock is shared by the whole program and its time source captures this fixture, so it must
  // be replaced before the fixture dies. The widgets go first, while the fixture's time is still
  // in place.
  void TearDown() override {
    host_.reset();
    SkeletonClock::instance().setTimeSource({});
  }
  qint64 nowMs = 750;  // offset 0: the band's highlight on the box's centre
};

TEST_F(SkeletonsTest, AllSkeletonsFollowOneClockThatStopsWithTheLastOfThem) {
  SkeletonClock &clock = SkeletonClock::instance();
  // Counted relative to what is there already, since other skeletons may be subscribed to the
  // shared clock.
  const int before = clock.subscriberCount();
  auto *column = new QWidget;
  auto *layout = new QVBoxLayout(column);
  auto *list = new SkeletonList(column);
  auto *bars = new SkeletonBarGraph(4, 40, std::nullopt, column);
  auto *pie = new SkeletonPieChart(4, column);
  layout->addWidget(list);
  layout->addWidget(bars);
  layout->addWidget(pie);
  host(column, AppThemeLight::theme(), {500, 900});
  EXPECT_EQ(clock.subscriberCount(), before + 3);
  EXPECT_TRUE(clock.isRunning());

  nowMs = 1125;
  clock.tickNow();
  const double offset = list->shimmer()->offset();
  EXPECT_NE(offset, 0.0);
  EXPECT_EQ(bars->shimmer()->offset(), offset);
  EXPECT_EQ(pie->shimmer()->offset(), offset);

  // A hidden skeleton stops listening until it is shown again.
  bars->hide();
  EXPECT_EQ(clock.subscriberCount(), before + 2);
  nowMs = 1300;
  clock.tickNow();
  // Still the value of 1125 ms: the tick at 1300 did not reach the hidden widget.
  EXPECT_EQ(bars->shimmer()->offset(), offset);
  bars->show();
  EXPECT_EQ(clock.subscriberCount(), before + 3);

  // A closed holder ignores the ticks that still arrive.
  SkeletonAnimationCubit *cubit = pie->shimmer()->cubit();
  cubit->closeNow();
  nowMs = 200;
  clock.tickNow();
  // The tick at 200 ms is ignored, so the pie stays where the last one before the closing, at
  // 1300, put it.
  EXPECT_EQ(pie->shimmer()->offset(), skeletonShimmerOffset(1300, 1500));
  EXPECT_NE(list->shimmer()->offset(), pie->shimmer()->offset());

  host_.reset();
  EXPECT_EQ(clock.subscriberCount(), before);
  if (before == 0) {
    EXPECT_FALSE(clock.isRunning());
  }
}

// A plain white box as the placeholder.
class WhiteBox : public QWidget {
 public:
  WhiteBox() { setFixedSize(200, 100); }

 protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::white); }
};

TEST_F(SkeletonsTest, TheShimmerRecoloursThePlaceholderInTheShadesOfTheTheme) {
  struct ShadeCase {
    const char *name;
    bool dark;
    Argb base, highlight;
  };
  const ShadeCase cases[] = {
      {"dark", true, Argb(0xFF424242), Argb(0xFF616161)},
      {"light", false, Argb(0xFFE0E0E0), Argb(0xFFF5F5F5)},
  };
  auto *shimmer = new SkeletonAnimation(new WhiteBox);
  host(shimmer, AppThemeDark::theme(), {300, 300});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Switching the theme repaints the skeleton in the new shades.
    applyTheme(*host_, c.dark ? AppThemeDark::theme() : AppThemeLight::theme());
    SkeletonClock::instance().tickNow();
    QTest::qWait(0);
    const QImage img = grab(shimmer);
    EXPECT_LE(channelGap(img.pixel(100, 50), rgbOf(c.highlight)), 2);  // the band's middle
    EXPECT_LE(channelGap(img.pixel(3, 3), rgbOf(c.base)), 2);          // far from it
    EXPECT_LE(channelGap(img.pixel(196, 96), rgbOf(c.base)), 2);
  }
}

// Rows of `img` along column x that differ from the page, as runs.
int paintedRuns(const QImage &img, int x, QRgb page) {
  int runs = 0;
  bool inside = false;
  for (int y = 0; y < img.height(); ++y) {
    const bool painted = channelGap(img.pixel(x, y), page) > 4;
    // A run is counted at its first painted row, so one that reaches the image's bottom counts as
    // well. A gap of up to 4 passes as page colour.
    if (painted && !inside) ++runs;
    inside = painted;
  }
  return runs;
}

TEST_F(SkeletonsTest, ATableOfThreeRowsAndTwoColumnsShowsAHeaderAndThreeRowsOfAWideAndANarrowCell) {
  auto *table = new SkeletonTable(3, 2);
  host(table, AppThemeDark::theme(), {400, 400});
  SkeletonClock::instance().tickNow();
  const QImage img = grab(table);
  const QRgb page = pageColor();
  EXPECT_EQ(paintedRuns(img, 40, page), 4);  // through the first cells
  EXPECT_EQ(table->height(), 16 + 28 + 8 + 3 * (26 + 8) + 16);
  // Along the middle of the header, the cell widths: wide first, narrow second.
  const int y = 16 + 14;
  int start = -1;
  std::vector<int> widths;
  // Runs one pixel past the cells' inner edge, so a cell that ends there is closed by the pixel
  // after it; if even that one counts as cell, the leftover is added after the loop.
  for (int x = 16 + 12; x < img.width() - 16 - 12 + 1; ++x) {
    const bool cell = channelGap(img.pixel(x, y), img.pixel(16 + 4, y)) > 6;
    if (cell && start < 0) start = x;
    if (!cell && start >= 0) {
      widths.push_back(x - start);
      start = -1;
    }
  }
  if (start >= 0) widths.push_back(img.width() - 16 - 12 - start);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_NEAR(widths[0], 2 * widths[1], 3);
}

TEST_F(SkeletonsTest, TheLoadingToastSitsCentredAboveTheBottomOfItsPage) {
  host(new QWidget, AppThemeDark::theme(), {600, 500});
  LoadingToast *toast = LoadingToast::showOver(host_.get(), QStringLiteral("Calculating average moves..."), 120);
  QTest::qWait(0);
  EXPECT_EQ(toast->message(), QStringLiteral("Calculating average moves..."));
  // The box is given in the toast's own coordinates, so the toast's position is added to compare
  // it with the page: 120 above a bottom of 500 is 380.
  const QRectF box = toast->boxRect().translated(toast->pos());
  EXPECT_NEAR(box.center().x(), 300, 1);
  EXPECT_NEAR(box.bottom(), 500 - 120, 1);
  host_->resize(800, 700);
  QTest::qWait(0);
  const QRectF moved = toast->boxRect().translated(toast->pos());
  EXPECT_NEAR(moved.center().x(), 400, 1);
  EXPECT_NEAR(moved.bottom(), 700 - 120, 1);
  EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace tarvolo::testing
