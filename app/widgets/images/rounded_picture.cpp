/*
 * Crops a picture to its visible pixels, stretches that part to the wanted size and paints it as
 * the brush of a rounded rectangle.
 */
#include "widgets/images/rounded_picture.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tarvolo {

QRect opaqueBounds(const QImage &image) {
  // One known format, so that each scan line can be read as an array of `QRgb`.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  // Starts inside out, so the first visible pixel sets all four edges; `right` stays -1 when there
  // is none.
  int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
  for (int y = 0; y < argb.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QPixmap roundedPicture(const QPixmap &source, QSize pixels, double radius) {
  QPixmap out(pixels);
  out.fill(Qt::transparent);
  if (source.isNull() || pixels.isEmpty()) return out;
  const QRect content = source.hasAlphaChannel() ? opaqueBounds(source.toImage()) : source.rect();
  if (content.isEmpty()) return out;
  // Ignores the proportions, so the result covers `pixels` exactly and the texture brush below,
  // which starts at the origin, does not repeat.
  const QPixmap scaled = source.copy(content).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QBrush(scaled));
  const double r = std::clamp(radius, 0.0, std::min(pixels.width(), pixels.height()) / 2.0);
  p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), r, r);
  return out;
}

}  // namespace tarvolo
