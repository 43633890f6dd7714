#include "widgets/backgrounds/screen_background.h"

#include "themes/theme_context.h"
#include "environment/environment.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

namespace tarvolo {

namespace {
const QPixmap &backgroundPixmap(const QString &asset) {
  static QHash<QString, QPixmap> cache;
  auto it = cache.find(asset);
  if (it == cache.end()) it = cache.insert(asset, QPixmap(QStringLiteral(":/") + asset));
  return *it;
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
  const QSizeF size(image.width() * scale, image.height() * scale);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawPixmap(QRectF(QPointF(rect.right() - size.width(), rect.top()), size), image, QRectF(image.rect()));
}

void ScreenBackground::paintEvent(QPaintEvent *) {
  QPainter p(this);
  paint(p, QRectF(rect()), this);
}

}  // namespace tarvolo
