/*
 * Builds a row of two icon buttons that call the functions given at construction, and draws their
 * icons itself. The icon colour comes from the theme around the widget and is baked into bitmaps,
 * so a change of palette or parent draws both icons again.
 */
#include "widgets/charts/line/zoom_controls.h"

#include "themes/theme_context.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace tarvolo {

namespace {

// A magnifier with a minus (zoom out) or plus (zoom in) inside.
QIcon magnifierIcon(int size, const QColor &color, double stroke, bool plus) {
  // Twice the pixels with a device ratio of 2 keeps the drawing coordinates in 0..size: a size of
  // 20 gives a 40 by 40 bitmap, sharp on dense screens.
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(color, stroke);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  const double s = size;
  const QRectF lens(s * 0.18, s * 0.18, s * 0.5, s * 0.5);
  p.drawEllipse(lens);
  // The handle starts just outside the lens: the rim meets the diagonal at about 0.43 + 0.25 *
  // 0.71 = 0.61 of the size, and the line begins at 0.62.
  p.drawLine(QPointF(s * 0.62, s * 0.62), QPointF(s * 0.84, s * 0.84));
  const QPointF c = lens.center();
  const double arm = s * 0.13;
  p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
  if (plus) p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
  return QIcon(pm);
}

}  // namespace

ZoomControls::ZoomControls(std::function<void()> onZoomIn, std::function<void()> onZoomOut,
                           const style::ChartZoom &st, QWidget *parent)
    : QWidget(parent), st_(st), zoomIn_(new QToolButton(this)), zoomOut_(new QToolButton(this)) {
  setObjectName(QStringLiteral("chart-zoom-controls"));
  zoomOut_->setObjectName(QStringLiteral("chart-zoom-out"));
  zoomIn_->setObjectName(QStringLiteral("chart-zoom-in"));
  for (QToolButton *b : {zoomOut_, zoomIn_}) {
    b->setFixedSize(st_.buttonSize, st_.buttonSize);
    b->setAutoRaise(true);
    // The icons are drawn at the full button size and shown 4 pixels smaller, which leaves a
    // margin of 2 on each side.
    b->setIconSize(QSize(st_.buttonSize - 4, st_.buttonSize - 4));
    b->setCursor(Qt::PointingHandCursor);
  }
  zoomOut_->setToolTip(tr("Zoom out"));
  zoomIn_->setToolTip(tr("Zoom in"));
  // An empty function is allowed; the click then does nothing.
  connect(zoomIn_, &QToolButton::clicked, this, [f = std::move(onZoomIn)] { if (f) f(); });
  connect(zoomOut_, &QToolButton::clicked, this, [f = std::move(onZoomOut)] { if (f) f(); });
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, int(st_.trailingGap), 0);
  row->setSpacing(0);
  row->addStretch(1);
  row->addWidget(zoomOut_);
  row->addWidget(zoomIn_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  refreshIcons();
}

void ZoomControls::refreshIcons() {
  const QColor c = resolveColor(st_.iconColor, themeOf(this)).toQColor();
  zoomOut_->setIcon(magnifierIcon(st_.buttonSize, c, st_.iconStroke, false));
  zoomIn_->setIcon(magnifierIcon(st_.buttonSize, c, st_.iconStroke, true));
}

void ZoomControls::changeEvent(QEvent *e) {
  // The colour is resolved through this widget, so being moved under another parent can change it
  // just as a new palette can.
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ParentChange) refreshIcons();
  QWidget::changeEvent(e);
}

}  // namespace tarvolo
