/*
 * Derives the merge step from the pixels one tick occupies, and answers 1 when the height, span or
 * tick size is not positive.
 */
#include "features/heatmap/engine/price_binner.h"

#include <climits>
#include <cmath>

namespace tarvolo {

int PriceBinner::binFactor(double priceSpan, double heightPx) const {
  if (!(heightPx > 0.0) || !(priceSpan > 0.0) || !(symbolInfo_.tickSize > 0.0)) return 1;
  const double ticks = std::round(priceSpan / symbolInfo_.tickSize);
  const double pxPerTick = ticks == 0.0 ? INFINITY : heightPx / ticks;
  if (pxPerTick >= 2.0) return 1;
  // 1000 ticks over 500 px give 0.5 px per tick, so need is 4 and the step is 5.
  const double need = std::ceil(2.0 / pxPerTick);
  for (const int step : {1, 2, 5, 10, 20, 50, 100, 200, 500})
    if (step >= need) return step;
  const double rounded = std::ceil(need / 1000.0) * 1000.0;
  return rounded >= static_cast<double>(INT_MAX) ? INT_MAX - INT_MAX % 1000 : static_cast<int>(rounded);
}

}  // namespace tarvolo
