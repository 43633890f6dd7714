/*
 * Draws a fixed-size spinner whose angle comes from an endless 0 to 360 degree animation, each new
 * value asking for a repaint. The constructor only prepares the animation; showing the widget
 * starts it and hiding it stops it, so a hidden spinner costs no timer ticks.
 */
#include "widgets/loaders/progress_spinner.h"

#include "themes/theme_context.h"
#include "widgets/icons/painted_icons.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolo {

ProgressSpinner::ProgressSpinner(QWidget *parent) : ProgressSpinner(style::kProgressSpinner, parent) {}

ProgressSpinner::ProgressSpinner(const style::ProgressSpinner &st, QWidget *parent) : QWidget(parent), st_(st) {
  const int side = int(std::lround(st_.size));
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  spin_ = new QVariantAnimation(this);
  spin_->setStartValue(0.0);
  spin_->setEndValue(360.0);
  spin_->setDuration(st_.turnMs);
  spin_->setLoopCount(-1);
  connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize ProgressSpinner::sizeHint() const {
  // Rounds as the constructor does, so the hint matches the fixed size.
  const int side = int(std::lround(st_.size));
  return {side, side};
}

void ProgressSpinner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  spin_->start();
}

void ProgressSpinner::hideEvent(QHideEvent *event) {
  spin_->stop();
  QWidget::hideEvent(event);
}

void ProgressSpinner::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // The colour is resolved at each paint, so a changed theme shows from the next frame.
  paintSpinner(p, QRectF(rect()), st_.stroke, spin_->currentValue().toDouble(),
               resolveColor(st_.color, themeOf(this)).toQColor());
}

}  // namespace tarvolo
