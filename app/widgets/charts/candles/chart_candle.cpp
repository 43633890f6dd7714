/*
 * Converts market candles into the chart's flat form one by one, keeping their order and count, so
 * an index means the same candle in both lists.
 */
#include "widgets/charts/candles/chart_candle.h"

namespace tarvolo {

ChartCandle toChartCandle(const Candle &c) {
  ChartCandle out;
  out.time = c.date.millisecondsSinceEpoch();
  out.open = c.open;
  out.high = c.high;
  out.low = c.low;
  out.close = c.close;
  out.volume = c.volume.toDouble();
  return out;
}

std::vector<ChartCandle> toChartCandles(const std::vector<Candle> &candles) {
  std::vector<ChartCandle> out;
  out.reserve(candles.size());
  for (const Candle &c : candles) out.push_back(toChartCandle(c));
  return out;
}

}  // namespace tarvolo
