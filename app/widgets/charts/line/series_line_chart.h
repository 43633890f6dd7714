#pragma once

#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/charts/line/line_point.h"

namespace tarvolo {

// Engine 2 of the line chart: one straight line per series over a date-time
// axis with a legend, a trackball on tap and its own pinch, pan and wheel zoom.
// Vertical drags over it stay with the chart and never scroll the page.
class SeriesLineChart : public charts::LinePlotWidget {
  Q_OBJECT
 public:
  SeriesLineChart(const LinePoints &data, std::vector<QColor> colors, const style::LineChart &st = style::kLineChart,
                  QWidget *parent = nullptr);

  void setData(const LinePoints &data, std::vector<QColor> colors);

 private:
  style::LineChart st_;
};

}  // namespace tarvolo
