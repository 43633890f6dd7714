#include "widgets/backgrounds/screen_background.h"

#include "themes/theme_context.h"
#include "environment/environment.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvolo {

namespace {
const QPixmap &backgroundPixmap(const QString &asset) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(asset);
  if (it == cache.end()) it = cache.insert(asset, QPixmap(QStringLiteral(":/") + asset));
  return *it;
}

// The picture scaled to the size it is drawn at, in device pixels. A smooth
// scale of the whole picture on every paint cost more than the rest of a
// page's paint; the few last sizes are kept (one per page size in use).
struct ScaledBackground {
  qint64 source = 0;
  QSize size;
  double ratio = 1;
  QPixmap pixmap;
};

const QPixmap &scaledBackground(const QPixmap &image, const QSize &size, double ratio) {
  static std::vector<ScaledBackground> kept;
  constexpr std::size_t kKept = 3;
  for (const ScaledBackground &k : kept) {
    if (k.source == image.cacheKey() && k.size == size && k.ratio == ratio) return k.pixmap;
  }
  if (kept.size() == kKept) kept.erase(kept.begin());
  QPixmap scaled = image.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(ratio);
  kept.push_back({image.cacheKey(), size, ratio, std::move(scaled)});
  return kept.back().pixmap;
}
}  // namespace

ScreenBackground::ScreenBackground(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground, false); }

void ScreenBackground::paint(QPainter &p, const QRectF &rect, const QWidget *context) {
  p.fillRect(rect, themeOf(context).pageBackground.toQColor());
  const QPixmap &image = backgroundPixmap(Environment::backgroundImagePath(context));
  if (image.isNull() || image.width() == 0) return;
  // Fitted to the width; on a page taller than the picture it grows to cover
  // the height too, so the picture never ends in an edge across the page.
  const double scale = std::max(rect.width() / image.width(), rect.height() / image.height());
  const QSize size(int(std::ceil(image.width() * scale)), int(std::ceil(image.height() * scale)));
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  p.drawPixmap(QPointF(std::round(rect.right() - size.width()), rect.top()), scaledBackground(image, size, ratio));
}

void ScreenBackground::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paint(p, QRectF(rect()), this);
}

}  // namespace tarvolo
