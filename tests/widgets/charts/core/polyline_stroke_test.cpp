// The direct line and area painters against the painter's own stroke and fill
// of the same shapes: the same pixels covered, alpha within antialiasing
// differences, and nothing drawn (the caller strokes) where they do not apply.
#include "widgets/charts/core/curves.h"
#include "widgets/charts/core/polyline_stroke.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace tarvolo::charts {
namespace {

constexpr QSize kSize(240, 120);
const QColor kColor(197, 238, 67);

// The image has dpr times as many pixels each way, while painting keeps using the logical size.
// The same coordinates therefore fit at both ratios.
QImage blank(double dpr = 1) {
  QImage image((QSizeF(kSize) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  return image;
}

// Pixels whose alpha differs by more than `tolerance` (0..255), and the
// largest difference.
struct Difference {
  int pixels = 0;
  int largest = 0;
};

// Alpha alone is enough, since both images start transparent and are painted in the same colour.
// The images must have equal sizes: b is read at the positions of a.
Difference compare(const QImage &a, const QImage &b, int tolerance) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const int delta = std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
      d.largest = std::max(d.largest, delta);
      if (delta > tolerance) ++d.pixels;
    }
  }
  return d;
}

// Counts the faintest antialiased pixel as much as a solid one, so the total depends on how soft
// the edges are.
int covered(const QImage &image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
  return n;
}

// Spreads n points evenly from x 10 to 230, so n has to be at least 2. Amplitude sets a slow wave
// of almost one turn, and wiggle adds a fast one that changes sign about every two to three
// points. At 30 and 12 the y values stay within 18 to 102, inside the image.
std::vector<QPointF> wave(int n, double amplitude, double wiggle) {
  std::vector<QPointF> out;
  for (int i = 0; i < n; ++i) {
    const double x = 10 + 220.0 * i / (n - 1);
    out.emplace_back(x, 60 + amplitude * std::sin(i * 6.0 / n) + wiggle * std::sin(i * 1.3));
  }
  return out;
}

struct Shape {
  const char *name;
  std::vector<QPointF> points;
  double dpr = 1;
  QRectF clip;  // empty: none
};

// Each shape has x that stays equal or grows, which the direct painters require. The repeated
// point gives a segment of no length and the vertical step one of no width; both must still be
// drawn.
std::vector<Shape> shapes() {
  return {
      {"gentle wave", wave(60, 30, 0), 1, {}},
      {"dense zigzag", wave(300, 30, 12), 1, {}},
      {"one steep segment", {{20, 110}, {40, 5}}, 1, {}},
      {"flat with a repeated point", {{10, 50}, {100, 50}, {100, 50}, {230, 80}}, 1, {}},
      {"vertical step", {{10, 90}, {120, 90}, {120, 20}, {230, 20}}, 1, {}},
      {"device pixel ratio 2", wave(80, 35, 5), 2, {}},
      {"clipped to the left half", wave(80, 35, 5), 1, QRectF(0, 0, 120, 120)},
  };
}

// The reference and the direct drawing both go through here, so pixel ratio, clip and antialiasing
// are the same and only the drawing method differs.
QImage paint(const Shape &shape, const std::function<void(QPainter &)> &draw) {
  QImage image = blank(shape.dpr);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (!shape.clip.isEmpty()) p.setClipRect(shape.clip);
  draw(p);
  return image;
}

TEST(PolylineStrokeTest, TheLineCoversWhatTheRoundJoinedStrokeCovers) {
  for (const Shape &shape : shapes()) {
    SCOPED_TRACE(shape.name);
    const QImage reference = paint(shape, [&](QPainter &p) {
      QPen pen(kColor, 3);
      pen.setJoinStyle(Qt::RoundJoin);
      pen.setCapStyle(Qt::RoundCap);
      p.setPen(pen);
      p.drawPath(polylinePath(shape.points));
    });
    // Records whether the painter accepted the shape. The assertion below ends the test on a
    // refusal instead of comparing against an empty image.
    bool drawn = false;
    const QImage direct = paint(shape, [&](QPainter &p) { drawn = strokeMonotonePolyline(p, shape.points, kColor, 3); });
    ASSERT_TRUE(drawn);
    // Only pixels that differ by more than 96 alpha levels are counted. For a reference covering
    // 1000 pixels, the limit is 1000 / 50 + 2 = 22 of them.
    const Difference d = compare(reference, direct, 96);
    // Edge pixels differ by a fraction of their coverage; no pixel is wholly
    // inside one and outside the other.
    EXPECT_LE(d.pixels, covered(reference) / 50 + 2) << "largest " << d.largest;
    EXPECT_LT(d.largest, 200);
    // Looser than the pixel check, because faint edge pixels count in full here: 1000 covered
    // pixels allow a difference of 154.
    EXPECT_NEAR(covered(direct), covered(reference), covered(reference) * 0.15 + 4);
  }
}

