#pragma once

// Chart blocks of the Valuation and Growth tabs: a bar chart of named values,
// a titled bar chart, a line chart with the section look's switches.

#include "widgets/charts/core/chart_rows.h"
#include "widgets/charts/line/line_point.h"

#include <QString>

#include <vector>

class QLabel;
class QWidget;

namespace tarvolo::tab_charts {

// A chart or block title at a weight (600 or 700), 16 pt.
QLabel *chartTitle(const QString &text, int weight, QWidget *parent = nullptr);

// A bar chart of named values, default engine, `height` high.
QWidget *barChart(std::vector<BarRow> rows, double height, int barWidth = 40, QWidget *parent = nullptr);
// The title, 8 of space, the chart.
QWidget *titledBarChart(const QString &title, std::vector<BarRow> rows, double height, int titleWeight = 700,
                        QWidget *parent = nullptr);

struct LineChartLook {
  bool enableZoom = true;
  bool hideArea = true;
  bool showPoints = false;
  bool labelsOnTop = true;
  bool showLabels = true;
  double height = 300;
};
QWidget *lineChart(LinePoints points, const LineChartLook &look, QWidget *parent = nullptr);

}  // namespace tarvolo::tab_charts
