/*
 * Turns a window of time and price into pixels for a widget with an axis column at the left, a
 * time strip at the bottom and the plot in between. One painter resamples cached tiles into an
 * image, one draws grid and labels, one lays lines, bubbles and markers on top. They share the
 * time-to-x and price-to-y mappings below, so layers painted with the same viewport and size line
 * up. The painters only borrow the lists they point to, which must outlive the paint call, and
 * each returns without drawing when its plot area is empty.
 */
#include "features/heatmap/painters/heatmap_painters.h"
#include "utils/formatting/number_format.h"

#include "features/heatmap/models/heatmap_color_mapper.h"
#include "style/heatmap_palette.h"
#include "style/typography.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;
using heatmap_layout::kAxisWidth;
using heatmap_layout::kTimeStripHeight;

// The given alpha replaces the top byte of `argb`, so it must lie in 0 to 255; 77 gives about 30 %
// opacity whatever alpha the palette value held.
QColor colorOf(std::uint32_t argb, int alpha) { return QColor::fromRgba((argb & 0xFFFFFFu) | (std::uint32_t(alpha) << 24)); }
QColor colorOf(style::Argb argb) { return QColor::fromRgba(argb.value); }

// The pixel size is cut to a whole number, so 10.9 would give 10.
QFont labelFont(double pixelSize, int weight = style::weight::regular) {
  QFont font(QString::fromLatin1(style::kFontFamily.data(), qsizetype(style::kFontFamily.size())));
  font.setPixelSize(static_cast<int>(pixelSize));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

// A trade bubble. Under a plain translation it is blitted from a sprite
// drawn once per radius (to a quarter pixel) and colour, at the nearest
// whole pixel: a filled antialiased circle goes through the span blender,
// which hands a bubble's rows to a pool of threads on every call.
void drawBubble(QPainter &p, QPointF centre, double r, const QColor &colour) {
  // A sprite fits only an unscaled, unrotated painter. Radii above 64 are drawn directly, which
  // bounds the size of a cached image; a NaN radius also fails `r > 0` and lands here.
  if (p.transform().type() > QTransform::TxTranslate || !(r > 0) || r > 64) {
    p.setBrush(colour);
    p.drawEllipse(centre, r, r);
    return;
  }
  // r = 5.3 becomes 21 quarters, so it shares the 5.25 sprite. The quarters fill the key's high
  // half and the colour with its alpha the low half, so two different pairs can't collide.
  const int quarterR = static_cast<int>(std::lround(r * 4));
  const std::uint64_t key = (std::uint64_t(quarterR) << 32) | colour.rgba();
  // One cache per thread, so painting on several threads needs no lock.
  thread_local std::unordered_map<std::uint64_t, QImage> sprites;
  auto it = sprites.find(key);
  if (it == sprites.end()) {
    // Emptying the whole map keeps the cache bounded without tracking use. It invalidates
    // iterators, which is harmless here because `it` is set again by the emplace below.
    if (sprites.size() > 512) sprites.clear();
    const double radius = quarterR / 4.0;
    // Radius 5.25 gives 11 + 2 = 13 pixels a side, leaving at least one pixel around the circle
    // for its antialiased edge.
    const int side = static_cast<int>(std::ceil(2 * radius)) + 2;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
      // The inner scope ends this painter before the image is moved into the map; a QPainter must
      // not outlive the device it paints on.
      QPainter sp(&sprite);
      sp.setRenderHint(QPainter::Antialiasing, true);
      sp.setPen(Qt::NoPen);
      sp.setBrush(colour);
      sp.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    }
    it = sprites.emplace(key, std::move(sprite)).first;
  }
  const QImage &sprite = it->second;
  const QPoint at(static_cast<int>(std::lround(centre.x() - sprite.width() / 2.0)),
                  static_cast<int>(std::lround(centre.y() - sprite.height() / 2.0)));
  p.drawImage(at, sprite);
}

void strokeLine(QPainter &p, const std::vector<QPointF> &points, const QColor &color, double width) {
  if (points.empty()) return;
  QPainterPath path(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  // A lone point gets a tiny segment, so that the round caps show it as a dot.
  if (points.size() == 1) path.lineTo(points.front() + QPointF(0.01, 0));
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.strokePath(path, pen);
}
}  // namespace

