#include "widgets/charts/core/polyline_stroke.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tarvolo::charts {

namespace {

// The squared distance from (px, py) to the segment a-b.
inline double squaredDistance(double px, double py, const QPointF &a, const QPointF &b) {
  const double vx = b.x() - a.x(), vy = b.y() - a.y();
  const double wx = px - a.x(), wy = py - a.y();
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? (wx * vx + wy * vy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = wx - t * vx, dy = wy - t * vy;
  return dx * dx + dy * dy;
}

// Two channels of a packed pixel (the first and third bytes), the other two,
// and the rounding half of a 255 divide in each of two channels.
constexpr std::uint32_t kEvenBytes = (0xFFu << 16) | 0xFFu;
constexpr std::uint32_t kOddBytes = kEvenBytes << 8;
constexpr std::uint32_t kHalves = (0x80u << 16) | 0x80u;

// `src` (premultiplied) at `coverage` 0..256 over the premultiplied `dst`.
inline std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src, std::uint32_t coverage) {
  const std::uint32_t s = coverage >= 256 ? src
                                          : (((src & kEvenBytes) * coverage >> 8) & kEvenBytes) |
                                                (((src >> 8 & kEvenBytes) * coverage) & kOddBytes);
  const std::uint32_t inverse = 255 - (s >> 24);
  if (inverse == 0) return s;
  const std::uint32_t rb = (dst & kEvenBytes) * inverse + kHalves;
  const std::uint32_t ag = (dst >> 8 & kEvenBytes) * inverse + kHalves;
  const std::uint32_t d = (((rb + (rb >> 8 & kEvenBytes)) >> 8) & kEvenBytes) |
                          ((ag + (ag >> 8 & kEvenBytes)) & kOddBytes);
  return s + d;
}

// The image a painter draws on, when it can be written straight: the
// device-pixel points, the pixel rows and columns the clip leaves.
struct Target {
  uchar *bits = nullptr;
  qsizetype stride = 0;
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  double scale = 1;
  QTransform transform;
  std::vector<QPointF> points;

  std::uint32_t *row(int y) const { return reinterpret_cast<std::uint32_t *>(bits + y * stride); }
};

bool targetFor(QPainter &p, std::span<const QPointF> points, Target &out) {
  if (points.size() < 2) return false;
  QPaintDevice *device = p.device();
  if (!device || device->devType() != QInternal::Image) return false;
  QImage &image = *static_cast<QImage *>(device);
  if (image.format() != QImage::Format_ARGB32_Premultiplied) return false;
  if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0) return false;
  const QTransform t = p.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m11() != t.m22()) return false;
  // The area drawn on, in device pixels: the image, cut to the clip rectangle.
  QRectF bounds(0, 0, image.width(), image.height());
  if (p.hasClipping()) {
    const QRegion clip = p.clipRegion();
    if (clip.rectCount() > 1) return false;
    bounds = bounds.intersected(t.mapRect(QRectF(clip.boundingRect())));
  }
  out.points.clear();
  out.points.reserve(points.size());
  for (const QPointF &pt : points) {
    const QPointF d = t.map(pt);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y())) return false;
    if (!out.points.empty() && d.x() < out.points.back().x()) return false;
    out.points.push_back(d);
  }
  out.x0 = int(std::ceil(bounds.left() - 0.5));
  out.x1 = int(std::floor(bounds.right() - 0.5));
  out.y0 = int(std::ceil(bounds.top() - 0.5));
  out.y1 = int(std::floor(bounds.bottom() - 0.5));
  out.scale = t.m11();
  out.transform = t;
  out.bits = image.bits();
  out.stride = image.bytesPerLine();
  return true;
}

std::uint32_t premultiplied(const QColor &color) { return qPremultiply(color.rgba()); }

}  // namespace

