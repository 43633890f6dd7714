/*
 * Turns elapsed time into one band offset shared by all listeners. Calls of subscribe() and
 * unsubscribe() must be paired: the first listener starts the timer and the last one stops it.
 * Each timeout emits ticked() with an offset computed from the time, not from a count of ticks, so
 * late frames do not slow the band.
 */
#include "widgets/loaders/skeleton_clock.h"

#include "widgets/loaders/loader_styles.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QPointer>

namespace tarvolo {

double skeletonShimmerOffset(qint64 elapsedMs, int cycleMs) {
  if (cycleMs <= 0) return -2.0;
  // The second modulo lifts negative times into the cycle: with 1500, -100 gives 1400. A time of
  // 750 gives t = 0.5 and an offset of about 0.
  const qint64 phase = ((elapsedMs % cycleMs) + cycleMs) % cycleMs;
  const double t = double(phase) / double(cycleMs);
  // The standard ease-in-out curve: cubic Bezier (0.42, 0) (0.58, 1).
  static const QEasingCurve curve = [] {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
  }();
  return -2.0 + 4.0 * curve.valueForProgress(t);
}

SkeletonClock::SkeletonClock() : cycleMs_(style::kSkeleton.cycleMs) {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(style::kSkeleton.frameMs);
  connect(&timer_, &QTimer::timeout, this, [this] { tickNow(); });
  elapsed_.start();
}

SkeletonClock &SkeletonClock::instance() {
  // Lives with the application object (its timer needs the event loop).
  static QPointer<SkeletonClock> clock;
  // The QPointer goes null with the application object, so a later one gets a new clock.
  if (!clock) {
    clock = new SkeletonClock();
    if (QCoreApplication::instance()) clock->setParent(QCoreApplication::instance());
  }
  return *clock;
}

void SkeletonClock::subscribe() {
  if (subscribers_++ == 0) timer_.start();
}

void SkeletonClock::unsubscribe() {
  if (subscribers_ > 0 && --subscribers_ == 0) timer_.stop();
}

qint64 SkeletonClock::now() const { return timeSource_ ? timeSource_() : elapsed_.elapsed(); }

double SkeletonClock::offset() const { return skeletonShimmerOffset(now(), cycleMs_); }

void SkeletonClock::setTimeSource(TimeSource source) { timeSource_ = std::move(source); }

void SkeletonClock::tickNow() { Q_EMIT ticked(offset()); }

}  // namespace tarvolo
