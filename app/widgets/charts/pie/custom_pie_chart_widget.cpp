/*
 * Picks one of three pie engines by number and hosts its widget in a layout without margins. The
 * constructor and setOptions both store the options and go through build, which logs the rows and
 * then either updates the present view or replaces it.
 */
#include "widgets/charts/pie/custom_pie_chart_widget.h"

#include "utils/logging/logger.h"
#include "widgets/charts/pie/grammar_pie_chart.h"
#include "widgets/charts/pie/painter_pie_chart.h"
#include "widgets/charts/pie/pie_chart_rules.h"
#include "widgets/charts/pie/series_pie_chart.h"

#include <QVBoxLayout>

namespace tarvolo {

CustomPieChartWidget::CustomPieChartWidget(Options options, const style::PieChart &st, QWidget *parent)
    : QWidget(parent), options_(std::move(options)), st_(st) {
  setObjectName(QStringLiteral("custom-pie-chart"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  build();
}

void CustomPieChartWidget::setOptions(Options options) {
  options_ = std::move(options);
  build();
}

void CustomPieChartWidget::build() {
  for (const QString &line : pierules::debugLines(options_.data)) debugConsole(line);
  // Other numbers are folded into 0, so 0 and 7 both mean the grammar engine.
  const int engine = options_.engine == 1 || options_.engine == 2 ? options_.engine : 0;
  // The painter engine keeps its state holder across builds; the others are
  // rebuilt from their fields.
  if (engine == 1 && builtEngine_ == 1) {
    // The cast holds because builtEngine_ is 1 only after view_ was created as a PainterPieChart.
    // Reusing the view keeps the highlighted slice.
    static_cast<PainterPieChart *>(view_)->setData(options_.data);
    return;
  }
  // On the first build this deletes null, which does nothing. Later, deleting the old view also
  // takes it out of the layout.
  delete view_;
  if (engine == 1) view_ = new PainterPieChart(options_.data, options_.showLegend, options_.height, st_, this);
  else if (engine == 2)
    view_ = new SeriesPieChart(options_.data, options_.showLegend, options_.height, options_.innerRadius, st_, this);
  else view_ = new GrammarPieChart(options_.data, st_, this);
  builtEngine_ = engine;
  layout()->addWidget(view_);
}

}  // namespace tarvolo
