/*
 * Paints a square back button: an overlay disc while pressed or hovered, then the icon resource
 * or, without one, a stroked arrow. Both forms fill the same icon rectangle, inset by the tap
 * padding, so the button's size does not depend on which is used.
 */
#include "widgets/navigation/back_icon_button.h"

#include "themes/theme_context.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tarvolo {

namespace {
// Tap target around the icon, as the toolkit's icon buttons have it.
constexpr double kTapPadding = style::metrics::space8;
constexpr double kStrokeFraction = 0.09;  // of the icon size
}  // namespace

BackIconButton::BackIconButton(const style::AppBar &st, QWidget *parent) : QAbstractButton(parent), st_(st) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(QStringLiteral("Back"));
  setFixedSize(sizeHint());
}

QSize BackIconButton::sizeHint() const {
  // The padding counts on both sides: an icon of 24 with a padding of 8 gives a side of 40.
  const int side = int(std::lround(st_.iconSize + 2 * kTapPadding));
  return {side, side};
}

void BackIconButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const AppTheme &t = themeOf(this);
  const QRectF icon(QPointF(kTapPadding, kTapPadding), QSizeF(st_.iconSize, st_.iconSize));
  if (isDown() || underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.tabBar.overlay.toQColor());
    p.drawEllipse(QRectF(rect()));
  }
  // Looked up once, at the first paint, and shared by the buttons from then on; a null result is
  // kept too.
  static const QPixmap asset = QFile::exists(QString::fromLatin1(kIconResource))
                                   ? QPixmap(QString::fromLatin1(kIconResource))
                                   : QPixmap();
  if (!asset.isNull()) {
    // The image keeps its own colours; iconColor applies only to the drawn arrow.
    p.drawPixmap(icon, asset, QRectF(asset.rect()));
    return;
  }
  // The arrow scales with the icon: at 24 the head's tip lies 7.68 left of the centre and its arms
  // reach 6.48 above and below.
  const double s = st_.iconSize;
  QPen pen(resolveColor(st_.iconColor, t).toQColor(), s * kStrokeFraction, Qt::SolidLine, Qt::RoundCap,
           Qt::RoundJoin);
  p.setPen(pen);
  QPainterPath path;
  const QPointF c = icon.center();
  path.moveTo(c.x() + s * 0.32, c.y());
  path.lineTo(c.x() - s * 0.30, c.y());
  path.moveTo(c.x() - s * 0.05, c.y() - s * 0.27);
  path.lineTo(c.x() - s * 0.32, c.y());
  path.lineTo(c.x() - s * 0.05, c.y() + s * 0.27);
  p.drawPath(path);
}

}  // namespace tarvolo
