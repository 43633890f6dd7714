/*
 * Turns a list of candles into one loaded state, with the value ranges taken from the service, and
 * emits it. The caller's own list is reordered on the way.
 */
#include "widgets/charts/candles/blocs/candles_graph_cubit.h"

#include <algorithm>

namespace tarvolo {

void CandlesGraphCubit::loadCandles(std::vector<Candle> &candles) {
  CandlesGraphLoadedV2 s;
  if (candles.empty()) {
    s.startDate = s.endDate = DateTime::now();
    emit(std::move(s));
    return;
  }
  // Must run before front() and back() are read as the span. A stable sort keeps candles of equal
  // date in their given order.
  std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  s.candles = candles;
  s.visibleCandles = candles;
  s.startDate = candles.front().date;
  s.endDate = candles.back().date;
  const CandleValueRange price = service_.calculatePriceRange(candles);
  const CandleValueRange volume = service_.calculateVolumeRange(candles);
  s.minPrice = price.min;
  s.maxPrice = price.max;
  s.minVolume = volume.min;
  s.maxVolume = volume.max;
  emit(std::move(s));
}

}  // namespace tarvolo