// Nothing is clamped: times outside the window give x below 0 or beyond the width, and callers
// clip. With a 60000 ms window over 800 px, 15000 ms after the start lands at 200.
double heatmapTimeToX(std::int64_t t, const HeatmapViewport &v, double plotWidth) {
  const std::int64_t duration = v.endTimeMs - v.startTimeMs;
  if (duration <= 0) return 0.0;
  return static_cast<double>(t - v.startTimeMs) / static_cast<double>(duration) * plotWidth;
}

// Pixels grow downwards, so maxPrice maps to 0 and minPrice to plotHeight: in a 100 to 200 window
// 400 px high, 175 lands at 100. An empty or NaN span puts any price at mid-height.
double heatmapPriceToY(double price, const HeatmapViewport &v, double plotHeight) {
  const double span = v.maxPrice - v.minPrice;
  if (!(span > 0.0)) return plotHeight / 2.0;
  return (1.0 - (price - v.minPrice) / span) * plotHeight;
}

// For 37 the power of ten is 10 and the factor 3.7, which rounds up to 5, giving 50. The final 10
// also absorbs rounding in the logarithm: if 1000 comes out just under 3, the factor is 10 on a
// magnitude of 100, still 1000. Zero, negative and NaN inputs come back unchanged.
double niceNumber(double x) {
  if (!(x > 0.0)) return x;
  const double e = std::floor(std::log(x) / 2.302585092994046);
  const double mag = std::pow(10.0, e);
  const double f = x / mag;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * mag;
}

// A span of 90 over 450 px allows 22 lines, and 90 / 22 = 4.09 becomes 5. Both roundings widen the
// step, so lines stay at least 20 px apart once the plot is that high.
double niceStep(double span, double plotHeight, double tickSize) {
  if (!(span > 0.0) || !(plotHeight > 0.0)) return tickSize;
  const double n = std::max(1.0, std::floor(plotHeight / 20.0));
  return std::max(niceNumber(span / n), tickSize);
}

// Limits are inclusive, so a window of exactly 600000 ms still gets 10 s steps, about 60 ticks.
// That is more than fit as labels; the time axis loop thins them.
std::int64_t heatmapTimeStepMs(std::int64_t d) {
  if (d <= 60000) return 5000;
  if (d <= 600000) return 10000;
  if (d <= 3600000) return 60000;
  return 600000;
}

QString heatmapPriceLabel(double p) {
  const int decimals = p >= 10000 ? 0 : p >= 100 ? 1 : p >= 1 ? 2 : 4;
  return formatFixed(p, decimals);
}

