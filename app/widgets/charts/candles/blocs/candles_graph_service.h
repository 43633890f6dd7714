#pragma once

#include "models/market/candle_model.h"

#include <vector>

namespace tarvolo {

// A "min" and "max" pair.
struct CandleValueRange {
  double min = 0;
  double max = 0;
  bool operator==(const CandleValueRange &) const = default;
};

// Stateless calculator of the candle chart's ranges.
class CandlesGraphService {
 public:
  // Lowest low to highest high, padded by 5 % of their distance on each side;
  // values that are not numbers are skipped. No candles: 0..0.
  CandleValueRange calculatePriceRange(const std::vector<Candle> &candles) const;
  // 0 to the largest volume x 1.1. No candles: 0..0.
  CandleValueRange calculateVolumeRange(const std::vector<Candle> &candles) const;
};

}  // namespace tarvolo
