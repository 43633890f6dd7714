#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tarvolo {

// The one clock every skeleton shimmers by, so that all bands on screen move
// together: a repeating cycle (1500 ms) whose eased position is the band's
// offset, from -2 to 2. It ticks once per frame while anything listens and
// stops when the last listener goes.
class SkeletonClock : public QObject {
  Q_OBJECT
 public:
  using TimeSource = std::function<qint64()>;  // milliseconds, monotonic

  static SkeletonClock &instance();

  void subscribe();
  void unsubscribe();
  int subscriberCount() const { return subscribers_; }
  bool isRunning() const { return timer_.isActive(); }

  // The band offset now.
  double offset() const;
  int cycleMs() const { return cycleMs_; }

  // Tests: a fake time source (empty restores the real one) and one tick now.
  void setTimeSource(TimeSource source);
  void tickNow();

 Q_SIGNALS:
  void ticked(double offset);

 private:
  SkeletonClock();
  qint64 now() const;

  QTimer timer_;
  QElapsedTimer elapsed_;
  TimeSource timeSource_;
  int subscribers_ = 0;
  int cycleMs_;
};

// The band offset `elapsedMs` into the shimmer: each cycle of `cycleMs` runs
// from 0 to 1 (and starts again at 0), through the ease-in-out curve, onto
// -2 .. 2.
double skeletonShimmerOffset(qint64 elapsedMs, int cycleMs);

}  // namespace tarvolo
