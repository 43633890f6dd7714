/*
 * Computes the padded price range and the volume range of a candle list in one pass each.
 */
#include "widgets/charts/candles/blocs/candles_graph_service.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo {

CandleValueRange CandlesGraphService::calculatePriceRange(const std::vector<Candle> &candles) const {
  if (candles.empty()) return {};
  // Opposite infinities let the first finite value replace them; if either survives the loop, the
  // result is 0..0.
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  for (const Candle &c : candles) {
    if (std::isfinite(c.low)) low = std::min(low, c.low);
    if (std::isfinite(c.high)) high = std::max(high, c.high);
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return {};
  // Low 100 and high 200 give a pad of 5, so 95..205.
  const double pad = (high - low) * 0.05;
  return {low - pad, high + pad};
}

CandleValueRange CandlesGraphService::calculateVolumeRange(const std::vector<Candle> &candles) const {
  if (candles.empty()) return {};
  double largest = 0;
  for (const Candle &c : candles) largest = std::max(largest, c.volume.toDouble());
  // A largest volume of 1000 gives about 1100 as the top.
  return {0, largest * 1.1};
}

}  // namespace tarvolo
