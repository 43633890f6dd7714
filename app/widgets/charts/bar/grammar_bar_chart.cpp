/*
 * Translates rows and options into the configuration and items of the plot base class, which holds
 * them from then on. apply() rebuilds both in full; it runs on construction, on new options, and
 * when a resize or show changes whether the bars lie across.
 */
#include "widgets/charts/bar/grammar_bar_chart.h"

#include "widgets/charts/bar/bar_chart_data_builder.h"
#include "widgets/charts/core/chart_rows.h"

#include <QResizeEvent>

namespace tarvolo {

GrammarBarChart::GrammarBarChart(Options options, const style::BarChart &st, QWidget *parent)
    : charts::BarPlotWidget(charts::BarPlotConfig{}, st, parent), options_(std::move(options)), st_(st) {
  setObjectName(QStringLiteral("grammar-bar-chart"));
  apply();
}

void GrammarBarChart::setOptions(Options options) {
  options_ = std::move(options);
  apply();
}

// Measures the top-level window, so a narrow chart inside a wide window still counts as wide.
double GrammarBarChart::windowWidth() const { return window() ? window()->width() : width(); }

void GrammarBarChart::apply() {
  charts::BarPlotConfig c;
  c.transposed = barrules::transposed(options_.horizontal, windowWidth());
  c.mergeCategories = true;
  c.barPixels = options_.barWidth;
  c.radius = st_.barRadius;
  c.fill = charts::BarPlotConfig::Fill::gradient;
  c.gradient = st_.barGradient;
  c.axisMin = options_.minValue;
  // The largest value is folded from 0, so data without a positive value sets no maximum here.
  c.axisMax = barrules::valueAxisMax(barrules::largestValue(options_.data), options_.headroomFactor);
  c.gridColor = style::kChartAxis.gridColor.toQColor();
  c.gridDash = style::kChartAxis.gridDash;
  c.valueLabels = true;
  c.valueLabelColor = st_.valueLabel.toQColor();
  c.valueLabelSize = st_.valueLabelSize;
  c.valueLabelShift = st_.valueLabelShift;
  c.categoryLabelSize = st_.nameLabelSize;
  c.categoryLabelShift = st_.nameLabelShift;
  c.tickLabelSize = st_.nameLabelSize;
  c.readout = charts::BarPlotConfig::Readout::nameValue;
  c.crosshair = true;
  c.format = options_.numberFormat;
  setConfig(std::move(c));
  std::vector<charts::BarPlotItem> items;
  items.reserve(options_.data.size());
  for (const BarRow &r : options_.data)
    items.push_back({r.name.value_or(QString()), r.value.value_or(0)});
  setItems(std::move(items));
}

void GrammarBarChart::resizeEvent(QResizeEvent *e) {
  // Rebuilds only when the orientation flips: with a breakpoint of 1024, going from 1100 to 1000
  // does, going from 1000 to 900 does not. An explicit horizontal option never flips.
  if (config().transposed != barrules::transposed(options_.horizontal, windowWidth())) apply();
  charts::BarPlotWidget::resizeEvent(e);
}

void GrammarBarChart::showEvent(QShowEvent *e) {
  // The chart may have been put into another window since apply() last ran, so the width is tested
  // again when it is shown.
  if (config().transposed != barrules::transposed(options_.horizontal, windowWidth())) apply();
  charts::BarPlotWidget::showEvent(e);
}

}  // namespace tarvolo
