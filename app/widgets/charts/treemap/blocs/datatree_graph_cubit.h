#pragma once

#include "state/safe_cubit.h"
#include "widgets/charts/treemap/blocs/datatree_graph_state.h"

namespace tarvolo {

// Holds the treemap's rows and the aggregates of their groups.
class DatatreeGraphCubit : public SafeCubit<DatatreeGraphState> {
  Q_OBJECT
 public:
  explicit DatatreeGraphCubit(const std::vector<Json> &rows, QObject *parent = nullptr);

  void loadData(const std::vector<Json> &rows);
  // The same loaded state from new rows; equal rows change nothing.
  void updateData(const std::vector<Json> &rows);

  static DatatreeGraphLoaded loadedFrom(const std::vector<Json> &rows);
  // The rows whose value, read leniently, is above 0.
  static std::vector<Json> keptRows(const std::vector<Json> &rows);
};

}  // namespace tarvolo
