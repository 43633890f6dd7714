/*
 * Checks the heatmap's scale functions by value and its painters by the pixels they leave on a
 * small black image. Each drawing test builds a viewport and a painter, renders through paintedBy,
 * then probes chosen pixels or rectangles. Expected positions rest on one layout: an 80 px price
 * column on the left, 30 px for time labels below, and the plot in what remains. Painters read
 * their series through pointers, so those vectors must outlive the paint call.
 */
#include "features/heatmap/models/heatmap_color_mapper.h"
#include "features/heatmap/painters/heatmap_painters.h"
#include "features/heatmap/painters/overlay_painter.h"
#include "style/heatmap_palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace tarvolo {
namespace {

namespace hp = style::heatmap_palette;

// Takes any painter with a const paint(QPainter &, QSizeF). The opaque black fill is the baseline:
// a pixel that differs from it was drawn.
template <class Painter>
QImage paintedBy(const Painter &painter, int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  painter.paint(p, QSizeF(w, h));
  return image;
}

// The loops include bottom() and right(), which in QRect are the last pixels inside: QRect(0, 397,
// 70, 3) covers rows 397 to 399. The area must lie within the image.
bool anyPixelOtherThanBlack(const QImage &image, QRect area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != QColor(Qt::black).rgb()) return true;
  return false;
}

TEST(HeatmapScales, TimeStepsPriceStepsAndLabels) {
  // 60000 ms still takes the 5 s step (12 intervals), while 61000 ms already moves to 10 s.
  const struct {
    std::int64_t duration, step;
  } times[] = {{60000, 5000}, {61000, 10000}, {600000, 10000}, {3600000, 60000}, {7200000, 600000}};
  for (const auto &c : times) EXPECT_EQ(heatmapTimeStepMs(c.duration), c.step) << c.duration;
  EXPECT_DOUBLE_EQ(niceStep(2000, 400, 0.01), 100);
  EXPECT_DOUBLE_EQ(niceStep(0.1, 400, 0.01), 0.01);  // never below the tick
  // An empty range falls back to the tick instead of giving a zero step.
  EXPECT_DOUBLE_EQ(niceStep(0, 400, 0.5), 0.5);
  EXPECT_EQ(heatmapPriceLabel(64000), QStringLiteral("64000"));
  EXPECT_EQ(heatmapPriceLabel(1.2), QStringLiteral("1.20"));
  EXPECT_EQ(heatmapPriceLabel(150.24), QStringLiteral("150.2"));
  EXPECT_EQ(heatmapPriceLabel(0.5), QStringLiteral("0.5000"));
  const HeatmapViewport v{0, 1000, 100, 200, 0.01};
  EXPECT_DOUBLE_EQ(heatmapTimeToX(500, v, 400), 200);
  // Pixel y grows downwards, so the highest price maps to 0.
  EXPECT_DOUBLE_EQ(heatmapPriceToY(200, v, 300), 0);
  // Equal price bounds leave nothing to divide by; the result is the middle of the plot, 150 of
  // 300.
  EXPECT_DOUBLE_EQ(heatmapPriceToY(150, HeatmapViewport{0, 1000, 5, 5, 0.01}, 300), 150);
  HeatmapBucket merged;
  merged.timestampMs = 10000;
  merged.durationMs = 5000;
  // A merged bucket is placed at its middle, 10000 + 5000 / 2, but one of 1000 ms stays at its
  // start.
  EXPECT_EQ(heatmapBucketTime(merged), 12500);
  merged.durationMs = 1000;
  EXPECT_EQ(heatmapBucketTime(merged), 10000);
  EXPECT_EQ(formatStripValue(1234567), QStringLiteral("1.23M"));
  EXPECT_EQ(formatStripValue(-2500), QStringLiteral("-2.50K"));
  EXPECT_EQ(formatStripValue(999.5), QStringLiteral("999.50"));
}

TEST(HeatmapAxesPainter, DrawsGridAndLabelsOnlyWithARealPlot) {
  const HeatmapViewport v{0, 60000, 64000, 66000, 0.01};
  const QImage axes = paintedBy(HeatmapPainter{v, &HeatmapColorMapper::classic()}, 480, 430);
  // The axis line at x = 79 and the baseline at y = plotH (400).
  EXPECT_EQ(axes.pixel(79, 200), QColor::fromRgba(hp::kGrid.value).rgb());
  EXPECT_EQ(axes.pixel(200, 400), QColor::fromRgba(hp::kGrid.value).rgb());
  EXPECT_TRUE(anyPixelOtherThanBlack(axes, QRect(0, 0, 70, 400)));  // price labels
  // 66000 sits on the top edge and 64000 on the baseline: their labels would be cut, so neither is drawn.
  EXPECT_FALSE(anyPixelOtherThanBlack(axes, QRect(0, 0, 70, 3)));
  EXPECT_FALSE(anyPixelOtherThanBlack(axes, QRect(0, 397, 70, 3)));
  EXPECT_TRUE(anyPixelOtherThanBlack(axes, QRect(80, 408, 400, 20)));  // time labels
  // A width of 80 is used up by the price column, leaving a plot of zero width.
  const QImage none = paintedBy(HeatmapPainter{v, &HeatmapColorMapper::classic()}, 80, 300);
  EXPECT_FALSE(anyPixelOtherThanBlack(none, none.rect()));
}

