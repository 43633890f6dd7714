#pragma once

#include "widgets/charts/core/line_plot_widget.h"
#include "widgets/charts/line/line_point.h"

namespace tarvolo {

// Engine 1 of the line chart: a bare sparkline of every point in list order
// (x = position), red when the first value is above the last, else green.
class PainterLineChart : public charts::LinePlotWidget {
  Q_OBJECT
 public:
  explicit PainterLineChart(const LinePoints &data, const style::LineChart &st = style::kLineChart,
                            QWidget *parent = nullptr);

  void setData(const LinePoints &data);

  // Whether the series falls: first value above the last (missing values are 0).
  static bool isFalling(const LinePoints &data);

 private:
  style::LineChart st_;
};

}  // namespace tarvolo
