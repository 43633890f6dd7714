// Draws Tarvolo's bitmap assets: the app icon, the two screen backgrounds and the "Ask AI" icon.
// Everything is procedural (gradients, paths, blurred glows), so the output is
// reproducible: the same program always writes the same pixels.
//
//   asset-gen <assets-dir>
//
// writes <assets-dir>/app_icon/1024.png, screen_background4.png,
// screen_background_light.png and icons/ask_ai.png.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

struct Glow {
  QPointF centre;  // as fractions of the canvas
  double radius;   // as a fraction of the canvas width
  QColor colour;
};

void paintGlow(QPainter &p, const QSize &size, const Glow &g) {
  const QPointF c(g.centre.x() * size.width(), g.centre.y() * size.height());
  const double r = g.radius * size.width();
  QRadialGradient grad(c, r);
  QColor inner = g.colour;
  QColor mid = g.colour;
  mid.setAlphaF(g.colour.alphaF() * 0.35);
  QColor outer = g.colour;
  outer.setAlpha(0);
  grad.setColorAt(0.0, inner);
  grad.setColorAt(0.45, mid);
  grad.setColorAt(1.0, outer);
  p.setPen(Qt::NoPen);
  p.setBrush(grad);
  p.drawEllipse(c, r, r);
}

// Ordered dithering of one gray level breaks up banding in the soft glows
// while keeping the PNG small (a fixed pattern compresses far better than noise).
void dither(QImage &img) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < img.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int d = bayer[y & 3][x & 3] >= 8 ? 1 : 0;
      const QRgb px = line[x];
      auto ch = [d](int v) { return std::min(255, v + d); };
      line[x] = qRgba(ch(qRed(px)), ch(qGreen(px)), ch(qBlue(px)), qAlpha(px));
    }
  }
}

QImage background(const QSize &size, const QColor &base, const QColor &top, const std::initializer_list<Glow> &glows) {
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient wash(0, 0, 0, size.height());
  wash.setColorAt(0.0, top);
  wash.setColorAt(1.0, base);
  p.fillRect(img.rect(), wash);
  for (const auto &g : glows) paintGlow(p, size, g);
  p.end();
  return img;
}

// A rising price line through a few swing points, ending high on the right.
QPainterPath chartLine(const QRectF &box) {
  const QPointF pts[] = {{0.00, 0.78}, {0.18, 0.62}, {0.32, 0.70}, {0.52, 0.40},
                         {0.66, 0.50}, {0.86, 0.18}, {1.00, 0.08}};
  QPainterPath path;
  for (std::size_t i = 0; i < std::size(pts); ++i) {
    const QPointF q(box.left() + pts[i].x() * box.width(), box.top() + pts[i].y() * box.height());
    if (i == 0)
      path.moveTo(q);
    else
      path.lineTo(q);
  }
  return path;
}

