#pragma once

#include "state/safe_cubit.h"
#include "widgets/charts/treemap/blocs/datatree_graph_state.h"

namespace tarvolo {

// Holds the treemap's rows and the aggregates of their groups.
class DatatreeGraphCubit : public SafeCubit<DatatreeGraphState> {
  Q_OBJECT
 public:
  explicit DatatreeGraphCubit(const std::vector<TreemapNode> &rows, QObject *parent = nullptr);

  void loadData(const std::vector<TreemapNode> &rows);
  // The same loaded state from new rows; equal rows change nothing.
  void updateData(const std::vector<TreemapNode> &rows);

  static DatatreeGraphLoaded loadedFrom(const std::vector<TreemapNode> &rows);
  // The rows whose value, read leniently, is above 0.
  static std::vector<TreemapNode> keptRows(const std::vector<TreemapNode> &rows);
};

}  // namespace tarvolo
