#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/chart_style.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tarvolo {

class PieChartCubit;
class PieLegend;
namespace charts {
class PiePlotWidget;
}

// The view under the painter pie engine's state holder: it hands its rows to
// the holder on every build and draws the holder's state: a doughnut whose
// hovered or pressed slice grows, with value titles, and an optional legend.
class PainterPieChartView : public QWidget {
  Q_OBJECT
 public:
  PainterPieChartView(PieChartCubit *cubit, std::vector<PieSlice> data, bool showLegend, std::optional<double> height,
                      const style::PieChart &st = style::kPieChart, QWidget *parent = nullptr);

  void setData(std::vector<PieSlice> data);
  charts::PiePlotWidget *plot() const { return plot_; }
  PieLegend *legend() const { return legend_; }

 private:
  void render();

  PieChartCubit *cubit_;
  std::vector<PieSlice> data_;
  bool showLegend_;
  std::optional<double> height_;
  style::PieChart st_;
  QVBoxLayout *layout_;
  charts::PiePlotWidget *plot_ = nullptr;
  PieLegend *legend_ = nullptr;
};

// The painter pie engine: provides a PieChartCubit (created with the rows,
// closed with this view) to its PainterPieChartView.
class PainterPieChart : public QWidget {
  Q_OBJECT
 public:
  PainterPieChart(std::vector<PieSlice> data, bool showLegend, std::optional<double> height,
                  const style::PieChart &st = style::kPieChart, QWidget *parent = nullptr);
  ~PainterPieChart() override;

  void setData(std::vector<PieSlice> data);
  PieChartCubit *cubit() const { return cubit_; }
  PainterPieChartView *view() const { return view_; }

 private:
  PieChartCubit *cubit_;
  PainterPieChartView *view_;
};

}  // namespace tarvolo
