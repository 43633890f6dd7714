/*
 * Holds the complete sorted points and derives from them what a line chart shows. The emitted
 * state carries only the points left after hiding, so toggleHide and updateData both filter afresh
 * from allPoints_; that is how a hidden series comes back without new input.
 */
#include "widgets/charts/line/blocs/custom_line_graph_cubit.h"

#include "widgets/charts/line/chart_data_processor.h"

namespace tarvolo {

CustomLineGraphCubit::CustomLineGraphCubit(const LinePoints &points, QObject *parent)
    : SafeCubit<CustomLineGraphState>(CustomLineGraphInitial{}, parent) {
  allPoints_ = ChartDataProcessor::sortByDate(points);
  emit(CustomLineGraphDataLoaded{allPoints_, ChartDataProcessor::extractSeriesNames(allPoints_), {}});
}

void CustomLineGraphCubit::toggleHide(const QString &name) {
  const auto *loaded = std::get_if<CustomLineGraphDataLoaded>(&state());
  if (!loaded) return;
  if (!ChartDataProcessor::canToggle(name, loaded->hiddenSeries, allPoints_)) return;
  QStringList hidden = loaded->hiddenSeries;
  if (hidden.contains(name)) hidden.removeAll(name);
  else hidden << name;
  // The names are carried over unfiltered, so a hidden series stays listed and can be shown again.
  emit(CustomLineGraphDataLoaded{ChartDataProcessor::filterHidden(allPoints_, hidden), loaded->seriesNames, hidden});
}

void CustomLineGraphCubit::updateData(const LinePoints &points) {
  allPoints_ = ChartDataProcessor::sortByDate(points);
  const QStringList names = ChartDataProcessor::extractSeriesNames(allPoints_);
  QStringList hidden;
  if (const auto *loaded = std::get_if<CustomLineGraphDataLoaded>(&state())) {
    // Hidden names absent from the new points are forgotten: with A and B hidden, points of B and
    // C leave only B hidden.
    for (const QString &h : loaded->hiddenSeries) {
      if (names.contains(h)) hidden << h;
    }
  }
  emit(CustomLineGraphDataLoaded{ChartDataProcessor::filterHidden(allPoints_, hidden), names, hidden});
}

}  // namespace tarvolo
