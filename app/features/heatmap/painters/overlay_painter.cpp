/*
 * Paints up to three overlays over the plot area, each switched by its own flag and fed through a
 * pointer that may be null. The order marks come first, then the bottom strip, then the top strip,
 * so later ones lie over earlier ones. Times and prices become plot pixels through the shared
 * heatmap helpers, while the strips keep fixed pixel heights. The painter's state is saved on
 * entry and restored at the end, and the series are only read.
 */
#include "features/heatmap/painters/overlay_painter.h"

#include "features/heatmap/painters/heatmap_painters.h"
#include "style/heatmap_palette.h"
#include "style/typography.h"
#include "utils/formatting/number_format.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvolo {

namespace {
namespace hp = style::heatmap_palette;

QColor withOpacity(style::Argb argb, double opacity) { return QColor::fromRgba(argb.withAlpha(opacity).value); }

// Sizes are in pixels, not points, so the text fits the strips' fixed pixel offsets whatever the
// screen density.
QFont stripFont(int pixelSize, int weight = style::weight::regular) {
  QFont font(QString::fromLatin1(style::kFontFamily.data(), qsizetype(style::kFontFamily.size())));
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}
}  // namespace

QString formatStripValue(double value) {
  CompactOptions options;
  options.symbol = QString();
  options.largest = 1e6;
  return formatCompactMoney(value, options);
}

void OverlayPainter::paint(QPainter &p, const QSizeF &size) const {
  const double plotW = size.width() - heatmap_layout::kAxisWidth;
  const double plotH = plotHeight;
  // Returns before save(), so save and restore stay paired.
  if (plotW <= 0 || plotH <= 0) return;
  p.save();
  p.translate(heatmap_layout::kAxisWidth, 0);
  p.setClipRect(QRectF(0, 0, plotW, plotH));
  p.setRenderHint(QPainter::Antialiasing, true);

  if (showLargeOrders && largeOrders) {
    for (const LargeOrderData &order : *largeOrders) {
      const double x = heatmapTimeToX(order.timestampMs, viewport, plotW);
      const double y = heatmapPriceToY(order.price, viewport, plotH);
      if (x < 0 || x > plotW || y < 0 || y > plotH) continue;
      const style::Argb base = order.isBid ? hp::kStripBid : hp::kStripAsk;
      const QRectF square(x - 4, y - 4, 8, 8);
      p.setPen(QPen(withOpacity(base, 0.6), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(square);
      p.setPen(Qt::NoPen);
      // The fill pass has no pen; its faint colour blends over the inner half of the 2-pixel
      // outline.
      p.setBrush(withOpacity(base, 0.2));
      p.drawRect(square);
    }
  }

  if (showImbalance && imbalance && !imbalance->empty()) {
    const double top = plotH - 40;
    const double yc = top + 20;
    p.fillRect(QRectF(0, top, plotW, 40), withOpacity(hp::kStripBand, 0.5));
    p.setPen(QPen(withOpacity(hp::kStripText, 0.5), 1));
    p.drawLine(QPointF(0, yc), QPointF(plotW, yc));
    QPainterPath bidArea, askArea;
    bool hasBid = false, hasAsk = false;
    std::vector<QPointF> outline;
    for (const ImbalanceData &point : *imbalance) {
      const double x = heatmapTimeToX(point.timestampMs, viewport, plotW);
      if (x < 0 || x > plotW) continue;
      // Clamping keeps the curve inside its 40-pixel band: with plotH 400 the centre is at 380, a
      // ratio of 0.5 lands at 370, and 1.5 counts as 1 and lands at 360.
      const double r = std::clamp(point.ratio, -1.0, 1.0);
      const QPointF at(x, yc - r * 20);
      QPainterPath &area = r >= 0 ? bidArea : askArea;
      bool &has = r >= 0 ? hasBid : hasAsk;
      if (!has) {
        area.moveTo(x, yc);
        has = true;
      }
      area.lineTo(at);
      outline.push_back(at);
    }
    p.setPen(Qt::NoPen);
    if (hasBid) {
      bidArea.lineTo(plotW, yc);
      bidArea.closeSubpath();
      p.fillPath(bidArea, withOpacity(hp::kStripBid, 0.3));
    }
    if (hasAsk) {
      askArea.lineTo(plotW, yc);
      askArea.closeSubpath();
      p.fillPath(askArea, withOpacity(hp::kStripAsk, 0.3));
    }
    if (!outline.empty()) {
      QPainterPath line(outline.front());
      for (std::size_t i = 1; i < outline.size(); ++i) line.lineTo(outline[i]);
      p.strokePath(line, QPen(withOpacity(hp::kStripOutline, 0.7), 1));
    }
    p.setPen(QColor::fromRgba(hp::kStripText.value));
    p.setFont(stripFont(9));
    p.drawText(QPointF(4, top + 2 + 9), QStringLiteral("IMBALANCE"));
  }

  if (showCvd && cvd && !cvd->empty()) {
    // The range is taken over the whole series, points out of view included, so panning does not
    // rescale the curve.
    double lo = cvd->front().cumulative, hi = lo;
    for (const CVDData &point : *cvd) {
      lo = std::min(lo, point.cumulative);
      hi = std::max(hi, point.cumulative);
    }
    // A flat series draws nothing, not even its label; the test also keeps the division by hi - lo
    // below from dividing by zero.
    if (hi - lo > 0) {
      p.fillRect(QRectF(0, 10, plotW, 60), withOpacity(hp::kStripBand, 0.4));
      std::vector<QPointF> points;
      for (const CVDData &point : *cvd) {
        const double x = heatmapTimeToX(point.timestampMs, viewport, plotW);
        if (x < 0 || x > plotW) continue;
        // lo maps to y 70 and hi to y 10: in a range of -100 to 300 the value 100 gives 70 - 200 /
        // 400 * 60 = 40.
        points.emplace_back(x, 70 - (point.cumulative - lo) / (hi - lo) * 60);
      }
      if (!points.empty()) {
        QPainterPath line(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) line.lineTo(points[i]);
        // Compares the ends of the full series, not of the visible part; equal ends take the ask
        // colour.
        const bool rising = cvd->front().cumulative < cvd->back().cumulative;
        p.strokePath(line, QPen(withOpacity(rising ? hp::kStripBid : hp::kStripAsk, 0.8), 1.5));
      }
      p.setPen(QColor::fromRgba(hp::kStripText.value));
      p.setFont(stripFont(9));
      p.drawText(QPointF(4, 12 + 9), QStringLiteral("CVD"));
      const double last = cvd->back().cumulative;
      p.setPen(QColor::fromRgba((last >= 0 ? hp::kStripValueUp : hp::kStripValueDown).value));
      p.setFont(stripFont(10, style::weight::bold));
      p.drawText(QPointF(30, 12 + 10), formatStripValue(last));
    }
  }
  p.restore();
}

}  // namespace tarvolo
