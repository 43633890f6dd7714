#pragma once

#include "models/market/candle_model.h"

#include <optional>
#include <vector>

namespace tarvolo {

// A candle as the candlestick chart reads it: time in milliseconds since the
// epoch and the prices and volume as reals. Amount, change and change ratio
// are not filled in.
struct ChartCandle {
  qint64 time = 0;
  double open = 0, high = 0, low = 0, close = 0;
  double volume = 0;
  std::optional<double> amount, change, ratio;
  bool operator==(const ChartCandle &) const = default;
};

ChartCandle toChartCandle(const Candle &candle);
std::vector<ChartCandle> toChartCandles(const std::vector<Candle> &candles);

}  // namespace tarvolo