TEST(HeatmapTilesPainter, ScalesEachTileIntoItsPlace) {
  QImage red(256, 256, QImage::Format_ARGB32);
  red.fill(Qt::red);
  TileConfig c;
  c.startTimeMs = 0;
  c.endTimeMs = 500;
  c.minPrice = 0;
  c.maxPrice = 50;
  const std::vector<CachedTile> tiles{CachedTile{c, red, false}};
  const QImage image = paintedBy(TiledHeatmapPainter{&tiles, HeatmapViewport{0, 1000, 0, 100, 1}}, 280, 230);
  // Left half in time, lower half in price of a 200 x 200 plot at (80, 0).
  EXPECT_EQ(image.pixel(80 + 50, 150), QColor(Qt::red).rgb());
  // x = 150 in the plot is time 750, past the tile's end at 500.
  EXPECT_EQ(image.pixel(80 + 150, 150), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixel(80 + 50, 50), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixel(40, 150), QColor(Qt::black).rgb());  // the axis column stays clear
}

TEST(HeatmapOverlay, MarkersNeedBucketsAndSplitBubblesSitApart) {
  const HeatmapViewport v{0, 10000, 0, 100, 1};
  const std::vector<HeatmapPriceMarker> markers{{50, 1, HeatmapMarkerSide::shortSide}};
  const std::vector<HeatmapBucket> none;
  HeatmapOverlayPainter painter{v, &HeatmapColorMapper::classic(), &none, 1000, false, false, false, false, &markers};
  EXPECT_FALSE(anyPixelOtherThanBlack(paintedBy(painter, 280, 230), QRect(0, 0, 280, 230)));
  HeatmapBucket b;
  b.timestampMs = 5000;
  TradeBubble buyOnly;
  buyOnly.price = 50;
  buyOnly.quantity = 2;
  buyOnly.buy = 2;
  buyOnly.net = 2;
  b.trades = {buyOnly};
  const std::vector<HeatmapBucket> buckets{b};
  // The marker and the flags stay as they were, so the line that now appears depends on the bucket
  // list alone.
  painter.buckets = &buckets;
  const QImage marked = paintedBy(painter, 280, 230);
  EXPECT_TRUE(anyPixelOtherThanBlack(marked, QRect(80, 99, 200, 3)));  // the line at y = 100
  // The marker line runs along y = 100, the row probed below, and would hide which bubble pixels
  // were drawn.
  painter.priceMarkers = nullptr;
  painter.showTradeBubbles = true;
  painter.splitBubbles = true;
  const QImage split = paintedBy(painter, 280, 230);
  // x = 100 in the plot; the buy circle (radius 12, offset 7.2) sits to its left.
  EXPECT_TRUE(anyPixelOtherThanBlack(split, QRect(80 + 100 - 16, 100, 2, 1)));
  // The buy circle spans about x = 160.8 to 184.8 in the image, so 188 to 191 is beyond it. A sell
  // circle mirrored to the right would cover these pixels, but this trade has no sell quantity.
  EXPECT_FALSE(anyPixelOtherThanBlack(split, QRect(80 + 100 + 8, 100, 4, 1)));
}

TEST(HeatmapStrips, FlatCvdDrawsNothingAndImbalanceIsClamped) {
  const HeatmapViewport v{0, 10000, 0, 100, 1};
  // Both points hold the value 5, so the series has no range to scale by.
  const std::vector<CVDData> flat{{1000, 0, 5}, {5000, 0, 5}};
  OverlayPainter painter{v, 200, nullptr, &flat, nullptr, false, true, false};
  EXPECT_FALSE(anyPixelOtherThanBlack(paintedBy(painter, 280, 230), QRect(0, 0, 280, 230)));
  const std::vector<CVDData> rising{{1000, 0, -500}, {9000, 0, 1500}};
  painter.cvd = &rising;
  const QImage cvd = paintedBy(painter, 280, 230);
  EXPECT_TRUE(anyPixelOtherThanBlack(cvd, QRect(80, 10, 200, 60)));
  // Switch on, no series: nothing.
  painter.cvd = nullptr;
  EXPECT_FALSE(anyPixelOtherThanBlack(paintedBy(painter, 280, 230), QRect(0, 0, 280, 230)));
  // A ratio of 1.7 reaches 20 px above the centre (y = 180 of 200) and no further.
  const std::vector<ImbalanceData> heavy{{0, 1.7}, {10000, 1.7}};
  OverlayPainter strip{v, 200, &heavy, nullptr, nullptr, true, false, false};
  const QImage imbalance = paintedBy(strip, 280, 230);
  const QColor inside = QColor::fromRgb(imbalance.pixel(80 + 100, 170));  // the bid-heavy area, 160 .. 180
  // Comparing channels instead of an exact colour keeps the check valid if the fill is blended
  // with the black background.
  EXPECT_GT(inside.green(), inside.red());
  // Unclamped, 1.7 would reach y = 146; nothing is drawn above the band's top at 160.
  EXPECT_FALSE(anyPixelOtherThanBlack(imbalance, QRect(80 + 20, 140, 160, 18)));
}

}  // namespace
}  // namespace tarvolo
