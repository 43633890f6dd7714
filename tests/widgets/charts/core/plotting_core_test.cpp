/*
 * Checks the plotting building blocks as plain functions and values, without showing a widget.
 * Data values pass through scales and ticks to pixel positions, long series are thinned or turned
 * into a band per pixel column, and pointer positions are matched back to points, lines or pie
 * slices. Expected results are small enough to work out by hand. Degenerate input such as empty
 * lists, reversed ranges, NaN and all-zero data is tested next to the normal cases.
 */
#include "widgets/charts/core/bar_plot_widget.h"
#include "widgets/charts/core/chart_tooltip.h"
#include "widgets/charts/core/compact_number_format.h"
#include "widgets/charts/core/curves.h"
#include "widgets/charts/core/decimation.h"
#include "widgets/charts/core/hit_testing.h"
#include "widgets/charts/core/pie_plot_widget.h"
#include "widgets/charts/core/scales.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

namespace tarvolo::charts {
namespace {

TEST(ScalesTest, ZoomedScaleMapsTheNormalisedRangeOntoThePlot) {
  // 0..1 shows the data exactly; -0.5..1.5 doubles it about the middle.
  const ZoomedScale exact(100, 200, {0, 1}, 0, 400);
  EXPECT_DOUBLE_EQ(exact.map(100), 0);
  EXPECT_DOUBLE_EQ(exact.map(200), 400);
  // The normalised range is 2 wide, so the 100 data units cover 800 pixels, from -200 to 600,
  // around a plot of 400. One unit is 8 pixels and the plot shows 400 / 8 = 50 units, 125 to 175.
  const ZoomedScale zoomed(100, 200, {-0.5, 1.5}, 0, 400);
  EXPECT_DOUBLE_EQ(zoomed.map(150), 200);
  EXPECT_DOUBLE_EQ(zoomed.visibleStart(), 125);
  EXPECT_DOUBLE_EQ(zoomed.visibleEnd(), 175);
  EXPECT_DOUBLE_EQ(zoomed.invert(zoomed.map(133)), 133);
}

TEST(ScalesTest, NiceTicksAndRanges) {
  struct Case {
    double min, max;
    int count;
    std::vector<double> ticks;
  };
  // Ticks are multiples of a round step that lie inside the range: 0 to 59 stops at 50 because 60
  // is outside, and -3 to 7 starts at -2. A reversed range gives no ticks.
  const std::vector<Case> cases = {
      {0, 59, 6, {0, 10, 20, 30, 40, 50}},
      {-3, 7, 5, {-2, 0, 2, 4, 6}},
      {0.1, 0.35, 5, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
      {5, 4, 5, {}},
  };
  for (const Case &c : cases) {
    const auto ticks = niceTicks(c.min, c.max, c.count);
    // An assertion, because the loop below indexes the expected list by the size of the actual
    // one.
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.min << ".." << c.max;
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9);
  }
  // Unlike the ticks, the range grows outwards to whole steps: with step 20, 3 goes down to 0 and
  // 97 up to 100.
  EXPECT_EQ(niceRange(3, 97, 5), (NiceRange{0, 100, 20}));
  const NiceRange flat = niceRange(0, 0, 5);  // a single value is widened
  EXPECT_LT(flat.min, 0);
  EXPECT_GT(flat.max, 0);
  EXPECT_EQ(niceRange(NAN, 1, 5), NiceRange{});
}

TEST(ScalesTest, TimeTicksFallOnCalendarBoundaries) {
  // The range starts after 1 January 2019, so the first year tick is 2020 and the last 2024: five
  // ticks, within the limit of six. Both the input and the check use local time, so the boundaries
  // agree in any time zone.
  const qint64 from = QDateTime(QDate(2019, 3, 15), QTime(12, 0)).toMSecsSinceEpoch();
  const qint64 to = QDateTime(QDate(2024, 8, 2), QTime(0, 0)).toMSecsSinceEpoch();
  const TimeTicks t = timeTicks(from, to, 6);
  EXPECT_EQ(t.unit, TimeUnit::year);
  ASSERT_FALSE(t.values.empty());
  EXPECT_LE(int(t.values.size()), 6);
  for (qint64 v : t.values) {
    const QDateTime d = QDateTime::fromMSecsSinceEpoch(v);
    EXPECT_EQ(d.date().month(), 1);
    EXPECT_EQ(d.date().day(), 1);
    EXPECT_GE(v, from);
    EXPECT_LE(v, to);
  }
  EXPECT_EQ(timeTickLabel(t.values.front(), TimeUnit::year), "2020");
  // 1 January lies before the start on the 10th, which makes February the first month tick.
  const TimeTicks months = timeTicks(QDateTime(QDate(2024, 1, 10), QTime()).toMSecsSinceEpoch(),
                                     QDateTime(QDate(2024, 5, 20), QTime()).toMSecsSinceEpoch(), 6);
  EXPECT_EQ(months.unit, TimeUnit::month);
  EXPECT_EQ(timeTickLabel(months.values.front(), months.unit), "Feb 2024");
}

TEST(CompactNumberFormatTest, EnUsShortForms) {
  // Shortened numbers keep two significant digits, so 1234 shows a decimal and 12345 does not.
  // Values that are not finite become N/A, and negative zero loses its sign.
  const CompactNumberFormat f;
  EXPECT_EQ(f.format(950), "950");
  EXPECT_EQ(f.format(1234), "1.2K");
  EXPECT_EQ(f.format(12345), "12K");
  EXPECT_EQ(f.format(1500000), "1.5M");
  EXPECT_EQ(f.format(2.3e9), "2.3B");
  EXPECT_EQ(f.format(-4200), "-4.2K");
  EXPECT_EQ(f.format(std::nan("")), "N/A");
  EXPECT_EQ(f.format(-std::numeric_limits<double>::infinity()), "N/A");
  EXPECT_EQ(f.format(-0.0), "0");
}

TEST(CurvesTest, MonotoneCurveNeverOvershootsItsPoints) {
  // A steep step and a plateau: an ordinary cubic spline swings past both.
  const std::vector<QPointF> pts = {{0, 0}, {10, 0}, {20, 100}, {30, 100}, {40, 90}, {50, 95}};
  const QPainterPath path = monotoneCubicPath(pts);
  for (int i = 0; i <= 1000; ++i) {
    const QPointF p = path.pointAtPercent(i / 1000.0);
    // Finds the first point to the right of the sample, so seg[-1] and seg are the ends of its
    // segment. A sample on or past the last point has no such segment and is skipped.
    auto seg = std::upper_bound(pts.begin(), pts.end(), p.x(), [](double x, const QPointF &q) { return x < q.x(); });
    if (seg == pts.begin() || seg == pts.end()) continue;
    const double lo = std::min(seg[-1].y(), seg->y()), hi = std::max(seg[-1].y(), seg->y());
    EXPECT_GE(p.y(), lo - 1e-6) << p.x();
    EXPECT_LE(p.y(), hi + 1e-6) << p.x();
  }
  // Unordered points fall back to straight segments through every point.
  const std::vector<QPointF> zigzag = {{0, 0}, {10, 5}, {5, 10}};
  // One move and two lines. Cubic segments would add three elements each and give seven.
  EXPECT_EQ(monotoneCubicPath(zigzag).elementCount(), 3);
}

TEST(DecimationTest, KeepsEveryColumnsExtremesInOrder) {
  // 10 points per pixel column over 100 columns, with a spike in column 42.
  std::vector<QPointF> pts;
  for (int i = 0; i < 1000; ++i) pts.emplace_back(i / 10.0, std::sin(i * 0.05));
  pts[425].setY(50);
  pts[427].setY(-50);
  const std::vector<std::uint32_t> kept = decimateToColumns(pts);
  // Four indices for each of the 100 columns: room for the first, last, lowest and highest point.
  // Both spikes lie in one column, at x 42.5 and 42.7, so it has to keep its minimum and its
  // maximum.
  EXPECT_LE(kept.size(), 400u);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_NE(std::find(kept.begin(), kept.end(), 425u), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), 427u), kept.end());
  EXPECT_EQ(kept.front(), 0u);
  EXPECT_EQ(kept.back(), 999u);
  // Sparse points pass through untouched.
  const std::vector<QPointF> sparse = {{0, 1}, {5, 2}, {9, 3}};
  EXPECT_EQ(decimateToColumns(sparse), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(DecimationTest, ColumnBandCoversEachColumnAndJoinsItsNeighbours) {
  // Column 0: y 5..9; column 1: one point at 2, reached from column 0's last
  // point at 7, so 2..7; column 3: one point at 4, reached from 2, so 2..4.
  const std::vector<QPointF> pts = {{0.1, 5}, {0.5, 9}, {0.9, 7}, {1.5, 2}, {3.2, 4}};
  // Upper holds the smaller y, as y grows downwards. A column adds a vertex at its first and last
  // x, or just one if it has a single point; the empty column 2 adds none.
  const ColumnBand band = columnBand(pts);
  const std::vector<QPointF> upper = {{0.1, 5}, {0.9, 5}, {1.5, 2}, {3.2, 2}};
  const std::vector<QPointF> lower = {{0.1, 9}, {0.9, 9}, {1.5, 7}, {3.2, 4}};
  EXPECT_EQ(band.upper, upper);
  EXPECT_EQ(band.lower, lower);
  EXPECT_TRUE(columnBand({}).upper.empty());
}

TEST(DecimationTest, VisibleRangeKeepsOneNeighbourEachSide) {
  const std::vector<double> xs = {0, 1, 2, 3, 4, 5, 6};
  // The end index is exclusive. 3 and 4 are visible, 2 and 5 are their neighbours, so the range
  // runs from 2 to 6.
  const IndexRange r = visibleIndexRange(xs, 2.5, 4.5);
  EXPECT_EQ(r.first, 2u);
  EXPECT_EQ(r.last, 6u);
  EXPECT_EQ(visibleIndexRange(xs, 10, 20).size(), 1u);  // only the last point, to leave the edge
  EXPECT_EQ(visibleIndexRange({}, 0, 1).size(), 0u);
}

TEST(HitTestingTest, NearestPointSeriesAndTooltipPlacement) {
  const std::vector<QPointF> pts = {{0, 0}, {10, 0}, {20, 10}};
  // The point at (10, 0) is about 2.2 away. In the next line the closest point is 50 away, beyond
  // the limit of 5, which gives -1.
  EXPECT_EQ(nearestPoint(pts, {11, 2}), 1);
  EXPECT_EQ(nearestPoint(pts, {50, 50}, 5), -1);
  EXPECT_EQ(nearestByX(pts, 14), 1);
  EXPECT_EQ(nearestByX(pts, 16), 2);
  EXPECT_EQ(nearestByX(pts, -100), 0);
  const std::vector<std::vector<QPointF>> lines = {{{0, 0}, {100, 0}}, {{0, 50}, {100, 50}}};
  EXPECT_EQ(seriesAt(lines, {50, 45}, 8), 1);
  EXPECT_EQ(seriesAt(lines, {50, 25}, 8), -1);
  // A box that would leave the right and bottom edges flips to the other side.
  const QRectF bounds(0, 0, 200, 100);
  // Placed right of and below (180, 90), a box of 60 by 30 would reach at least 240 and 120,
  // outside the 200 by 100 bounds.
  const QRectF box = tooltipRect({60, 30}, {180, 90}, bounds, 10);
  EXPECT_TRUE(bounds.contains(box));
  EXPECT_LT(box.right(), 180);
  EXPECT_LT(box.bottom(), 90);
}

TEST(PieGeometryTest, SpansAndHitTesting) {
  // Only 1 and 3 count, so they get 90 and 270 of the 360 degrees. Zero, negative and NaN values
  // keep an entry with no sweep, so that span indices still match the input.
  const auto spans = pieSliceSpans({1, 0, 3, -2, NAN});
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_DOUBLE_EQ(spans[0].sweep, 90);
  EXPECT_DOUBLE_EQ(spans[1].sweep, 0);
  EXPECT_DOUBLE_EQ(spans[2].start, 90);
  EXPECT_DOUBLE_EQ(spans[2].sweep, 270);
  EXPECT_DOUBLE_EQ(spans[3].sweep, 0);
  const QPointF c(100, 100);
  // Angles run clockwise from the top. This point is about 32 from the centre, between the radii
  // 20 and 50, at about 72 degrees, inside the first slice's 90.
  EXPECT_EQ(pieSliceAt(spans, c, 20, 50, {130, 90}), 0);   // upper right: first quarter
  EXPECT_EQ(pieSliceAt(spans, c, 20, 50, {70, 100}), 2);   // left
  EXPECT_EQ(pieSliceAt(spans, c, 20, 50, {105, 100}), -1); // in the hole
  EXPECT_EQ(pieSliceAt(spans, c, 20, 50, {100, 10}), -1);  // outside
}

TEST(BarValueRangeTest, FixedEndsWinAndZeroDataStillHasAnAxis) {
  // The fixed maximum of 59 is kept as it is, not rounded up to 60, so the last tick falls below
  // the end of the axis.
  const BarValueRange headroom = barValueRange(0, 50, std::nullopt, 59.0, std::nullopt, 6);
  EXPECT_DOUBLE_EQ(headroom.max, 59);
  EXPECT_DOUBLE_EQ(headroom.min, 0);
  EXPECT_DOUBLE_EQ(headroom.ticks.back(), 50);
  // With no extent in the data the axis still needs a maximum above 0, or there would be no length
  // to scale bars by.
  const BarValueRange zero = barValueRange(0, 0, std::nullopt, std::nullopt, std::nullopt, 6);
  EXPECT_DOUBLE_EQ(zero.min, 0);
  EXPECT_GT(zero.max, 0);
  // Taken literally, a step of 1e-12 over 0 to 10 would ask for ten million million ticks.
  const BarValueRange tiny = barValueRange(0, 10, std::nullopt, std::nullopt, 1e-12, 6);
  EXPECT_LE(tiny.ticks.size(), 200u);  // a tiny step cannot flood the axis
}

}  // namespace
}  // namespace tarvolo::charts
