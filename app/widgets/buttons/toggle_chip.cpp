/*
 * Draws a chip that blends between an off and an on look. on_ holds the target state and onness_
 * the position shown; setOn changes the target and then either jumps there or starts the
 * animation, whose ticks update onness_ and request repaints.
 */
#include "widgets/buttons/toggle_chip.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolo {

namespace {

constexpr double kDot = 8;
constexpr double kDotGap = 8;

style::TextStyle chipText(const style::ToggleChip &st) { return style::TextStyle{.size = st.labelSize, .weight = st.labelWeight}; }

}  // namespace

ToggleChip::ToggleChip(const style::ToggleChip &st, const QString &label, bool on, QWidget *parent)
    : QAbstractButton(parent), st_(st), on_(on), onness_(on ? 1 : 0) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  animation_ = new QVariantAnimation(this);
  animation_->setDuration(st_.animationMs);
  animation_->setEasingCurve(st_.easing);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
    onness_ = v.toDouble();
    update();
  });
}

ToggleChip::~ToggleChip() = default;

bool ToggleChip::isAnimating() const { return animation_->state() == QAbstractAnimation::Running; }

void ToggleChip::setOn(bool on) {
  // Repeating the current state leaves a running animation alone instead of restarting it.
  if (on == on_) return;
  on_ = on;
  animation_->stop();
  // With no duration, or while the chip is not visible, the end look is set at once.
  if (st_.animationMs <= 0 || !isVisible()) {
    onness_ = on ? 1 : 0;
    update();
    return;
  }
  // Starts from the position shown, so a change midway does not jump: switched off at 0.6, it runs
  // from 0.6 to 0.
  animation_->setStartValue(onness_);
  animation_->setEndValue(on ? 1.0 : 0.0);
  animation_->start();
}

QSize ToggleChip::sizeHint() const {
  const QFontMetricsF m(toQFont(chipText(st_), themeOf(this)));
  // Room is kept if either look has a dot, so the width does not change with the state. With side
  // paddings of 14, a 40-wide label needs 68, or 84 with the dot.
  const bool dot = st_.on.dot || st_.off.dot;
  const double w = m.horizontalAdvance(text()) + st_.padding.left + st_.padding.right + (dot ? kDot + kDotGap : 0);
  const double h = std::max(double(st_.minHeight), m.height() + st_.padding.top + st_.padding.bottom);
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void ToggleChip::paintEvent(QPaintEvent *) {
  const style::ToggleChipLook &a = st_.off;
  const style::ToggleChipLook &b = st_.on;
  const double t = onness_;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = r.height() / 2;
  p.setPen(QPen(style::lerp(a.border, b.border, t).toQColor(), hasFocus() ? 2 : 1));
  p.setBrush(style::lerp(a.background, b.background, t).toQColor());
  p.drawRoundedRect(r, radius, radius);
  double x = st_.padding.left;
  if (a.dot || b.dot) {
    // A look without a dot borrows the other's colour, so the dot then keeps one colour in both
    // states. The empty Argb is never used here, as at least one dot is set.
    const style::Argb from = a.dot.value_or(b.dot.value_or(style::Argb{}));
    const style::Argb to = b.dot.value_or(from);
    p.setPen(Qt::NoPen);
    p.setBrush(style::lerp(from, to, t).toQColor());
    p.drawEllipse(QRectF(x, (height() - kDot) / 2, kDot, kDot));
    x += kDot + kDotGap;
  }
  p.setFont(toQFont(chipText(st_), themeOf(this)));
  p.setPen(style::lerp(a.label, b.label, t).toQColor());
  p.drawText(QRectF(x, 0, width() - x - st_.padding.right, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             text());
}

}  // namespace tarvolo
