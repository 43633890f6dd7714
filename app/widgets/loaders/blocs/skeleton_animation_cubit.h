#pragma once

#include "state/safe_cubit.h"
#include "widgets/loaders/blocs/skeleton_animation_state.h"

#include <QMetaObject>
#include <QPointer>

namespace tarvolo {

class SkeletonClock;

// Drives one shimmer: follows the shared skeleton clock and emits the band's
// offset on every tick. Closing it stops following the clock.
class SkeletonAnimationCubit : public SafeCubit<SkeletonAnimationState> {
  Q_OBJECT
 public:
  explicit SkeletonAnimationCubit(QObject *parent = nullptr);
  ~SkeletonAnimationCubit() override;

  // Starts following `clock` (again); does nothing when closed or running.
  void startAnimation(SkeletonClock &clock);
  // Stops following the clock; the state stays.
  void stopAnimation();
  bool isAnimating() const { return bool(connection_); }

  // The offset of the current state, 0 before the first tick.
  double offset() const;

  QCoro::Task<> close() override;

 private:
  QPointer<SkeletonClock> clock_;
  QMetaObject::Connection connection_;
};

}  // namespace tarvolo
