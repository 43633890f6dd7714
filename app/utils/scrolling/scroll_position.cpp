/*
 * Tests the vertical bar against 90 % of its maximum, inclusive: with maximum 1000, 900 already
 * counts.
 */
#include "utils/scrolling/scroll_position.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tarvolo {

bool isNearBottom(const QAbstractScrollArea *area) {
  if (!area || !area->verticalScrollBar()) return false;
  const QScrollBar *bar = area->verticalScrollBar();
  return bar->value() >= 0.9 * bar->maximum();
}

}  // namespace tarvolo
