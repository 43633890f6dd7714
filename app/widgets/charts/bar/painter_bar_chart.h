#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/core/bar_plot_widget.h"

namespace tarvolo {

// Engine 1 of the bar chart: one 22-pixel bar per row in a six-colour
// palette, left titles every largest / 3 units, names below, grid lines at
// multiples of 5, a touch tooltip and a 150 ms animation of data changes.
// With no rows, or no value above 0, it shows bars of what there is on a
// 0..1 axis (nothing divides by the largest value).
class PainterBarChart : public charts::BarPlotWidget {
  Q_OBJECT
 public:
  PainterBarChart(std::vector<BarRow> data, NumberFormat format, const style::BarChart &st = style::kBarChart,
                  QWidget *parent = nullptr);
  void setData(std::vector<BarRow> data);

  // The baseline of the value axis: 0.9 x the smallest value.
  double baseline() const { return baseline_; }

 private:
  std::vector<BarRow> data_;
  NumberFormat format_;
  style::BarChart st_;
  double baseline_ = 0;
};

// Engine 2 of the bar chart: horizontal bars of width factor 0.7 with radius
// 4, the six-colour palette, no legend or labels, and a trackball on tap
// reading "name : value".
class SeriesBarChart : public charts::BarPlotWidget {
  Q_OBJECT
 public:
  SeriesBarChart(std::vector<BarRow> data, NumberFormat format, const style::BarChart &st = style::kBarChart,
                 QWidget *parent = nullptr);
  void setData(std::vector<BarRow> data);

 private:
  NumberFormat format_;
  style::BarChart st_;
};

}  // namespace tarvolo
