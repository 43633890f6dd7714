#include "widgets/navigation/item_row_widget.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvolo {

ItemRowWidget::ItemRowWidget(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, true);
}

ItemRowWidget::~ItemRowWidget() = default;

QRectF ItemRowWidget::itemRect(int index) const {
  if (index < 0 || index >= count()) return {};
  return rects_[std::size_t(index)].translated(-scroll_, 0);
}

int ItemRowWidget::itemAt(const QPointF &pos) const {
  for (int i = 0; i < count(); ++i) {
    if (itemRect(i).contains(pos)) return i;
  }
  return -1;
}

double ItemRowWidget::selectedness(int index) const {
  double s = 0;
  if (index == selected_) s += progress_;
  if (index == previous_ && previous_ != selected_) s += 1.0 - progress_;
  return std::clamp(s, 0.0, 1.0);
}

bool ItemRowWidget::isAnimating() const {
  return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void ItemRowWidget::finishAnimation() {
  if (animation_) animation_->stop();
  progress_ = 1;
  previous_ = selected_;
  update();
}

void ItemRowWidget::scrollTo(double offset) {
  const double viewport = width();
  const double maxScroll = std::max(0.0, contentWidth_ - viewport);
  const double next = std::clamp(offset, 0.0, maxScroll);
  if (next != scroll_) {
    scroll_ = next;
    update();
  }
}

void ItemRowWidget::ensureItemVisible(int index) {
  if (index < 0 || index >= count() || width() <= 0) return;
  const QRectF item = rects_[std::size_t(index)];
  const double viewport = width();
  if (item.left() < scroll_ || item.width() >= viewport) {
    scrollTo(item.left());
  } else if (item.right() > scroll_ + viewport) {
    scrollTo(item.right() - viewport);
  }
}

void ItemRowWidget::setKeyboardSelectable(bool selectable) {
  keyboard_ = selectable;
  setFocusPolicy(selectable ? Qt::StrongFocus : Qt::NoFocus);
}

QSize ItemRowWidget::sizeHint() const {
  return QSize(int(std::ceil(contentWidth_)), int(std::ceil(rowHeight())));
}

QSize ItemRowWidget::minimumSizeHint() const { return QSize(0, int(std::ceil(rowHeight()))); }

void ItemRowWidget::setSelection(int index, int durationMs, style::Easing easing) {
  const int next = (index >= 0 && index < itemCount()) ? index : -1;
  if (next == selected_ && !isAnimating()) {
    update();
    return;
  }
  previous_ = selected_;
  selected_ = next;
  relayout();
  ensureItemVisible(selected_);
  if (durationMs <= 0 || !isVisible()) {
    finishAnimation();
    return;
  }
  if (!animation_) {
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
      progress_ = v.toDouble();
      update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] { finishAnimation(); });
  }
  animation_->stop();
  animation_->setDuration(durationMs);
  animation_->setEasingCurve(easing == style::Easing::easeOut ? QEasingCurve::OutCubic : QEasingCurve::Linear);
  progress_ = 0;
  animation_->start();
}

void ItemRowWidget::relayout() {
  const int n = itemCount();
  const style::Insets pad = rowPadding();
  rects_.clear();
  rects_.reserve(std::size_t(std::max(0, n)));
  double x = pad.left;
  const double top = pad.top;
  const double h = std::max(0.0, rowHeight() - pad.vertical());
  for (int i = 0; i < n; ++i) {
    const double w = itemWidth(i, i == selected_);
    rects_.emplace_back(x, top, w, h);
    x += w;
    if (i + 1 < n || gapAfterLast()) x += gapBetween();
  }
  contentWidth_ = x + pad.right;
  updateGeometry();
  scrollTo(scroll_);
  update();
}

void ItemRowWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QRectF visible = QRectF(rect());
  for (int i = 0; i < count(); ++i) {
    const QRectF r = itemRect(i);
    if (!r.intersects(visible)) continue;
    paintItem(p, i, r, selectedness(i));
  }
}

void ItemRowWidget::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  scrollTo(scroll_);
  ensureItemVisible(selected_);
}

void ItemRowWidget::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = itemAt(event->position());
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void ItemRowWidget::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    const int hit = itemAt(event->position());
    const int was = pressed_;
    pressed_ = -1;
    // An already selected item still reports its tap.
    if (hit >= 0 && hit == was) tapped(hit);
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void ItemRowWidget::mouseMoveEvent(QMouseEvent *event) {
  setCursor(itemAt(event->position()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(event);
}

void ItemRowWidget::wheelEvent(QWheelEvent *event) {
  if (contentWidth_ <= width()) {
    event->ignore();
    return;
  }
  const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
  const int d = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
  scrollTo(scroll_ - d);
  event->accept();
}

void ItemRowWidget::keyPressEvent(QKeyEvent *event) {
  const int n = count();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (!keyboard_ || n == 0 || mods != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  int target = -1;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: target = selected_ < 0 ? 0 : std::max(0, selected_ - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: target = selected_ < 0 ? 0 : std::min(n - 1, selected_ + 1); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = n - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: target = selected_ < 0 ? 0 : selected_; break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
  ensureItemVisible(target);
  // An arrow at either end taps nothing.
  const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up || event->key() == Qt::Key_Right ||
                     event->key() == Qt::Key_Down;
  if (arrow && target == selected_) return;
  tapped(target);
}

void ItemRowWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::StyleChange) {
    relayout();
  }
}

}  // namespace tarvolo
