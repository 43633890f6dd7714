#include "features/heatmap/painters/heatmap_painters.h"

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

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;
using heatmap_layout::kAxisWidth;
using heatmap_layout::kTimeStripHeight;

QColor colorOf(std::uint32_t argb, int alpha) { return QColor::fromRgba((argb & 0xFFFFFFu) | (std::uint32_t(alpha) << 24)); }
QColor colorOf(style::Argb argb) { return QColor::fromRgba(argb.value); }

QFont labelFont(double pixelSize, int weight = style::weight::regular) {
  QFont font(QString::fromLatin1(style::kFontFamily.data(), qsizetype(style::kFontFamily.size())));
  font.setPixelSize(static_cast<int>(pixelSize));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

void strokeLine(QPainter &p, const std::vector<QPointF> &points, const QColor &color, double width) {
  if (points.empty()) return;
  QPainterPath path(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  if (points.size() == 1) path.lineTo(points.front() + QPointF(0.01, 0));
  QPen pen(color, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.strokePath(path, pen);
}
}  // namespace

double heatmapTimeToX(std::int64_t t, const HeatmapViewport &v, double plotWidth) {
  const std::int64_t duration = v.endTimeMs - v.startTimeMs;
  if (duration <= 0) return 0.0;
  return static_cast<double>(t - v.startTimeMs) / static_cast<double>(duration) * plotWidth;
}

double heatmapPriceToY(double price, const HeatmapViewport &v, double plotHeight) {
  const double span = v.maxPrice - v.minPrice;
  if (!(span > 0.0)) return plotHeight / 2.0;
  return (1.0 - (price - v.minPrice) / span) * plotHeight;
}

double niceNumber(double x) {
  if (!(x > 0.0)) return x;
  const double e = std::floor(std::log(x) / 2.302585092994046);
  const double mag = std::pow(10.0, e);
  const double f = x / mag;
  const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nice * mag;
}

double niceStep(double span, double plotHeight, double tickSize) {
  if (!(span > 0.0) || !(plotHeight > 0.0)) return tickSize;
  const double n = std::max(1.0, std::floor(plotHeight / 20.0));
  return std::max(niceNumber(span / n), tickSize);
}

std::int64_t heatmapTimeStepMs(std::int64_t d) {
  if (d <= 60000) return 5000;
  if (d <= 600000) return 10000;
  if (d <= 3600000) return 60000;
  return 600000;
}

QString heatmapPriceLabel(double p) {
  const int decimals = p >= 10000 ? 0 : p >= 100 ? 1 : p >= 1 ? 2 : 4;
  return QString::number(p, 'f', decimals);
}

QString heatmapTimeLabel(std::int64_t t) {
  return QDateTime::fromMSecsSinceEpoch(t).toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

std::int64_t heatmapBucketTime(const HeatmapBucket &b, std::int64_t bucketDurationMs) {
  if (bucketDurationMs > 0 && b.durationMs > bucketDurationMs) return b.timestampMs + b.durationMs / 2;
  return b.timestampMs;
}

void TiledHeatmapPainter::paint(QPainter &p, const QSizeF &size) const {
  const double plotW = size.width() - kAxisWidth;
  const double plotH = size.height() - kTimeStripHeight;
  if (!tiles || plotW <= 0 || plotH <= 0) return;
  const double duration = static_cast<double>(viewport.endTimeMs - viewport.startTimeMs);
  const double span = viewport.maxPrice - viewport.minPrice;
  if (duration <= 0 || !(span > 0)) return;
  p.save();
  p.translate(kAxisWidth, 0);
  p.setClipRect(QRectF(0, 0, plotW, plotH));
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const CachedTile &tile : *tiles) {
    const TileConfig &c = tile.config;
    if (c.endTimeMs - c.startTimeMs <= 0 || !(c.maxPrice - c.minPrice > 0) || tile.image.isNull()) continue;
    const QRectF target(heatmapTimeToX(c.startTimeMs, viewport, plotW), heatmapPriceToY(c.maxPrice, viewport, plotH),
                        static_cast<double>(c.endTimeMs - c.startTimeMs) / duration * plotW,
                        (c.maxPrice - c.minPrice) / span * plotH);
    p.drawImage(target, tile.image, QRectF(tile.image.rect()));
  }
  p.restore();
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

  // Price axis.
  p.setPen(QPen(axis, 1));
  p.drawLine(QPointF(kAxisWidth - 1, 0), QPointF(kAxisWidth - 1, plotH));
  const double step = niceStep(viewport.maxPrice - viewport.minPrice, plotH, viewport.tickSize);
  const QFont priceFont = labelFont(11);
  const QFontMetricsF priceMetrics(priceFont);
  p.setFont(priceFont);
  if (step > 0 && std::isfinite(step) && (viewport.maxPrice - viewport.minPrice) / step < 2000) {
    bool drawn = false;
    double lastY = 0;
    for (double price = std::ceil(viewport.minPrice / step) * step; price <= viewport.maxPrice; price += step) {
      const double y = heatmapPriceToY(price, viewport, plotH);
      p.setPen(QPen(grid, 0.5));
      p.drawLine(QPointF(kAxisWidth, y), QPointF(kAxisWidth + plotW, y));
      p.setPen(QPen(axis, 1));
      p.drawLine(QPointF(kAxisWidth - 5, y), QPointF(kAxisWidth - 1, y));
      const QString label = heatmapPriceLabel(price);
      const double h = priceMetrics.height();
      if (drawn && std::abs(y - lastY) < std::max(h + 2, 14.0)) continue;
      const double w = priceMetrics.horizontalAdvance(label);
      p.setPen(text);
      p.drawText(QRectF(kAxisWidth - 10 - w, y - h / 2, w + 1, h), Qt::AlignRight | Qt::AlignVCenter, label);
      drawn = true;
      lastY = y;
    }
  }

  // Time axis.
  p.setPen(QPen(axis, 1));
  p.drawLine(QPointF(kAxisWidth, plotH), QPointF(kAxisWidth + plotW, plotH));
  const std::int64_t duration = viewport.endTimeMs - viewport.startTimeMs;
  if (duration > 0) {
    const std::int64_t tstep = heatmapTimeStepMs(duration);
    const QFont timeFont = labelFont(10);
    const QFontMetricsF timeMetrics(timeFont);
    p.setFont(timeFont);
    const std::int64_t first =
        static_cast<std::int64_t>(std::ceil(static_cast<double>(viewport.startTimeMs) / static_cast<double>(tstep))) * tstep;
    double lastRight = -1e9;
    for (std::int64_t t = first; t <= viewport.endTimeMs; t += tstep) {
      const double x = kAxisWidth + heatmapTimeToX(t, viewport, plotW);
      p.setPen(QPen(axis, 1));
      p.drawLine(QPointF(x, plotH), QPointF(x, plotH + 5));
      const QString label = heatmapTimeLabel(t);
      const double w = timeMetrics.horizontalAdvance(label);
      const double left = x - w / 2;
      // Neighbouring labels keep a gap; a label that would crowd the last one is left out.
      if (left < lastRight + heatmap_layout::kMinTimeLabelGap) continue;
      p.setPen(text);
      p.drawText(QRectF(left, plotH + 8, w + 1, timeMetrics.height()), Qt::AlignLeft | Qt::AlignTop, label);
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
  p.translate(kAxisWidth, 0);
  p.setClipRect(QRectF(0, 0, plotW, plotH));
  p.setRenderHint(QPainter::Antialiasing, true);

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
          const double r = std::clamp(t.quantity / maxQty, 0.0, 1.0) * 10 + 2;
          p.setBrush(t.net > 0 ? buy : t.net < 0 ? sell : flat);
          p.drawEllipse(QPointF(x, y), r, r);
        } else {
          if (maxSide <= 0) break;
          const double rBuy = std::clamp(t.buy / maxSide, 0.0, 1.0) * 10 + 2;
          const double rSell = std::clamp(t.sell / maxSide, 0.0, 1.0) * 10 + 2;
          const double offset = std::clamp(0.6 * std::max(rBuy, rSell), 2.0, 10.0);
          if (t.buy > 0) {
            p.setBrush(buy);
            p.drawEllipse(QPointF(x - offset, y), rBuy, rBuy);
          }
          if (t.sell > 0) {
            p.setBrush(sell);
            p.drawEllipse(QPointF(x + offset, y), rSell, rSell);
          }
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
