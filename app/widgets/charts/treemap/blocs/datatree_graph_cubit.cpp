/*
 * Turns treemap rows into a loaded state and emits it. The state keeps the rows as given, while
 * the group aggregates are built only from rows with a value above 0.
 */
#include "widgets/charts/treemap/blocs/datatree_graph_cubit.h"

namespace tarvolo {

DatatreeGraphCubit::DatatreeGraphCubit(const std::vector<TreemapNode> &rows, QObject *parent)
    : SafeCubit<DatatreeGraphState>(DatatreeGraphInitial{}, parent) {
  loadData(rows);
}

std::vector<TreemapNode> DatatreeGraphCubit::keptRows(const std::vector<TreemapNode> &rows) {
  std::vector<TreemapNode> kept;
  for (const TreemapNode &r : rows) {
    if (r.value > 0) kept.push_back(r);
  }
  return kept;
}

DatatreeGraphLoaded DatatreeGraphCubit::loadedFrom(const std::vector<TreemapNode> &rows) {
  if (rows.empty()) return {};
  const std::vector<TreemapNode> kept = keptRows(rows);
  DatatreeGraphLoaded s;
  s.rows = rows;
  // The first kept row decides for the whole list: if it has no group, no aggregates are built,
  // even when later rows have one.
  if (!kept.empty() && kept.front().group)
    s.groups = TreemapDataProcessor::aggregateByGroup(kept);
  return s;
}

void DatatreeGraphCubit::loadData(const std::vector<TreemapNode> &rows) { emit(loadedFrom(rows)); }

void DatatreeGraphCubit::updateData(const std::vector<TreemapNode> &rows) {
  if (!std::holds_alternative<DatatreeGraphLoaded>(state())) {
    loadData(rows);
    return;
  }
  emit(loadedFrom(rows));
}

}  // namespace tarvolo
