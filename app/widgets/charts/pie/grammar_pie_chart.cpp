/*
 * Sets up the shared pie plot with labels inside the slices and feeds it the rows as coloured
 * segments. The looks are fixed at construction, and each setData call replaces the slices.
 */
#include "widgets/charts/pie/grammar_pie_chart.h"

#include "widgets/charts/pie/pie_chart_rules.h"

namespace tarvolo {

namespace {

charts::PiePlotConfig grammarConfig(const style::PieChart &st) {
  charts::PiePlotConfig c;
  c.outerShare = 0.9;
  c.labels = charts::PiePlotConfig::Labels::inside;
  // One size serves both cases, so a label does not grow when its slice is touched.
  c.labelSize = c.touchedLabelSize = st.grammarLabelSize;
  c.labelColor = st.grammarLabel.toQColor();
  c.labelShadowBlur = st.grammarShadowBlur;
  return c;
}

}  // namespace

GrammarPieChart::GrammarPieChart(std::vector<PieSlice> data, const style::PieChart &st, QWidget *parent)
    : charts::PiePlotWidget(grammarConfig(st), parent), st_(st) {
  setObjectName(QStringLiteral("grammar-pie-chart"));
  setData(std::move(data));
}

void GrammarPieChart::setData(std::vector<PieSlice> data) {
  const CompactNumberFormat format;
  // Capturing the local formatter by reference is fine, since slices calls the label function
  // before it returns and does not keep it.
  setSlices(pierules::slices(data, [&format](const PieSlice &r) { return pierules::nameWithValue(r, format); }));
}

}  // namespace tarvolo
