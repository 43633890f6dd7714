/*
 * Draws a turning arc by running an endless animation from 0 to 360 degrees and repainting at each
 * new value. Showing the widget starts the animation and hiding it stops it, so a hidden spinner
 * asks for no repaints. The angle is kept nowhere else: painting reads it straight from the
 * animation.
 */
#include "widgets/state/progress/circular_progress_indicator.h"

#include "widgets/loaders/loader_styles.h"
#include "themes/theme_context.h"
#include "widgets/icons/painted_icons.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tarvolo {

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("circular-progress-indicator"));
  const int side = int(std::lround(style::kProgressIndicator.size));
  setFixedSize(side, side);
  spin_ = new QVariantAnimation(this);
  spin_->setStartValue(0.0);
  spin_->setEndValue(360.0);
  spin_->setDuration(style::kProgressIndicator.turnMs);
  spin_->setLoopCount(-1);
  connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

// The animation is a child object that the base class deletes later, so it is still there to be
// stopped here.
CircularProgressIndicator::~CircularProgressIndicator() { spin_->stop(); }

QSize CircularProgressIndicator::sizeHint() const { return size(); }

bool CircularProgressIndicator::isSpinning() const { return spin_->state() == QAbstractAnimation::Running; }

void CircularProgressIndicator::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const double stroke = style::kProgressIndicator.strokeWidth;
  // Half the stroke comes off each side: a stroke of 4 moves every edge in by 2, so a line centred
  // on the edge stays inside.
  const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
  paintSpinner(p, box, stroke, spin_->currentValue().toDouble(), themeOf(this).scheme.primary.toQColor());
}

void CircularProgressIndicator::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  spin_->start();
}

void CircularProgressIndicator::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  spin_->stop();
}

}  // namespace tarvolo
