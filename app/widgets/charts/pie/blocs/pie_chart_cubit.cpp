/*
 * Moves the pie chart's state from initial to loaded and then replaces it with changed copies.
 * loadData starts without a highlight, while updateData keeps the current one. Touch calls made
 * before anything is loaded are ignored.
 */
#include "widgets/charts/pie/blocs/pie_chart_cubit.h"

namespace tarvolo {

PieChartCubit::PieChartCubit(const std::vector<PieSlice> &rows, QObject *parent)
    : SafeCubit<PieChartState>(PieChartInitial{}, parent) {
  loadData(rows);
}

void PieChartCubit::loadData(const std::vector<PieSlice> &rows) { emit(PieChartLoaded{rows, -1}); }

void PieChartCubit::updateData(const std::vector<PieSlice> &rows) {
  if (const auto *s = std::get_if<PieChartLoaded>(&state())) emit(s->copyWith(rows));
  else loadData(rows);
}

void PieChartCubit::setTouchedIndex(int index) {
  if (const auto *s = std::get_if<PieChartLoaded>(&state())) emit(s->copyWith(std::nullopt, index));
}

void PieChartCubit::clearTouchedIndex() {
  if (const auto *s = std::get_if<PieChartLoaded>(&state())) emit(s->copyWith(std::nullopt, -1));
}

}  // namespace tarvolo
