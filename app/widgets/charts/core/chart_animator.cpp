/*
 * Runs a linear 0 to 1 progress value and calls onFrame_ after each change, so the callback can
 * read the new progress.
 */
#include "widgets/charts/core/chart_animator.h"

#include <QVariantAnimation>

namespace tarvolo::charts {

ChartAnimator::ChartAnimator(std::function<void()> onFrame, QObject *parent)
    : QObject(parent), animation_(new QVariantAnimation(this)), onFrame_(std::move(onFrame)) {
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setEasingCurve(QEasingCurve::Linear);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
    progress_ = v.toDouble();
    if (onFrame_) onFrame_();
  });
}

ChartAnimator::~ChartAnimator() = default;

// Progress returns to 0 before the animation starts, so a restart midway does not continue from
// the old value.
void ChartAnimator::start(int durationMs) {
  animation_->stop();
  if (durationMs <= 0) {
    progress_ = 1;
    if (onFrame_) onFrame_();
    return;
  }
  progress_ = 0;
  animation_->setDuration(durationMs);
  animation_->start();
}

// Stopping leaves progress where it was, so the end value and the last callback are supplied by
// hand.
void ChartAnimator::finish() {
  if (animation_->state() == QAbstractAnimation::Running) animation_->stop();
  progress_ = 1;
  if (onFrame_) onFrame_();
}

bool ChartAnimator::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

}  // namespace tarvolo::charts
