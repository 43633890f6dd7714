#pragma once

#include "state/safe_cubit.h"
#include "widgets/charts/pie/blocs/pie_chart_state.h"

namespace tarvolo {

// The painter pie chart's rows and its highlighted slice.
class PieChartCubit : public SafeCubit<PieChartState> {
  Q_OBJECT
 public:
  explicit PieChartCubit(const std::vector<PieSlice> &rows, QObject *parent = nullptr);

  void loadData(const std::vector<PieSlice> &rows);
  // New rows keep the highlighted slice.
  void updateData(const std::vector<PieSlice> &rows);
  void setTouchedIndex(int index);
  void clearTouchedIndex();
};

}  // namespace tarvolo
