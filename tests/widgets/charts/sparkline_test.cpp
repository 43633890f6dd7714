/*
 * Covers the small price graph of a tile: choosing between its loading, empty and line looks,
 * placing it in a box, painting each look, and its subscription to the shared skeleton clock. The
 * pixel tests turn closing prices into candles, candles into points, and points into an image on
 * black, which is then searched for the expected colours.
 */
#include "widgets/charts/chart_test_support.h"

#include "widgets/charts/sparkline.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/skeleton_clock.h"

#include <QPainter>

namespace tarvolo {
namespace {

using testing::closest;

// Dates run day by day from 1 March 2024 in list order; apart from date and close, the candles
// keep their defaults.
std::vector<Candle> candlesOf(std::initializer_list<double> closes) {
  std::vector<Candle> out;
  int day = 1;
  for (double c : closes) {
    Candle candle;
    candle.date = DateTime::utc(2024, 3, day++);
    candle.close = c;
    out.push_back(candle);
  }
  return out;
}

QImage paintTile(const LinePoints &points, bool loading, QSize size = {60, 25}) {
  QImage image(size, QImage::Format_RGB32);
  // The black ground is part of the expected results: the translucent strokes are compared with
  // colours blended over black.
  image.fill(Qt::black);
  QPainter p(&image);
  paintTileSparkline(p, QRectF(QPointF(0, 0), QSizeF(size)), points, loading, AppThemeDark::theme());
  // Painting must end before the image is handed back, as the painter still refers to it until
  // then.
  p.end();
  return image;
}

TEST(TileSparkline, PointsFromCandlesAndTheLookTable) {
  const LinePoints points = sparklinePoints(candlesOf({10, 12}));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].name, QStringLiteral("Price"));
  EXPECT_EQ(points[1].value, 12.0);
  EXPECT_EQ(points[0].dateTime(), DateTime::utc(2024, 3, 1));

  struct Case {
    LinePoints points;
    bool loading;
    SparklineLook look;
  };
  const std::vector<Case> cases = {
      {{}, true, SparklineLook::loading},
      {points, true, SparklineLook::loading},  // the flag wins over stale points
      {{}, false, SparklineLook::empty},       // loaded and empty: no shimmer for ever
      {points, false, SparklineLook::line},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(sparklineLook(cases[i].points, cases[i].loading), cases[i].look) << i;
}

TEST(TileSparkline, TheGraphIsScaledDownToFitAndPlacedByAlignment) {
  struct Case {
    QRectF box;
    Qt::Alignment alignment;
    QRectF expected;
  };
  // The graph's natural size is 60 x 25. In an 80 x 28 box it keeps that size, leaving (28 - 25) /
  // 2 = 1.5 above and 20 pixels to share out sideways. In a 30 x 25 box the width forces a scale
  // of 0.5, giving 30 x 12.5 with 6.25 above.
  const std::vector<Case> cases = {
      {{0, 0, 80, 28}, Qt::AlignRight, {20, 1.5, 60, 25}},
      {{0, 0, 80, 28}, Qt::AlignHCenter, {10, 1.5, 60, 25}},
      {{0, 0, 80, 28}, Qt::AlignLeft, {0, 1.5, 60, 25}},
      {{0, 0, 30, 25}, Qt::AlignRight, {0, 6.25, 30, 12.5}},  // half as wide: half the size, never stretched
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(tileSparklineRect(cases[i].box, cases[i].alignment), cases[i].expected) << i;
}

TEST(TileSparkline, EachLookPaintsItsOwnColours) {
  const QRgb gain = style::kSparkline.up.toQColor().rgb(), loss = style::kSparkline.down.toQColor().rgb();
  const QRgb base = style::kSkeleton.baseDark.toQColor().rgb();
  const QRect all(0, 0, 60, 25);

  // Each series takes one step against its overall direction (3 to 2, and 3 to 4), while its ends
  // clearly rise or fall.
  const QImage rising = paintTile(sparklinePoints(candlesOf({1, 3, 2, 5})), false);
  const QImage falling = paintTile(sparklinePoints(candlesOf({5, 3, 4, 1})), false);
  // At 70 %: the stroke's middle is the gain colour blended over black, never the full colour.
  EXPECT_LE(closest(rising, all, testing::blend(gain, 179, qRgb(0, 0, 0))), 12);
  // The 179 used in the blends is 70 % of 255, rounded up from 178.5.
  EXPECT_GT(closest(rising, all, gain), 20);
  EXPECT_LE(closest(falling, all, testing::blend(loss, 179, qRgb(0, 0, 0))), 12);
  EXPECT_GT(closest(falling, all, gain), 60);

  const QImage loading = paintTile({}, true);
  EXPECT_LE(closest(loading, all, base), 10);  // the placeholder line in the shimmer's base
  EXPECT_GT(closest(loading, all, gain), 60);

  const QImage empty = paintTile({}, false);
  EXPECT_NE(empty.pixel(30, 12), qRgb(0, 0, 0));  // the flat middle line
  // Row 12 is the middle of the 25 rows and row 2 lies near the top, so together they show a line
  // that stays in the middle.
  EXPECT_EQ(empty.pixel(30, 2), qRgb(0, 0, 0));
}

TEST(TileSparkline, TheWidgetListensToTheClockOnlyWhileLoadingAndShown) {
  SkeletonClock &clock = SkeletonClock::instance();
  // The clock is shared by the whole process, so the counts are checked relative to this starting
  // value.
  const int before = clock.subscriberCount();
  {
    TileGraphSection tile;
    EXPECT_EQ(tile.look(), SparklineLook::loading);
    EXPECT_EQ(clock.subscriberCount(), before);  // hidden
    tile.show();
    EXPECT_EQ(clock.subscriberCount(), before + 1);
    const std::vector<Candle> none;
    // A pointer to an empty list means loaded with nothing to show, which ends the subscription; a
    // null pointer means still loading and starts it again.
    tile.setCandles(&none);
    EXPECT_EQ(tile.look(), SparklineLook::empty);
    EXPECT_EQ(clock.subscriberCount(), before);
    tile.setCandles(nullptr);
    EXPECT_EQ(clock.subscriberCount(), before + 1);
  }
  EXPECT_EQ(clock.subscriberCount(), before);  // closed while loading

  QWidget view;
  {
    SparklineShimmer shimmer(&view);
    shimmer.setActive(true);
    // The second call must not subscribe again, and the end of the scope must release the one
    // subscription. The parent view is not shown here, so activation alone is enough for the
    // shimmer to subscribe.
    shimmer.setActive(true);
    EXPECT_EQ(clock.subscriberCount(), before + 1);
  }
  EXPECT_EQ(clock.subscriberCount(), before);
}

}  // namespace
}  // namespace tarvolo
