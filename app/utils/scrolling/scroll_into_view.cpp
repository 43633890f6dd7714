/*
 * Walks up the parents to the closest scroll area, works out one target for its vertical bar and
 * animates the bar there. The coroutine waits on a timer of the animation's length, not on the
 * animation itself, then sets the target. Without such an area, or with the bar already at the
 * target, it finishes at once.
 */
#include "utils/scrolling/scroll_into_view.h"

#include <QCoro/QCoroTimer>
#include <QEasingCurve>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace tarvolo {

QCoro::Task<> scrollIntoView(QWidget *element, double alignment, int durationMs) {
  QScrollArea *area = nullptr;
  for (QWidget *w = element ? element->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if ((area = qobject_cast<QScrollArea *>(w))) break;
  }
  if (!area || !area->widget()) co_return;
  QScrollBar *bar = area->verticalScrollBar();
  const int elementTop = element->mapTo(area->widget(), QPoint(0, 0)).y();
  const int viewport = area->viewport()->height();
  // Element top 500, height 100, viewport 400 and alignment 0.5 give 500 - 0.5 * 300 = 350; the
  // clamp then keeps this within the bar's range.
  const int wanted = int(elementTop - alignment * (viewport - element->height()));
  const int goal = std::clamp(wanted, bar->minimum(), bar->maximum());
  if (goal == bar->value()) co_return;
  auto *animation = new QVariantAnimation(bar);
  animation->setStartValue(bar->value());
  animation->setEndValue(goal);
  animation->setDuration(std::max(1, durationMs));
  animation->setEasingCurve(QEasingCurve::InOutCubic);
  QObject::connect(animation, &QVariantAnimation::valueChanged, bar,
                   [bar](const QVariant &value) { bar->setValue(value.toInt()); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  QPointer<QScrollBar> guardedBar(bar);
  co_await QCoro::sleepFor(std::chrono::milliseconds(animation->duration()));
  // The timer may fire before the last animation step, so the exact goal is set here, unless the
  // bar was destroyed during the wait.
  if (guardedBar) guardedBar->setValue(goal);
}

}  // namespace tarvolo
