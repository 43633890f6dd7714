#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/chart_style.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace tarvolo {

// The pie chart of the app: slices (`PieSlice`) drawn by the painter
// engine (1), the series engine (2, a doughnut) or the grammar engine (any
// other number). Every build writes the rows and their total to the console.
class CustomPieChartWidget : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<PieSlice> data;
    int engine = 2;
    bool showLegend = false;
    std::optional<double> height;
    std::optional<QString> innerRadius;  // series engine, "78%"
  };

  explicit CustomPieChartWidget(Options options, const style::PieChart &st = style::kPieChart, QWidget *parent = nullptr);

  void setOptions(Options options);
  QWidget *engineView() const { return view_; }

 private:
  void build();

  Options options_;
  style::PieChart st_;
  QWidget *view_ = nullptr;
  int builtEngine_ = -1;
};

}  // namespace tarvolo