QImage appIcon(int side) {
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  const QRectF tile(side * 0.04, side * 0.04, side * 0.92, side * 0.92);
  QPainterPath shape;
  shape.addRoundedRect(tile, side * 0.22, side * 0.22);

  // Deep violet to lime across the diagonal.
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  fill.setColorAt(0.0, QColor(0x2A, 0x0B, 0x4D));
  fill.setColorAt(0.35, QColor(0x6D, 0x28, 0xD9));
  fill.setColorAt(0.68, QColor(0x9B, 0x5D, 0xE5));
  fill.setColorAt(1.0, QColor(0xC5, 0xEE, 0x43));
  p.fillPath(shape, fill);

  p.save();
  p.setClipPath(shape);
  // Soft light from the upper left.
  paintGlow(p, img.size(), {{0.25, 0.2}, 0.55, QColor(255, 255, 255, 60)});
  // Faint grid rows, like a chart's gridlines.
  QPen grid(QColor(255, 255, 255, 28), side * 0.006);
  p.setPen(grid);
  for (int i = 1; i <= 4; ++i) {
    const double y = tile.top() + tile.height() * (0.2 + 0.15 * i);
    p.drawLine(QPointF(tile.left() + side * 0.14, y), QPointF(tile.right() - side * 0.14, y));
  }

  // The chart: an area under a rising line, then the line itself.
  const QRectF chart(side * 0.20, side * 0.26, side * 0.58, side * 0.46);
  const QPainterPath line = chartLine(chart);
  QPainterPath area = line;
  area.lineTo(chart.right(), chart.bottom() + side * 0.06);
  area.lineTo(chart.left(), chart.bottom() + side * 0.06);
  area.closeSubpath();
  QLinearGradient areaFill(0, chart.top(), 0, chart.bottom() + side * 0.06);
  areaFill.setColorAt(0.0, QColor(0xC5, 0xEE, 0x43, 150));
  areaFill.setColorAt(1.0, QColor(0xC5, 0xEE, 0x43, 0));
  p.fillPath(area, areaFill);

  QPen shadow(QColor(20, 4, 40, 90), side * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.strokePath(line.translated(0, side * 0.015), shadow);
  QPen stroke(Qt::white, side * 0.055, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.strokePath(line, stroke);

  // The latest price: a lime dot with a white ring at the end of the line.
  const QPointF tip = line.currentPosition();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(tip, side * 0.062, side * 0.062);
  p.setBrush(QColor(0xC5, 0xEE, 0x43));
  p.drawEllipse(tip, side * 0.038, side * 0.038);
  p.restore();

  // A thin inner rim gives the tile an edge on dark and light backgrounds.
  p.setPen(QPen(QColor(255, 255, 255, 50), side * 0.008));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

// A four-pointed sparkle of the brand gradient (curved sides).
QPainterPath sparkle(QPointF c, double r) {
  QPainterPath path;
  const double k = 0.18;  // how far the sides bow in towards the centre
  path.moveTo(c.x(), c.y() - r);
  path.quadTo(QPointF(c.x() + r * k, c.y() - r * k), QPointF(c.x() + r, c.y()));
  path.quadTo(QPointF(c.x() + r * k, c.y() + r * k), QPointF(c.x(), c.y() + r));
  path.quadTo(QPointF(c.x() - r * k, c.y() + r * k), QPointF(c.x() - r, c.y()));
  path.quadTo(QPointF(c.x() - r * k, c.y() - r * k), QPointF(c.x(), c.y() - r));
  path.closeSubpath();
  return path;
}

// The icon of the "Ask AI" pill: a large and a small sparkle.
QImage askAiIcon(int side) {
  QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, side, side, 0);
  fill.setColorAt(0.0, QColor(0xD4, 0x49, 0x89));
  fill.setColorAt(0.54, QColor(0xCB, 0x51, 0xAC));
  fill.setColorAt(1.0, QColor(0xBE, 0x5D, 0xE3));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(sparkle(QPointF(side * 0.42, side * 0.58), side * 0.40));
  p.setBrush(QColor(0xC5, 0xEE, 0x43));
  p.drawPath(sparkle(QPointF(side * 0.80, side * 0.20), side * 0.17));
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

bool save(const QImage &img, const QString &path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Quality 0 asks the PNG writer for its strongest compression.
  if (!img.save(path, "PNG", 0)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    return false;
  }
  std::printf("wrote %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(QFileInfo(path).size()));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: asset-gen <assets-dir>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QSize bg(1600, 1000);

  QImage dark = background(bg, QColor(0x1A, 0x07, 0x2E), QColor(0x24, 0x0A, 0x40),
                           {{{0.92, 0.05}, 0.45, QColor(0x7C, 0x3A, 0xED, 120)},
                            {{0.70, 0.30}, 0.30, QColor(0xC0, 0x26, 0xD3, 55)},
                            {{0.10, 0.85}, 0.40, QColor(0x4C, 0x1D, 0x95, 90)},
                            {{0.98, 0.60}, 0.22, QColor(0xC5, 0xEE, 0x43, 22)}});
  dither(dark);
  QImage light = background(bg, QColor(0xF7, 0xF4, 0xFC), QColor(0xFF, 0xFF, 0xFF),
                            {{{0.92, 0.05}, 0.45, QColor(0xC4, 0xB5, 0xFD, 120)},
                             {{0.68, 0.28}, 0.28, QColor(0xF0, 0xAB, 0xFC, 60)},
                             {{0.12, 0.85}, 0.40, QColor(0xDD, 0xD6, 0xFE, 110)},
                             {{0.98, 0.62}, 0.22, QColor(0xD9, 0xF9, 0x9D, 70)}});
  dither(light);

  const bool ok = save(appIcon(1024), out + QStringLiteral("/app_icon/1024.png")) &&
                  save(dark, out + QStringLiteral("/screen_background4.png")) &&
                  save(light, out + QStringLiteral("/screen_background_light.png")) &&
                  save(askAiIcon(72), out + QStringLiteral("/icons/ask_ai.png"));
  return ok ? 0 : 1;
}
