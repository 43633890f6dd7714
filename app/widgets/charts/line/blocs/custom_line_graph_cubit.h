#pragma once

#include "state/safe_cubit.h"
#include "widgets/charts/line/blocs/custom_line_graph_state.h"

namespace tarvolo {

// Keeps the sorted points of a line chart and the series the user has hidden.
class CustomLineGraphCubit : public SafeCubit<CustomLineGraphState> {
  Q_OBJECT
 public:
  // Sorts the points and emits the first loaded state at once.
  explicit CustomLineGraphCubit(const LinePoints &points, QObject *parent = nullptr);

  // Hides a visible series or shows a hidden one; the last visible series
  // cannot be hidden. Does nothing before the first loaded state.
  void toggleHide(const QString &name);
  // New points: hidden series that are still present stay hidden.
  void updateData(const LinePoints &points);

  const LinePoints &allPoints() const { return allPoints_; }

 private:
  LinePoints allPoints_;
};

}  // namespace tarvolo
