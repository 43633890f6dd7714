/*
 * Builds the chart blocks of the tabs by filling the options of the shared bar and line chart
 * widgets. The functions keep no state and move the caller's data into the new widget; the titled
 * block is composed from the two simpler functions here.
 */
#include "features/company/company_details/widgets/tab_charts.h"

#include "style/metrics.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "widgets/charts/bar/custom_bar_graph_widget.h"
#include "widgets/charts/line/custom_line_graph_widget.h"
#include "widgets/sections/section_parts.h"

#include <QLabel>

namespace tarvolo::tab_charts {

QLabel *chartTitle(const QString &value, int weight, QWidget *parent) {
  return sections::styledText(value, sectionTitleTextStyle(themeOf(parent)).withWeight(weight).withSize(16), parent);
}

QWidget *barChart(std::vector<BarRow> rows, double height, int barWidth, QWidget *parent) {
  CustomBarGraphWidget::Options options;
  options.data = std::move(rows);
  options.engine = 0;
  options.barWidth = barWidth;
  options.headroomFactor = 1;
  auto *chart = new CustomBarGraphWidget(std::move(options), style::kBarChart, parent);
  // The height is truncated, so 180.9 becomes 180 pixels.
  chart->setFixedHeight(int(height));
  return chart;
}

QWidget *titledBarChart(const QString &heading, std::vector<BarRow> rows, double height, int titleWeight, QWidget *parent) {
  // Title and chart are created without a parent and handed to the column; only the column
  // receives `parent`.
  return sections::column({chartTitle(heading, titleWeight), barChart(std::move(rows), height)}, style::metrics::space8, parent);
}

// Unlike the bar chart, the height travels in the options and no fixed height is set here.
QWidget *lineChart(LinePoints points, const LineChartLook &look, QWidget *parent) {
  CustomLineGraphWidget::Options options;
  options.data = std::move(points);
  options.enableZoom = look.enableZoom;
  options.engine = 0;
  options.hideArea = look.hideArea;
  options.showPoints = look.showPoints;
  options.labelsOnTop = look.labelsOnTop;
  options.showLabels = look.showLabels;
  options.height = look.height;
  return new CustomLineGraphWidget(std::move(options), style::kLineChart, parent);
}

}  // namespace tarvolo::tab_charts
