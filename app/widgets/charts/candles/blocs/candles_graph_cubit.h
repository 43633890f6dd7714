#pragma once

#include "state/safe_cubit.h"
#include "widgets/charts/candles/blocs/candles_graph_service.h"
#include "widgets/charts/candles/blocs/candles_graph_state.h"

namespace tarvolo {

// Sorts the candles of a candle chart and works out their span and ranges.
class CandlesGraphCubit : public SafeCubit<CandlesGraphState> {
  Q_OBJECT
 public:
  explicit CandlesGraphCubit(QObject *parent = nullptr) : SafeCubit<CandlesGraphState>(CandlesGraphInitialV2{}, parent) {}

  // Sorts `candles` in place by date, oldest first, and emits the loaded state.
  // An empty list loads too: both dates now, no ranges.
  void loadCandles(std::vector<Candle> &candles);

 private:
  CandlesGraphService service_;
};

}  // namespace tarvolo
