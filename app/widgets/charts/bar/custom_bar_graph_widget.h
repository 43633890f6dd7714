#pragma once

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/chart_style.h"
#include "widgets/charts/core/compact_number_format.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace tarvolo {

// The bar chart of the app: rows (`BarRow`) drawn by the painter
// engine (1), the series engine (2) or the grammar engine (any other number).
class CustomBarGraphWidget : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::vector<BarRow> data;
    int engine = 0;
    int barWidth = 40;
    std::optional<bool> horizontal;
    NumberFormat numberFormat;  // empty: compact en_US
    double headroomFactor = 1;
    std::optional<double> minValue;
  };

  explicit CustomBarGraphWidget(Options options, const style::BarChart &st = style::kBarChart, QWidget *parent = nullptr);

  void setOptions(Options options);
  // The engine view on show.
  QWidget *engineView() const { return view_; }

 private:
  void build();

  Options options_;
  style::BarChart st_;
  QWidget *view_ = nullptr;
};

}  // namespace tarvolo
