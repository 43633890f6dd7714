#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/core/bar_plot_widget.h"

#include <optional>

namespace tarvolo {

// Engine 0 of the bar chart: bars in data order (same names share a band)
// with the brand gradient, rounded corners and their value at the end, a
// value axis with headroom, a dashed grid and a name/value tooltip. The bars
// lie across when asked to, or in windows narrower than 1024 pixels.
class GrammarBarChart : public charts::BarPlotWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<BarRow> data;
    int barWidth = 40;
    NumberFormat numberFormat;
    std::optional<bool> horizontal;
    double headroomFactor = 1;
    std::optional<double> minValue;
  };

  explicit GrammarBarChart(Options options, const style::BarChart &st = style::kBarChart, QWidget *parent = nullptr);

  void setOptions(Options options);
  bool isTransposed() const { return config().transposed; }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void apply();
  double windowWidth() const;

  Options options_;
  style::BarChart st_;
};

}  // namespace tarvolo
