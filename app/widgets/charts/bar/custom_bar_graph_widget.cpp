/*
 * Hosts one of three bar chart widgets and feeds it the current options. The constructor and
 * setOptions both end in build(), which updates the present view when it already belongs to the
 * chosen engine and otherwise replaces it in the layout.
 */
#include "widgets/charts/bar/custom_bar_graph_widget.h"

#include "widgets/charts/bar/grammar_bar_chart.h"
#include "widgets/charts/bar/painter_bar_chart.h"

#include <QVBoxLayout>

namespace tarvolo {

CustomBarGraphWidget::CustomBarGraphWidget(Options options, const style::BarChart &st, QWidget *parent)
    : QWidget(parent), options_(std::move(options)), st_(st) {
  setObjectName(QStringLiteral("custom-bar-graph"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  build();
}

void CustomBarGraphWidget::setOptions(Options options) {
  options_ = std::move(options);
  build();
}

void CustomBarGraphWidget::build() {
  const NumberFormat format = options_.numberFormat ? options_.numberFormat : CompactNumberFormat().asFunction();
  // Folding other numbers into 0 first lets the checks below compare with 0, 1 and 2 only.
  const int engine = options_.engine == 1 || options_.engine == 2 ? options_.engine : 0;
  // The casts give null for a view of another type and for the null view of the first build, which
  // then falls through to creation.
  auto *grammar = qobject_cast<GrammarBarChart *>(view_);
  auto *painter = qobject_cast<PainterBarChart *>(view_);
  auto *series = qobject_cast<SeriesBarChart *>(view_);
  if (engine == 0 && grammar) {
    grammar->setOptions({options_.data, options_.barWidth, format, options_.horizontal, options_.headroomFactor, options_.minValue});
    return;
  }
  if (engine == 1 && painter) {
    painter->setData(options_.data);
    return;
  }
  if (engine == 2 && series) {
    series->setData(options_.data);
    return;
  }
  // The old view is destroyed at once, so a pointer taken from engineView() does not survive an
  // engine change. On the first build this deletes null, which does nothing.
  delete view_;
  if (engine == 1) view_ = new PainterBarChart(options_.data, format, st_, this);
  else if (engine == 2) view_ = new SeriesBarChart(options_.data, format, st_, this);
  else
    view_ = new GrammarBarChart({options_.data, options_.barWidth, format, options_.horizontal, options_.headroomFactor,
                                 options_.minValue},
                                st_, this);
  layout()->addWidget(view_);
}

}  // namespace tarvolo
