#include "widgets/charts/treemap/blocs/datatree_graph_cubit.h"

namespace tarvolo {

DatatreeGraphCubit::DatatreeGraphCubit(const std::vector<Json> &rows, QObject *parent)
    : SafeCubit<DatatreeGraphState>(DatatreeGraphInitial{}, parent) {
  loadData(rows);
}

std::vector<Json> DatatreeGraphCubit::keptRows(const std::vector<Json> &rows) {
  std::vector<Json> kept;
  for (const Json &r : rows) {
    if (treemapRowNumber(r, "value") > 0) kept.push_back(r);
  }
  return kept;
}

DatatreeGraphLoaded DatatreeGraphCubit::loadedFrom(const std::vector<Json> &rows) {
  if (rows.empty()) return {};
  const std::vector<Json> kept = keptRows(rows);
  DatatreeGraphLoaded s;
  s.rows = rows;
  if (!kept.empty() && kept.front().is_object() && kept.front().contains("group"))
    s.groups = TreemapDataProcessor::aggregateByGroup(kept);
  return s;
}

void DatatreeGraphCubit::loadData(const std::vector<Json> &rows) { emit(loadedFrom(rows)); }

void DatatreeGraphCubit::updateData(const std::vector<Json> &rows) {
  if (!std::holds_alternative<DatatreeGraphLoaded>(state())) {
    loadData(rows);
    return;
  }
  emit(loadedFrom(rows));
}

}  // namespace tarvolo
