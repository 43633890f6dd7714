/*
 * Shows slices as a doughnut with an optional legend below it. The constructor turns the style and
 * the hole-size text into a plot configuration, builds the child widgets, and only then calls
 * setData(), which feeds the same rows to both.
 */
#include "widgets/charts/pie/series_pie_chart.h"

#include "widgets/charts/core/pie_plot_widget.h"
#include "widgets/charts/pie/pie_chart_rules.h"
#include "widgets/charts/pie/pie_legend.h"

#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

double SeriesPieChart::percentShare(const std::optional<QString> &text, double fallback) {
  if (!text) return fallback;
  QString t = text->trimmed();
  if (!t.endsWith(QLatin1Char('%'))) return fallback;
  bool ok = false;
  const double v = t.chopped(1).trimmed().toDouble(&ok);
  // Text such as "-5%", "nan%" or "%" ends here, as none of them gives a finite number of at least
  // 0.
  if (!ok || !std::isfinite(v) || v < 0) return fallback;
  // "150%" is capped to a share of 1.0, while " 78 % " is trimmed on both sides of the sign and
  // gives 0.78.
  return std::min(v, 100.0) / 100.0;
}

SeriesPieChart::SeriesPieChart(std::vector<PieSlice> data, bool showLegend, std::optional<double> height,
                               std::optional<QString> innerRadius, const style::PieChart &st, QWidget *parent)
    : QWidget(parent), st_(st) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  charts::PiePlotConfig c;
  c.outerShare = st_.outerRadiusShare;
  c.innerShare = percentShare(innerRadius, st_.defaultInnerShare);
  c.labels = charts::PiePlotConfig::Labels::outside;
  c.labelSize = c.touchedLabelSize = st_.seriesLabelSize;
  c.outsideGap = st_.seriesLabelGap;
  plot_ = new charts::PiePlotWidget(c, this);
  plot_->setObjectName(QStringLiteral("series-pie-chart"));
  plot_->setFixedHeight(int(height.value_or(st_.seriesHeight)));
  layout->addWidget(plot_);
  if (showLegend) {
    legend_ = new PieLegend(PieLegend::Form::panel, {}, st_, this);
    layout->addWidget(legend_);
  }
  setData(std::move(data));
}

void SeriesPieChart::setData(std::vector<PieSlice> data) {
  const CompactNumberFormat format;
  plot_->setSlices(pierules::slices(data, [&format](const PieSlice &r) {
    const double v = pierules::value(r);
    return v == 0 ? QString() : format.format(v);
  }));
  // The rows are moved only here, after the plot's slices have been built from them.
  if (legend_) legend_->setRows(std::move(data));
}

}  // namespace tarvolo
