/*
 * Runs a pill-shaped button whose fill and default text style come from a subclass. Clicks end in
 * the stored tap action, and whether one is set decides the cursor, focus policy, hover tint and
 * ripple. A press records its position and restarts the ripple animation, whose ticks request
 * repaints; paintEvent then layers the subclass's pill, the tint, the ripple and the label.
 */
#include "widgets/buttons/pill_button.h"

#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/buttons/focus_look.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolo {

PillButton::PillButton(const style::PillButton &st, QString label, OnTap onTap, QWidget *parent)
    : QAbstractButton(parent), st_(st), margin_(st.margin), padding_(st.padding) {
  setText(std::move(label));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  ripple_ = new QVariantAnimation(this);
  ripple_->setStartValue(0.0);
  ripple_->setEndValue(1.0);
  ripple_->setDuration(st_.rippleMs);
  connect(ripple_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  // Connected once and reads onTap_ at click time, so setOnTap can swap or clear the action
  // without reconnecting.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  // Goes through the setter so that the cursor, focus policy and ring radius are set along with
  // the action.
  setOnTap(std::move(onTap));
}

void PillButton::setLabel(const QString &label) {
  setText(label);
  updateGeometry();
  update();
}

void PillButton::setOnTap(OnTap onTap) {
  onTap_ = std::move(onTap);
  updateInteractivity();
}

void PillButton::updateInteractivity() {
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
  setProperty("focusRingRadius", st_.radius);  // the focus ring follows the pill
}

void PillButton::setMargin(const style::Insets &margin) {
  margin_ = margin;
  updateGeometry();
  update();
}

void PillButton::setPadding(const style::Insets &padding) {
  padding_ = padding;
  updateGeometry();
  update();
}

void PillButton::setTextStyle(std::optional<style::TextStyle> textStyle) {
  textStyle_ = std::move(textStyle);
  updateGeometry();
  update();
}

QRectF PillButton::pillRect() const {
  return QRectF(rect()).adjusted(margin_.left, margin_.top, -margin_.right, -margin_.bottom);
}

// A caller's style is used whole, except that a missing colour is taken from the subclass's
// default; no other field is merged.
style::TextStyle PillButton::resolvedTextStyle() const {
  const style::TextStyle fallback = defaultTextStyle();
  if (!textStyle_) return fallback;
  style::TextStyle s = *textStyle_;
  if (!s.color) s.color = fallback.color;
  return s;
}

QSize PillButton::sizeHint() const {
  const AppTheme &t = themeOf(this);
  const style::TextStyle ts = resolvedTextStyle();
  const QFont font = toQFont(ts, t);
  const QFontMetricsF fm(font);
  // The sizes are rounded up below, since rounding down could leave the label a fraction too
  // narrow and make paintEvent elide it.
  const double w = margin_.horizontal() + padding_.horizontal() + fm.horizontalAdvance(text());
  const double h = margin_.vertical() + padding_.vertical() + lineHeight(ts, font);
  return {int(std::ceil(w)), int(std::ceil(h))};
}

// The width leaves out the label, so a layout may squeeze the button down to margin and padding;
// paintEvent then elides the text.
QSize PillButton::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return {int(std::ceil(margin_.horizontal() + padding_.horizontal())), hint.height()};
}

bool PillButton::hitButton(const QPoint &pos) const { return rect().contains(pos); }

void PillButton::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &t = themeOf(this);
  const QRectF pill = pillRect();
  paintPill(p, pill);

  QPainterPath clip;
  const double radius = effectiveRadius(pill, st_.radius);
  clip.addRoundedRect(pill, radius, radius);
  if (onTap_ && (underMouse() || showsFocus(this))) {
    p.fillPath(clip, resolveColor(st_.hover, t).toQColor());
  }
  if (onTap_ && ripple_->state() == QAbstractAnimation::Running) {
    const double progress = ripple_->currentValue().toDouble();
    // The distance from the press to the farthest corner, so the full circle covers the pill. In a
    // 200 by 40 pill at the origin, a press at (50, 20) gives hypot(150, 20), about 151.3.
    const double reach = std::hypot(std::max(rippleCentre_.x() - pill.left(), pill.right() - rippleCentre_.x()),
                                    std::max(rippleCentre_.y() - pill.top(), pill.bottom() - rippleCentre_.y()));
    QColor ink = resolveColor(st_.ripple, t).toQColor();
    // Full ink while the button is held, fading once released: at progress 0.25 it keeps three
    // quarters of its alpha.
    ink.setAlphaF(ink.alphaF() * (isDown() ? 1.0 : 1.0 - progress));
    p.save();
    // Keeps the circle inside the pill until restore() lifts the clip again for the label.
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(rippleCentre_, reach * progress, reach * progress);
    p.restore();
  }

  const style::TextStyle ts = resolvedTextStyle();
  p.setFont(toQFont(ts, t));
  p.setPen(ts.color.value_or(t.scheme.onPrimary).toQColor());
  const QRectF label = pill.adjusted(padding_.left, padding_.top, -padding_.right, -padding_.bottom);
  const QString shown = QFontMetricsF(p.font()).elidedText(text(), Qt::ElideRight, label.width());
  p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void PillButton::mousePressEvent(QMouseEvent *event) {
  // An ignored press passes on to the parent widget, and neither the ripple nor the base class
  // reacts to it.
  if (!onTap_) {
    event->ignore();
    return;
  }
  rippleCentre_ = event->position();
  ripple_->stop();
  ripple_->start();
  QAbstractButton::mousePressEvent(event);
}

void PillButton::enterEvent(QEnterEvent *event) {
  update();
  QAbstractButton::enterEvent(event);
}

void PillButton::leaveEvent(QEvent *event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void PillButton::changeEvent(QEvent *event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::FontChange) {
    updateGeometry();
  }
}

}  // namespace tarvolo
