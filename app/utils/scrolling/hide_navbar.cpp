/*
 * Turns value changes of the attached areas' vertical scroll bars into changes of a visibility
 * flag. Attaching records the bar's current value and connects to it; a later change becomes a
 * delta plus a by-user mark, which onScroll uses to decide whether the flag flips. Detaching and
 * disposing cut the bar connections and drop the recorded values.
 */
#include "utils/scrolling/hide_navbar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace tarvolo {

HideNavbar::HideNavbar(QObject *parent) : QObject(parent), visible_(new VisibilityFlag(true, this)) {}

HideNavbar::~HideNavbar() = default;

void HideNavbar::attach(QAbstractScrollArea *area) {
  if (!area || areas_.contains(area)) return;
  areas_.append(area);
  QScrollBar *bar = area->verticalScrollBar();
  lastValues_[bar] = bar->value();
  // Actions on the bar (wheel, keys, dragging) are the user's; a value set by
  // code has no action before it.
  connect(bar, &QAbstractSlider::actionTriggered, this, [this] { userScrolling_ = true; });
  connect(bar, &QAbstractSlider::valueChanged, this, [this, bar](int value) {
    // A move from 120 to 150 gives 30, a scroll towards the end; a bar without a recorded value
    // gives 0, which onScroll ignores.
    const int delta = value - lastValues_.value(bar, value);
    lastValues_[bar] = value;
    // Reading the mark also clears it, so one user action covers one value change.
    const bool byUser = std::exchange(userScrolling_, false);
    onScroll(delta, byUser);
  });
  connect(area, &QObject::destroyed, this, [this] { areas_.removeAll(nullptr); });
}

void HideNavbar::detach(QAbstractScrollArea *area) {
  if (!area) return;
  areas_.removeAll(area);
  QScrollBar *bar = area->verticalScrollBar();
  disconnect(bar, nullptr, this, nullptr);
  lastValues_.remove(bar);
}

int HideNavbar::attachedCount() const {
  int count = 0;
  for (const auto &area : areas_)
    if (area) ++count;
  return count;
}

void HideNavbar::onScroll(int delta, bool byUser) {
  if (attachedCount() != 1) return;
  if (!byUser || delta == 0) return;
  if (delta > 0 && visible_->value()) {
    visible_->setValue(false);
  } else if (delta < 0 && !visible_->value()) {
    visible_->setValue(true);
  }
}

void HideNavbar::dispose() {
  for (const auto &area : areas_)
    if (area) disconnect(area->verticalScrollBar(), nullptr, this, nullptr);
  areas_.clear();
  lastValues_.clear();
}

}  // namespace tarvolo
