/*
 * Lays out, scrolls, paints and animates a single row of items, while subclasses supply the item
 * count, widths and painting and receive the taps. relayout turns those widths into rects_ in
 * content coordinates, and itemRect shifts them by scroll_ for painting and hit testing.
 * setSelection moves the selection and drives progress_, which selectedness turns into a fade
 * between the old and the new item. Mouse and keyboard input ends in tapped and leaves selected_
 * alone. A subclass must call relayout after its items change, since count() reflects the last
 * layout and not itemCount().
 */
#include "widgets/navigation/item_row_widget.h"

#include "themes/theme_context.h"
#include "widgets/focus/focus_style.h"

#include <QEasingCurve>
#include <QFocusEvent>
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

// Gaps and padding belong to no item and give -1. QRectF::contains includes the edges, so where
// two items touch, the shared edge goes to the lower index.
int ItemRowWidget::itemAt(const QPointF &pos) const {
  for (int i = 0; i < count(); ++i) {
    if (itemRect(i).contains(pos)) return i;
  }
  return -1;
}

// The two ends of a fade add up to 1: at progress_ 0.3 the new item has 0.3 and the previous one
// 0.7. Once the fade is over previous_ equals selected_, and the second term drops out.
double ItemRowWidget::selectedness(int index) const {
  double s = 0;
  if (index == selected_) s += progress_;
  if (index == previous_ && previous_ != selected_) s += 1.0 - progress_;
  return std::clamp(s, 0.0, 1.0);
}

bool ItemRowWidget::isAnimating() const {
  return animation_ && animation_->state() == QAbstractAnimation::Running;
}

// Jumps to the end state. It also runs from the animation's own finished signal, where the stop
// does nothing more.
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

// Compares content coordinates with the scroll offset. In a row 200 wide at offset 0, an item from
// 180 to 260 scrolls to 60, which puts its right edge on the row's right edge.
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

QSize ItemRowWidget::sizeHint() const {
  return QSize(int(std::ceil(contentWidth_)), int(std::ceil(rowHeight())));
}

// The zero minimum width lets a layout make the row narrower than its content, which is when
// scrolling comes into play.
QSize ItemRowWidget::minimumSizeHint() const { return QSize(0, int(std::ceil(rowHeight()))); }

void ItemRowWidget::setSelection(int index, int durationMs, style::Easing easing) {
  // Checked against itemCount() and not count(), because the rectangles may still be those of the
  // items before a change.
  const int next = (index >= 0 && index < itemCount()) ? index : -1;
  // This early return skips relayout, so a caller that has replaced the items under an unchanged
  // index has to call it itself.
  if (next == selected_ && !isAnimating()) {
    update();
    return;
  }
  // Only two items take part in a fade: one still fading out from an earlier change drops to 0 at
  // once.
  previous_ = selected_;
  selected_ = next;
  // An item's width may depend on being selected, so the rectangles must be rebuilt before
  // ensureItemVisible reads them.
  relayout();
  ensureItemVisible(selected_);
  if (durationMs <= 0 || !isVisible()) {
    finishAnimation();
    return;
  }
  // Created on the first animated change and owned by the row as its QObject parent; until then it
  // is null, which isAnimating and finishAnimation allow for.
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

// Two items 50 wide with a gap of 8 and side padding of 16 start at 16 and 74 and give a content
// width of 140, or 148 when the gap follows the last item too.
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
  // Clamps the old offset again, as the content may have become shorter.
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
  if (keyboard_ && keyboardFocus_ && hasFocus() && focused_ >= 0 && focused_ < count()) {
    // The ring marks the item the keyboard is on (the row itself carries
    // none), while the focus came from the keyboard.
    const style::FocusRing &st = style::kFocusRing;
    QPen pen(resolveColor(st.color, themeOf(this)).toQColor());
    pen.setWidthF(st.width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so half its width is taken off each side to keep the ring
    // inside the item: a width of 2 insets by 1.
    const double inset = st.width / 2;
    const QRectF r = itemRect(focused_).adjusted(inset, inset, -inset, -inset);
    const double radius = std::min(st.radius, r.height() / 2);
    p.drawRoundedRect(r, radius, radius);
  }
}

void ItemRowWidget::setKeyboardSelectable(bool on) {
  keyboard_ = on;
  // With TabFocus a click does not move the focus to the row.
  setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
  setProperty("noFocusRing", on);
  update();
}

void ItemRowWidget::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  if (!keyboard_) return;
  const Qt::FocusReason reason = event->reason();
  keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  // An earlier keyboard position is kept while it is still in range; otherwise the focus starts on
  // the selected item, or on the first one when none is selected.
  if (focused_ < 0 || focused_ >= count()) focused_ = selected_ >= 0 ? selected_ : (count() > 0 ? 0 : -1);
  scrollIntoView(focused_);
  update();
}

void ItemRowWidget::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  update();
}

void ItemRowWidget::keyPressEvent(QKeyEvent *event) {
  // The keypad flag is masked out so that Enter and the arrows on the keypad count as plain keys.
  // Other modifiers leave the key to the base class.
  if (!keyboard_ || count() == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int at = focused_ >= 0 && focused_ < count() ? focused_ : std::max(selected_, 0);
  keyboardFocus_ = true;
  switch (event->key()) {
    case Qt::Key_Left: moveFocusTo(std::max(at - 1, 0), false); break;
    case Qt::Key_Right: moveFocusTo(std::min(at + 1, count() - 1), false); break;
    case Qt::Key_Home: moveFocusTo(0, false); break;
    case Qt::Key_End: moveFocusTo(count() - 1, false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: moveFocusTo(at, true); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// The position, scroll and repaint are settled before tapped, which may run the owner's code and
// change the selection.
void ItemRowWidget::moveFocusTo(int index, bool always) {
  if (index < 0 || index >= count()) return;
  const bool moved = index != focused_;
  focused_ = index;
  scrollIntoView(index);
  update();
  // An arrow taps the neighbour at once, as a tab bar switches tabs; at the
  // end of the row it taps nothing again. Return, Enter and Space always tap.
  if (always || moved) tapped(index);
}

void ItemRowWidget::scrollIntoView(int index) {
  if (index < 0 || index >= count()) return;
  const QRectF r = rects_[std::size_t(index)];
  if (r.left() < scroll_) {
    scrollTo(r.left());
  } else if (r.right() > scroll_ + width()) {
    scrollTo(r.right() - width());
  }
}

// relayout does not use the row's width, so a resize only adjusts the offset. It also brings the
// selected item back into view if the user had scrolled away from it.
void ItemRowWidget::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  scrollTo(scroll_);
  ensureItemVisible(selected_);
}

void ItemRowWidget::mousePressEvent(QMouseEvent *event) {
  if (keyboardFocus_) {
    keyboardFocus_ = false;
    update();
  }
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
    // Cleared before the tap is reported, so no press is left over while the owner's code runs.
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
  // Content that fits leaves the wheel to the parent, so a scrolling page around the row keeps
  // moving.
  if (contentWidth_ <= width()) {
    event->ignore();
    return;
  }
  // Pixel deltas are used when the device gives them; otherwise a usual wheel notch of 120 scrolls
  // by 30. The larger axis wins, so a vertical wheel moves the row sideways too.
  const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
  const int d = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
  scrollTo(scroll_ - d);
  event->accept();
}

void ItemRowWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::StyleChange) {
    relayout();
  }
}

}  // namespace tarvolo
