#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/core/pie_plot_widget.h"

namespace tarvolo {

// The grammar pie engine: a full pie of the rows' shares in the graph colours,
// each slice labelled "name (value)" in white with a soft black shadow.
class GrammarPieChart : public charts::PiePlotWidget {
  Q_OBJECT
 public:
  explicit GrammarPieChart(std::vector<PieSlice> data, const style::PieChart &st = style::kPieChart, QWidget *parent = nullptr);
  void setData(std::vector<PieSlice> data);

 private:
  style::PieChart st_;
};

}  // namespace tarvolo