TEST(PolylineStrokeTest, TheAreaCoversWhatTheFilledPathCovers) {
  for (const Shape &shape : shapes()) {
    // With y growing downwards, 115 lies below every shape, whose deepest point is at 110.
    for (const double baseline : {115.0, 40.0}) {  // below the line; crossing it
      SCOPED_TRACE(std::string(shape.name) + (baseline > 100 ? ", baseline below" : ", baseline crossing"));
      const QColor fill(197, 238, 67, 120);
      const QImage reference = paint(shape, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(areaPath(polylinePath(shape.points), shape.points, baseline));
      });
      bool drawn = false;
      const QImage direct = paint(shape, [&](QPainter &p) { drawn = fillUnderMonotonePolyline(p, shape.points, fill, baseline); });
      ASSERT_TRUE(drawn);
      // The fill has an alpha of only 120, so the tolerance is smaller than for the opaque line, a
      // third of that value.
      const Difference d = compare(reference, direct, 40);
      EXPECT_LE(d.pixels, covered(reference) / 40 + 4) << "largest " << d.largest;
    }
  }
}

// A refusal has to return false and leave every pixel as it was, so that the caller can draw the
// shape in the ordinary way without painting it twice.
TEST(PolylineStrokeTest, DrawsNothingWhereItDoesNotApply) {
  // The same points as the gentle wave, which is drawn above. In the rows that use it, only the
  // painter's state or the image format can be the reason for the refusal.
  const std::vector<QPointF> wave60 = wave(60, 30, 0);
  struct Case {
    const char *name;
    std::vector<QPointF> points;
    std::function<void(QPainter &)> arrange;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  };
  const std::vector<Case> cases = {
      {"x goes back", {{10, 10}, {100, 50}, {60, 90}}, [](QPainter &) {}},
      {"a point is not finite", {{10, 10}, {100, std::nan("")}}, [](QPainter &) {}},
      {"a single point", {{10, 10}}, [](QPainter &) {}},
      {"rotated", wave60, [](QPainter &p) { p.rotate(10); }},
      {"half opacity", wave60, [](QPainter &p) { p.setOpacity(0.5); }},
      {"another composition", wave60, [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Plus); }},
      {"a clip of two rectangles", wave60,
       [](QPainter &p) { p.setClipRegion(QRegion(0, 0, 50, 50) + QRegion(100, 60, 50, 50)); }},
      {"another image format", wave60, [](QPainter &) {}, QImage::Format_RGB888},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(kSize, c.format);
    image.fill(Qt::white);
    // Taken before a painter opens the image. QImage shares its data until one copy is written to,
    // so later painting does not reach this one.
    const QImage before = image;
    QPainter p(&image);
    // Sets the state under test, and so has to run before both drawing calls.
    c.arrange(p);
    EXPECT_FALSE(strokeMonotonePolyline(p, c.points, kColor, 3));
    EXPECT_FALSE(fillUnderMonotonePolyline(p, c.points, kColor, 100));
    // Painting has to be finished before the image is compared.
    p.end();
    EXPECT_EQ(image, before);
  }
}

TEST(PolylineStrokeTest, BlendsOverWhatIsThere) {
  // A half-transparent line over an opaque ground: the ground shows through
  // where the line covers it, as the painter's own source-over does.
  const Shape shape{"flat", {{10, 60}, {230, 60}}, 1, {}};
  const QColor half(255, 0, 0, 128);
  auto ground = [&](const std::function<void(QPainter &)> &draw) {
    QImage image = blank();
    image.fill(QColor(0, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    draw(p);
    return image;
  };
  const QImage reference = ground([&](QPainter &p) {
    p.setPen(QPen(half, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(polylinePath(shape.points));
  });
  const QImage direct = ground([&](QPainter &p) { strokeMonotonePolyline(p, shape.points, half, 4); });
  // The line is 4 wide around y 60, so this pixel is fully covered. Half-transparent red over blue
  // gives about 128 red and 127 blue; had nothing been drawn, red would be 0 and the comparison
  // would fail.
  const QColor mid = direct.pixelColor(120, 60), want = reference.pixelColor(120, 60);
  EXPECT_NEAR(mid.red(), want.red(), 3);
  EXPECT_NEAR(mid.blue(), want.blue(), 3);
  EXPECT_EQ(mid.alpha(), 255);
  // 40 pixels above the line, where the ground must be unchanged.
  EXPECT_EQ(direct.pixelColor(120, 20), QColor(0, 0, 255));
}

}  // namespace
}  // namespace tarvolo::charts
