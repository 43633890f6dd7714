/*
 * Posts one custom Qt event for a burst of drain requests; the flag drops before `drain` runs, so
 * work queued during a drain posts a new event.
 */
#include "features/heatmap/connectors/queued_stream.h"

namespace tarvolo {

namespace {
const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

void QueuedStreamBase::scheduleDrain() {
  if (scheduled_) return;
  scheduled_ = true;
  QCoreApplication::postEvent(this, new QEvent(kDrainEvent));
}

void QueuedStreamBase::customEvent(QEvent *event) {
  if (event->type() != kDrainEvent) {
    QObject::customEvent(event);
    return;
  }
  scheduled_ = false;
  drain();
}

}  // namespace tarvolo
