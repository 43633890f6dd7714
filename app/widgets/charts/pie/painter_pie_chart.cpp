/*
 * Draws a doughnut whose rows and highlight live in a cubit. Touches on the plot go to the cubit,
 * its state change triggers render, and render pushes rows and highlight back to the plot and the
 * legend. The outer widget creates the cubit before the view, since the view connects to it while
 * being built.
 */
#include "widgets/charts/pie/painter_pie_chart.h"

#include "widgets/charts/core/pie_plot_widget.h"
#include "widgets/charts/pie/blocs/pie_chart_cubit.h"
#include "widgets/charts/pie/pie_chart_rules.h"
#include "widgets/charts/pie/pie_legend.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tarvolo {

PainterPieChartView::PainterPieChartView(PieChartCubit *cubit, std::vector<PieSlice> data, bool showLegend,
                                         std::optional<double> height, const style::PieChart &st, QWidget *parent)
    : QWidget(parent), cubit_(cubit), showLegend_(showLegend), height_(height), st_(st), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  if (showLegend_) layout_->addSpacing(int(st_.legendTopGap));
  charts::PiePlotConfig c;
  // A section's radius is its depth beyond the hole: the ring runs from the
  // hole's edge outwards, deep enough for the title at its middle.
  c.outerPixels = st_.holeRadius + st_.radius;
  c.touchedOuterPixels = st_.holeRadius + st_.touchedRadius;
  c.innerPixels = st_.holeRadius;
  c.labels = charts::PiePlotConfig::Labels::inside;
  c.labelSize = st_.titleSize;
  c.touchedLabelSize = st_.touchedTitleSize;
  c.labelWeight = 700;
  c.labelOnSurface = true;
  c.touchOnHover = true;
  c.animationMs = st_.animationMs;
  plot_ = new charts::PiePlotWidget(c, this);
  plot_->setObjectName(QStringLiteral("painter-pie-chart"));
  plot_->setFixedHeight(int(height_.value_or(st_.painterHeight)));
  layout_->addWidget(plot_);
  // The cubit is an earlier child of the outer widget than the view and is destroyed first, so the
  // plot's callback holds a pointer that turns null instead of dangling.
  QPointer<PieChartCubit> holder(cubit_);
  plot_->setOnTouch([holder](int index) {
    if (!holder) return;
    // A negative index means that no slice is under the pointer and clears the highlight.
    if (index >= 0) holder->setTouchedIndex(index);
    else holder->clearTouchedIndex();
  });
  if (showLegend_) {
    legend_ = new PieLegend(PieLegend::Form::column, {}, st_, this);
    layout_->addWidget(legend_);
    layout_->addSpacing(int(st_.legendBottomGap));
  }
  // Connected before the first setData, so no state change made from here on is missed.
  connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
  setData(std::move(data));
}

void PainterPieChartView::setData(std::vector<PieSlice> data) {
  data_ = std::move(data);
  cubit_->updateData(data_);
  // Drawing directly as well means the view does not depend on the cubit announcing a change for
  // these rows.
  render();
}

// Brings plot and legend in line with the cubit's state, and hides both while nothing is loaded.
// It reads the rows from the state, not from data_, so the cubit decides what is shown.
void PainterPieChartView::render() {
  const auto *loaded = std::get_if<PieChartLoaded>(&cubit_->state());
  plot_->setVisible(loaded != nullptr);
  if (legend_) legend_->setVisible(loaded != nullptr);
  if (!loaded) return;
  const CompactNumberFormat format;
  plot_->setSlices(pierules::slices(loaded->data, [&format](const PieSlice &r) { return format.format(pierules::value(r)); }));
  // Set after the slices, so that the index refers to the new ones.
  plot_->setTouchedIndex(loaded->touchedIndex);
  if (legend_) legend_->setRows(loaded->data);
}

PainterPieChart::PainterPieChart(std::vector<PieSlice> data, bool showLegend, std::optional<double> height,
                                 const style::PieChart &st, QWidget *parent)
    : QWidget(parent), cubit_(new PieChartCubit(data, this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new PainterPieChartView(cubit_, std::move(data), showLegend, height, st, this);
  layout->addWidget(view_);
}

// Runs while the cubit is still alive: child objects are deleted later, by the base class
// destructor.
PainterPieChart::~PainterPieChart() { cubit_->closeNow(); }

void PainterPieChart::setData(std::vector<PieSlice> data) { view_->setData(std::move(data)); }

}  // namespace tarvolo
