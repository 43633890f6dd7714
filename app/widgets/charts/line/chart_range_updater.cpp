/*
 * Computes the next visible range of one axis from a gesture. update() holds the arithmetic for
 * both axes, while horizontal() and vertical() wrap it as functions that the plot can keep.
 */
#include "widgets/charts/line/chart_range_updater.h"

namespace tarvolo {

using charts::ChartGestureEvent;

ChartRangeUpdater::Range ChartRangeUpdater::update(Axis axis, Range initial, Range previous,
                                                   const ChartGestureEvent &event) const {
  const bool h = axis == Axis::horizontal;
  if (event.kind == ChartGestureEvent::Kind::doubleTap) return initial;
  if (event.kind != ChartGestureEvent::Kind::scaleUpdate) return previous;
  if (event.pointerCount == 1) {
    // Screen y grows downwards, so the vertical delta is negated. Dragging 30 px right on a chart
    // 300 px wide moves [0, 1] to [0.1, 1.1].
    const double d = h ? event.focalPointDelta.x() : -event.focalPointDelta.y();
    const double s = h ? event.chartSize.width() : event.chartSize.height();
    if (s <= 0) return previous;
    return {previous.start + d / s, previous.end + d / s};
  }
  const double p = h ? event.previousScale.x() : event.previousScale.y();
  const double c = h ? event.scale.x() : event.scale.y();
  if (p == 0) return previous;
  // Half of the relative scale change goes to each end, so the centre stays put: from scale 1 to
  // 1.2, [0, 1] becomes [-0.1, 1.1].
  const double delta = (c - p) / p / 2 * (previous.end - previous.start);
  const Range next{previous.start - delta, previous.end + delta};
  if (onRangeChanged_) {
    if (h) onRangeChanged_(next.start, next.end, yMin_, yMax_);
    else onRangeChanged_(xMin_, xMax_, next.start, next.end);
  }
  return next;
}

charts::RangeUpdater ChartRangeUpdater::horizontal() const {
  // The function captures a copy because it outlives the updater, which is a local in
  // GrammarLineChart::setOptions.
  const ChartRangeUpdater self = *this;
  return [self](Range initial, Range previous, const ChartGestureEvent &e) {
    return self.update(Axis::horizontal, initial, previous, e);
  };
}

charts::RangeUpdater ChartRangeUpdater::vertical() const {
  const ChartRangeUpdater self = *this;
  return [self](Range initial, Range previous, const ChartGestureEvent &e) {
    return self.update(Axis::vertical, initial, previous, e);
  };
}

}  // namespace tarvolo