QString heatmapTimeLabel(std::int64_t t) {
  return QDateTime::fromMSecsSinceEpoch(t).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

// With 1000 ms buckets, one of 5000 ms starting at 20000 is placed at 22500. A bucketDurationMs of
// 0 or less turns the shift off.
std::int64_t heatmapBucketTime(const HeatmapBucket &b, std::int64_t bucketDurationMs) {
  if (bucketDurationMs > 0 && b.durationMs > bucketDurationMs) return b.timestampMs + b.durationMs / 2;
  return b.timestampMs;
}

// Pixels are copied, not blended, so where tiles overlap the later one in the list wins,
// transparent pixels included.
void composeHeatmapTiles(QImage &plot, const std::vector<CachedTile> &tiles, const HeatmapViewport &viewport) {
  const int W = plot.width();
  const int H = plot.height();
  const double duration = static_cast<double>(viewport.endTimeMs - viewport.startTimeMs);
  const double span = viewport.maxPrice - viewport.minPrice;
  if (W <= 0 || H <= 0 || duration <= 0 || !(span > 0)) return;
  // The loops below move pixels as raw 32-bit words, so plot and source must have the same layout.
  if (plot.format() != QImage::Format_ARGB32_Premultiplied) plot = plot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::vector<int> sourceColumn;
  for (const CachedTile &tile : tiles) {
    const TileConfig &c = tile.config;
    if (c.endTimeMs - c.startTimeMs <= 0 || !(c.maxPrice - c.minPrice > 0) || tile.image.isNull()) continue;
    const QImage source = tile.image.format() == QImage::Format_ARGB32_Premultiplied
                              ? tile.image
                              : tile.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width();
    const int sh = source.height();
    const double left = heatmapTimeToX(c.startTimeMs, viewport, W);
    const double right = heatmapTimeToX(c.endTimeMs, viewport, W);
    const double top = heatmapPriceToY(c.maxPrice, viewport, H);
    const double bottom = heatmapPriceToY(c.minPrice, viewport, H);
    if (!(right > left) || !(bottom > top)) continue;
    // The pixels whose centres lie inside [left, right) x [top, bottom).
    const int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
    // Both edges use the same rounding, so tiles meeting at 20.3 neither overlap nor leave a gap:
    // the left one ends before pixel 20 and the right one starts there.
    const int x1 = std::min(W, static_cast<int>(std::ceil(right - 0.5)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
    const int y1 = std::min(H, static_cast<int>(std::ceil(bottom - 0.5)));
    if (x0 >= x1 || y0 >= y1) continue;
    const double sx = sw / (right - left);
    const double sy = sh / (bottom - top);
    sourceColumn.resize(std::size_t(x1 - x0));
    // The column lookup is the same for each row, so it is worked out once per tile. With 4 source
    // columns between x = 10 and 20, pixel 12 reads (12.5 - 10) * 0.4 = column 1. The clamp
    // catches rounding at the edges.
    for (int x = x0; x < x1; ++x)
      sourceColumn[std::size_t(x - x0)] = std::clamp(static_cast<int>((x + 0.5 - left) * sx), 0, sw - 1);
    // Reset per tile, because a remembered line belongs to another source and x range.
    int lastRow = -1;
    const std::uint32_t *lastLine = nullptr;
    for (int y = y0; y < y1; ++y) {
      const int row = std::clamp(static_cast<int>((y + 0.5 - top) * sy), 0, sh - 1);
      auto *out = reinterpret_cast<std::uint32_t *>(plot.scanLine(y)) + x0;
      if (row == lastRow && lastLine) {
        // The same source row as the line above: copy that line.
        std::memcpy(out, lastLine, std::size_t(x1 - x0) * sizeof(std::uint32_t));
        lastLine = out;
        continue;
      }
      const auto *in = reinterpret_cast<const std::uint32_t *>(source.constScanLine(row));
      for (int x = 0; x < x1 - x0; ++x) out[x] = in[sourceColumn[std::size_t(x)]];
      lastRow = row;
      lastLine = out;
    }
  }
}

void TiledHeatmapPainter::paint(QPainter &p, const QSizeF &size) const {
  const double plotW = size.width() - kAxisWidth;
  const double plotH = size.height() - kTimeStripHeight;
  if (!tiles || plotW <= 0 || plotH <= 0) return;
  if (viewport.endTimeMs - viewport.startTimeMs <= 0 || !(viewport.maxPrice - viewport.minPrice > 0)) return;
  // The image is made in device pixels: an 800 x 400 plot at ratio 2 is composed at 1600 x 800.
  // The ratio is set on it only after composing, so that it is drawn at its logical size.
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  QImage plot((QSizeF(plotW, plotH) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
  if (plot.isNull()) return;
  // A new QImage has uninitialised pixels, and composing leaves those that no tile covers as they
  // are.
  plot.fill(Qt::transparent);
  composeHeatmapTiles(plot, *tiles, viewport);
  plot.setDevicePixelRatio(dpr);
  p.drawImage(QPointF(kAxisWidth, 0), plot);
}

void HeatmapPainter::paint(QPainter &p, const QSizeF &size) const {
  const double plotW = size.width() - kAxisWidth;
  const double plotH = size.height() - kTimeStripHeight;
  if (plotW <= 0 || plotH <= 0) return;
  const QColor axis = colorOf(hp::kGrid);
  const QColor grid = colorOf(hp::kGrid.value, 77);
  const QColor text = colorOf(hp::kText);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Lines are filled pixel rows and columns: a stroked line goes through the
  // span blender, which hands every long line to a pool of threads.
  const auto row = [&](double x0, double x1, double y, const QColor &colour) {
    // Rounding both ends, rather than the length, keeps adjoining pieces flush; y = 123.7 fills
    // pixel row 123.
    p.fillRect(QRectF(std::round(x0), std::floor(y), std::round(x1) - std::round(x0), 1), colour);
  };
  const auto column = [&](double x, double y0, double y1, const QColor &colour) {
    p.fillRect(QRectF(std::floor(x), std::round(y0), 1, std::round(y1) - std::round(y0)), colour);
  };

  // Price axis.
  column(kAxisWidth - 1, 0, plotH, axis);
  const double step = niceStep(viewport.maxPrice - viewport.minPrice, plotH, viewport.tickSize);
  const QFont priceFont = labelFont(11);
  const QFontMetricsF priceMetrics(priceFont);
  p.setFont(priceFont);
  p.setPen(text);
  // A zero step would never end the loop, and the 2000 limit caps the work when the step is tiny
  // against the span. NaN bounds fail the test as well.
  if (step > 0 && std::isfinite(step) && (viewport.maxPrice - viewport.minPrice) / step < 2000) {
    bool drawn = false;
    double lastY = 0;
    const double h = priceMetrics.height();
    // Starts at the first multiple of the step inside the window: from 101.3 with step 5 that is
    // 105.
    for (double price = std::ceil(viewport.minPrice / step) * step; price <= viewport.maxPrice; price += step) {
      const double y = heatmapPriceToY(price, viewport, plotH);
      row(kAxisWidth, kAxisWidth + plotW, y, grid);
      row(kAxisWidth - 5, kAxisWidth - 1, y, axis);
      // The grid line and tick are already drawn, so only the label is skipped. The distance
      // counts from the last label drawn, not the last line.
      if (drawn && std::abs(y - lastY) < std::max(h + 2, 14.0)) continue;
      // A label that would be cut by the plot's top or bottom edge is left out.
      if (y - h / 2 < 0 || y + h / 2 > plotH) continue;
      const QString label = heatmapPriceLabel(price);
      const double w = priceMetrics.horizontalAdvance(label);
      // Right-aligned 10 px left of the axis, centred on the line.
      p.drawText(QPointF(kAxisWidth - 9 - w, y - h / 2 + priceMetrics.ascent()), label);
      drawn = true;
      lastY = y;
    }
  }

  // Time axis.
  row(kAxisWidth, kAxisWidth + plotW, plotH, axis);
  const std::int64_t duration = viewport.endTimeMs - viewport.startTimeMs;
  if (duration > 0) {
    const std::int64_t tstep = heatmapTimeStepMs(duration);
    const QFont timeFont = labelFont(10);
    const QFontMetricsF timeMetrics(timeFont);
    p.setFont(timeFont);
    // Rounds up to a multiple of the step since the epoch (12345 with 5000 gives 15000), so ticks
    // stay on the same instants while the window scrolls.
    const std::int64_t first =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(viewport.startTimeMs) / static_cast<double>(tstep))) * tstep;
    // Far enough left that the gap test can't reject the first label.
    double lastRight = -1e9;
    for (std::int64_t t = first; t <= viewport.endTimeMs; t += tstep) {
      const double x = kAxisWidth + heatmapTimeToX(t, viewport, plotW);
      column(x, plotH, plotH + 5, axis);
      const QString label = heatmapTimeLabel(t);
      const double w = timeMetrics.horizontalAdvance(label);
      const double left = x - w / 2;
      // Neighbouring labels keep a gap; a label that would crowd the last one is left out.
      if (left < lastRight + heatmap_layout::kMinTimeLabelGap) continue;
      // A label the widget's edge would cut is left out too.
      if (left + w > size.width()) break;
      p.drawText(QPointF(left, plotH + 8 + timeMetrics.ascent()), label);
      lastRight = left + w;
    }
  }
  p.restore();
}

void HeatmapOverlayPainter::paint(QPainter &p, const QSizeF &size) const {
  const double plotW = size.width() - kAxisWidth;
  const double plotH = size.height() - kTimeStripHeight;
  if (!buckets || buckets->empty() || plotW <= 0 || plotH <= 0) return;
  const HeatmapColorMapper &mapper = colorMapper ? *colorMapper : HeatmapColorMapper::classic();
  p.save();
  // From here x = 0 is the plot's left edge, as the mapping functions expect; the clip cuts off
  // whatever they place outside the plot.
  p.translate(kAxisWidth, 0);
  p.setClipRect(QRectF(0, 0, plotW, plotH));
  p.setRenderHint(QPainter::Antialiasing, true);

  // Buckets without the chosen price add no point, so the line runs straight across the gap
  // between its neighbours.
  auto linePoints = [&](auto priceOf) {
    std::vector<QPointF> points;
    points.reserve(buckets->size());
    for (const HeatmapBucket &b : *buckets)
      if (const std::optional<double> price = priceOf(b))
        points.emplace_back(heatmapTimeToX(heatmapBucketTime(b, bucketDurationMs), viewport, plotW),
                            heatmapPriceToY(*price, viewport, plotH));
    return points;
  };
  if (showMidPrice)
    strokeLine(p, linePoints([](const HeatmapBucket &b) { return b.midPrice; }), colorOf(mapper.accentColor, 204), 2);
  if (showBidAsk) {
    strokeLine(p, linePoints([](const HeatmapBucket &b) { return b.bestBid; }), colorOf(mapper.buyColor, 153), 1.5);
    strokeLine(p, linePoints([](const HeatmapBucket &b) { return b.bestAsk; }), colorOf(mapper.sellColor, 153), 1.5);
  }
  if (showTradeBubbles) {
    // The maxima cover the whole bucket list, including buckets outside the viewport, so bubble
    // sizes compare across all of it.
    double maxQty = 0, maxSide = 0;
    for (const HeatmapBucket &b : *buckets)
      for (const TradeBubble &t : b.trades) {
        maxQty = std::max(maxQty, t.quantity);
        maxSide = std::max({maxSide, t.buy, t.sell});
      }
    p.setPen(Qt::NoPen);
    const QColor buy = colorOf(mapper.buyColor, 230);
    const QColor sell = colorOf(mapper.sellColor, 230);
    const QColor flat = colorOf(hp::kText.value, 179);
    for (const HeatmapBucket &b : *buckets) {
      const double x = heatmapTimeToX(heatmapBucketTime(b, bucketDurationMs), viewport, plotW);
      for (const TradeBubble &t : b.trades) {
        const double y = heatmapPriceToY(t.price, viewport, plotH);
        if (!splitBubbles) {
          if (maxQty <= 0) break;
          // Radii run from 2 to 12: a quantity of 5 against a maximum of 20 gives 4.5.
          const double r = std::clamp(t.quantity / maxQty, 0.0, 1.0) * 10 + 2;
          drawBubble(p, QPointF(x, y), r, t.net > 0 ? buy : t.net < 0 ? sell : flat);
        } else {
          if (maxSide <= 0) break;
          const double rBuy = std::clamp(t.buy / maxSide, 0.0, 1.0) * 10 + 2;
          const double rSell = std::clamp(t.sell / maxSide, 0.0, 1.0) * 10 + 2;
          // Buy sits left and sell right of the bucket's time. With radii 12 and 7 each moves 7.2
          // px, so the two may overlap in part.
          const double offset = std::clamp(0.6 * std::max(rBuy, rSell), 2.0, 10.0);
          // An absent side must be skipped here, since its radius would still be 2.
          if (t.buy > 0) drawBubble(p, QPointF(x - offset, y), rBuy, buy);
          if (t.sell > 0) drawBubble(p, QPointF(x + offset, y), rSell, sell);
        }
      }
    }
  }
  if (priceMarkers && !priceMarkers->empty()) {
    double maxStrength = 0;
    for (const HeatmapPriceMarker &m : *priceMarkers) maxStrength = std::max(maxStrength, m.strength);
    if (maxStrength > 0) {
      for (const HeatmapPriceMarker &m : *priceMarkers) {
        const double y = heatmapPriceToY(m.price, viewport, plotH);
        if (y < 0 || y > plotH) continue;
        // The floor of 0.1 keeps weak markers visible: alpha 51 and width 1.7, against 166 and 3.5
        // for the strongest.
        const double rel = std::clamp(m.strength / maxStrength, 0.1, 1.0);
        const int alpha = static_cast<int>(std::floor((rel * 0.5 + 0.15) * 255 + 0.5));
        const style::Argb base = m.side == HeatmapMarkerSide::shortSide ? hp::kMarkerShort : hp::kMarkerLong;
        p.setPen(QPen(colorOf(base.value, alpha), rel * 2 + 1.5));
        p.drawLine(QPointF(0, y), QPointF(plotW, y));
      }
    }
  }
  p.restore();
}

}  // namespace tarvolo
