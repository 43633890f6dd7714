#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/chart_style.h"

#include <QWidget>

#include <optional>

namespace tarvolo {

class PieLegend;
namespace charts {
class PiePlotWidget;
}

// The series pie engine: a doughnut (outer radius 80 %, hole `innerRadius`
// of the outer size, "50%" when absent) with value labels outside the slices
// in the slice colour (none for a zero value), and an optional legend panel.
class SeriesPieChart : public QWidget {
  Q_OBJECT
 public:
  SeriesPieChart(std::vector<PieSlice> data, bool showLegend, std::optional<double> height,
                 std::optional<QString> innerRadius, const style::PieChart &st = style::kPieChart, QWidget *parent = nullptr);

  void setData(std::vector<PieSlice> data);
  charts::PiePlotWidget *plot() const { return plot_; }
  PieLegend *legend() const { return legend_; }

  // "78%" -> 0.78; anything that is not a percentage text gives `fallback`.
  static double percentShare(const std::optional<QString> &text, double fallback);

 private:
  style::PieChart st_;
  charts::PiePlotWidget *plot_;
  PieLegend *legend_ = nullptr;
};

}  // namespace tarvolo
