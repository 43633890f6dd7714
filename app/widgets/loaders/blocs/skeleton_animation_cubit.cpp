/*
 * Republishes a clock's ticks as states, keeping the last offset once stopped. connection_ guards
 * both start and stop, so repeated calls do not subscribe or unsubscribe twice. Closing and
 * destruction both go through stopAnimation.
 */
#include "widgets/loaders/blocs/skeleton_animation_cubit.h"

#include "widgets/loaders/skeleton_clock.h"

namespace tarvolo {

SkeletonAnimationCubit::SkeletonAnimationCubit(QObject *parent) : SafeCubit(SkeletonAnimationInitial{}, parent) {}

SkeletonAnimationCubit::~SkeletonAnimationCubit() { stopAnimation(); }

void SkeletonAnimationCubit::startAnimation(SkeletonClock &clock) {
  if (isClosed() || connection_) return;
  clock_ = &clock;
  clock.subscribe();
  connection_ = connect(&clock, &SkeletonClock::ticked, this, [this](double offset) {
    emit(SkeletonAnimationRunning{offset});  // ignored once closed
  });
}

void SkeletonAnimationCubit::stopAnimation() {
  if (!connection_) return;
  disconnect(connection_);
  connection_ = {};
  // The QPointer turns null if the clock is destroyed first, leaving nothing to unsubscribe from.
  if (clock_) clock_->unsubscribe();
  clock_.clear();
}

double SkeletonAnimationCubit::offset() const {
  if (const auto *running = std::get_if<SkeletonAnimationRunning>(&state())) return running->offset;
  return 0.0;
}

QCoro::Task<> SkeletonAnimationCubit::close() {
  stopAnimation();
  co_await SafeCubit::close();
}

}  // namespace tarvolo
