#include "widgets/layout/layout_hold.h"

#include <QLayout>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace tarvolo {

namespace {

constexpr char kHeld[] = "tarvoloLayoutHeld";

}  // namespace

bool layoutHeld(const QWidget *container) { return container && container->property(kHeld).toBool(); }

void holdLayoutForThisTurn(QWidget *container) {
  if (!container || !container->isVisible() || layoutHeld(container)) return;
  QLayout *layout = container->layout();
  if (!layout || !layout->isEnabled()) return;
  container->setProperty(kHeld, true);
  layout->setEnabled(false);
  // The container is the context: a container deleted in the meantime takes
  // the release with it.
  QMetaObject::invokeMethod(
      container,
      [container] {
        container->setProperty(kHeld, QVariant());
        if (QLayout *held = container->layout()) {
          held->setEnabled(true);
          held->invalidate();
          held->activate();
        }
      },
      Qt::QueuedConnection);
}

}  // namespace tarvolo