bool fillUnderMonotonePolyline(QPainter &p, std::span<const QPointF> points, const QColor &color, double baselineY) {
  Target target;
  if (!std::isfinite(baselineY) || !targetFor(p, points, target)) return false;
  const std::vector<QPointF> &px = target.points;
  const double base = target.transform.map(QPointF(0, baselineY)).y();
  const std::uint32_t src = premultiplied(color);
  const double left = px.front().x(), right = px.back().x();
  const int columnFrom = std::max(target.x0, int(std::floor(left)));
  const int columnTo = std::min(target.x1, int(std::ceil(right)) - 1);
  // Each column is sampled at kSamples evenly spaced x: the line's height
  // there bounds the region from above (or below, where it crosses the
  // baseline). Rows every sample covers are filled at once; the few rows at
  // the region's ends take the mean of the samples' vertical coverage.
  constexpr int kSamples = 4;
  std::size_t s = 0;
  for (int c = columnFrom; c <= columnTo; ++c) {
    double tops[kSamples], bottoms[kSamples];
    bool inside[kSamples];
    int count = 0;
    double outerTop = std::numeric_limits<double>::infinity(), outerBottom = -outerTop;
    double innerTop = -outerTop, innerBottom = outerTop;
    for (int k = 0; k < kSamples; ++k) {
      const double x = c + (k + 0.5) / kSamples;
      inside[k] = x >= left && x <= right;
      if (!inside[k]) continue;
      while (s + 2 < px.size() && px[s + 1].x() < x) ++s;
      const QPointF &a = px[s], &b = px[s + 1];
      const double y = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()) : b.y();
      tops[k] = std::min(y, base);
      bottoms[k] = std::max(y, base);
      outerTop = std::min(outerTop, tops[k]);
      outerBottom = std::max(outerBottom, bottoms[k]);
      innerTop = std::max(innerTop, tops[k]);
      innerBottom = std::min(innerBottom, bottoms[k]);
      ++count;
    }
    if (count == 0) continue;
    const int rowFrom = std::max(target.y0, int(std::floor(outerTop)));
    const int rowTo = std::min(target.y1, int(std::ceil(outerBottom)) - 1);
    // Rows wholly inside every sample's span (none when a sample is missing).
    const bool everySample = count == kSamples;
    const int fullFrom = everySample ? int(std::ceil(innerTop)) : std::numeric_limits<int>::max();
    const int fullTo = everySample ? int(std::floor(innerBottom)) - 1 : std::numeric_limits<int>::min();
    for (int row = rowFrom; row <= rowTo; ++row) {
      std::uint32_t coverage = 256;
      if (row < fullFrom || row > fullTo) {
        double sum = 0;
        for (int k = 0; k < kSamples; ++k) {
          if (inside[k]) sum += std::clamp(std::min(double(row + 1), bottoms[k]) - std::max(double(row), tops[k]), 0.0, 1.0);
        }
        if (sum <= 0) continue;
        coverage = std::uint32_t(sum / kSamples * 256 + 0.5);
      }
      std::uint32_t &pixel = target.row(row)[c];
      pixel = blendOver(pixel, src, coverage);
    }
  }
  return true;
}

bool strokeMonotonePolyline(QPainter &p, std::span<const QPointF> points, const QColor &color, double width) {
  if (!(width > 0) || !std::isfinite(width)) return false;
  Target target;
  if (!targetFor(p, points, target)) return false;
  const std::vector<QPointF> &px = target.points;
  const int x0 = target.x0, x1 = target.x1, y0 = target.y0, y1 = target.y1;
  if (x0 > x1 || y0 > y1) return true;  // nothing of it is visible

  const double r = width * target.scale / 2;
  const double reach = r + 0.5;  // past it a pixel centre has no coverage
  const std::uint32_t src = premultiplied(color);
  const std::size_t segments = px.size() - 1;
  std::size_t first = 0;  // the first segment that may reach the current column
  const int columnFrom = std::max(x0, int(std::floor(px.front().x() - reach)));
  const int columnTo = std::min(x1, int(std::ceil(px.back().x() + reach)));
  for (int c = columnFrom; c <= columnTo; ++c) {
    const double xc = c + 0.5;
    while (first < segments && px[first + 1].x() < xc - reach) ++first;
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    std::size_t last = first;
    for (std::size_t s = first; s < segments && px[s].x() <= xc + reach; ++s) {
      last = s + 1;
      // The segment's heights over the column's reach.
      const QPointF &a = px[s], &b = px[s + 1];
      const double dx = b.x() - a.x();
      const double from = std::max(a.x(), xc - reach), to = std::min(b.x(), xc + reach);
      const double ya = dx > 0 && from > a.x() ? a.y() + (b.y() - a.y()) * (from - a.x()) / dx : a.y();
      const double yb = dx > 0 && to < b.x() ? a.y() + (b.y() - a.y()) * (to - a.x()) / dx : b.y();
      top = std::min({top, ya, yb});
      bottom = std::max({bottom, ya, yb});
    }
    if (last == first) continue;
    const int rowFrom = std::max(y0, int(std::floor(top - reach)));
    const int rowTo = std::min(y1, int(std::ceil(bottom + reach)));
    for (int row = rowFrom; row <= rowTo; ++row) {
      const double yc = row + 0.5;
      double best = reach * reach;
      for (std::size_t s = first; s < last; ++s) best = std::min(best, squaredDistance(xc, yc, px[s], px[s + 1]));
      if (best >= reach * reach) continue;
      const double coverage = std::min(1.0, reach - std::sqrt(best));
      std::uint32_t &pixel = target.row(row)[c];
      pixel = blendOver(pixel, src, std::uint32_t(coverage * 256 + 0.5));
    }
  }
  return true;
}

}  // namespace tarvolo::charts
