#pragma once

#include "widgets/charts/core/chart_gestures.h"
#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/charts/core/scales.h"

#include <functional>

namespace tarvolo {

// Gesture handling of the grammar line chart's axes: double tap restores the
// range the chart was built with, a one-pointer scale update pans, a pinch
// widens or narrows the range symmetrically and is reported so that the zoom
// state remembers it. A range is [start, end] in normalised units.
class ChartRangeUpdater {
 public:
  using Range = charts::NormalizedRange;
  using OnRangeChanged = std::function<void(double xMin, double xMax, double yMin, double yMax)>;
  enum class Axis { horizontal, vertical };

  ChartRangeUpdater(double xMin, double xMax, double yMin, double yMax, OnRangeChanged onRangeChanged)
      : xMin_(xMin), xMax_(xMax), yMin_(yMin), yMax_(yMax), onRangeChanged_(std::move(onRangeChanged)) {}

  Range update(Axis axis, Range initial, Range previous, const charts::ChartGestureEvent &event) const;

  // The update bound to one axis, as the plot installs it.
  charts::RangeUpdater horizontal() const;
  charts::RangeUpdater vertical() const;

  double xMin() const { return xMin_; }
  double xMax() const { return xMax_; }
  double yMin() const { return yMin_; }
  double yMax() const { return yMax_; }

 private:
  double xMin_, xMax_, yMin_, yMax_;
  OnRangeChanged onRangeChanged_;
};

}  // namespace tarvolo
