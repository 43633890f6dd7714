/*
 * Keeps the two axis ranges of a zoom and reports each write, first to the registered callbacks
 * and then through the changed signal. Writes are not compared with the old values, so setting the
 * same ranges notifies again.
 */
#include "widgets/charts/line/zoom_state_manager.h"

#include "widgets/charts/chart_style.h"

namespace tarvolo {

// Both ends move, so a step of 0.1 would turn 0..1 into -0.1..1.1, a range 0.2 wider.
void ZoomStateManager::zoomIn() {
  const double step = style::kChartZoom.step;
  xMin_ -= step;
  yMin_ -= step;
  xMax_ += step;
  yMax_ += step;
  notify();
}

void ZoomStateManager::zoomOut() {
  const double step = style::kChartZoom.step;
  xMin_ += step;
  yMin_ += step;
  xMax_ -= step;
  yMax_ -= step;
  notify();
}

void ZoomStateManager::setRanges(double xMin, double xMax, double yMin, double yMax) {
  xMin_ = xMin;
  xMax_ = xMax;
  yMin_ = yMin;
  yMax_ = yMax;
  notify();
}

void ZoomStateManager::reset() { setRanges(0, 1, 0, 1); }

int ZoomStateManager::addListener(Listener listener) {
  // Ids start at 1, so 0 tells the caller that nothing was registered.
  if (released_) return 0;
  const int id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void ZoomStateManager::removeListener(int id) { listeners_.erase(id); }

void ZoomStateManager::release() {
  released_ = true;
  listeners_.clear();
}

void ZoomStateManager::notify() {
  if (released_) return;
  // A listener may remove itself or others while it runs.
  const auto snapshot = listeners_;
  for (const auto &[id, listener] : snapshot) {
    // A listener removed earlier in this round is skipped, and one added during it waits for the
    // next change.
    if (listeners_.count(id) && listener) listener();
  }
  Q_EMIT changed();
}

}  // namespace tarvolo
