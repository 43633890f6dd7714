/*
 * Computes a moving average and a relative strength index in one pass over the values. Each result
 * has as many entries as its input, so entry i belongs to value i and stays absent until enough
 * values are known.
 */
#include "widgets/charts/candles/candle_indicators.h"

namespace tarvolo {

std::vector<std::optional<double>> movingAverage(std::span<const double> values, int period) {
  std::vector<std::optional<double>> out(values.size());
  if (period < 1) return out;
  const std::size_t p = std::size_t(period);
  double sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    sum += values[i];
    // Dropping the value that leaves the window keeps the sum current: for 1, 2, 3, 4 and period
    // 3, the last sum is 10 - 1 = 9, mean 3.
    if (i >= p) sum -= values[i - p];
    if (i + 1 >= p) out[i] = sum / double(p);
  }
  return out;
}

std::vector<std::optional<double>> relativeStrengthIndex(std::span<const double> closes, int period) {
  std::vector<std::optional<double>> out(closes.size());
  // A period of 14 changes needs 15 closes.
  if (period < 1 || closes.size() <= std::size_t(period)) return out;
  const std::size_t p = std::size_t(period);
  auto rsi = [](double gain, double loss) {
    // Handled apart because the ratio below divides by loss. Gain 3 and loss 1 would give 100 -
    // 100 / 4 = 75.
    if (loss == 0) return gain == 0 ? 50.0 : 100.0;
    return 100.0 - 100.0 / (1.0 + gain / loss);
  };
  double gain = 0, loss = 0;
  for (std::size_t i = 1; i <= p; ++i) {
    const double d = closes[i] - closes[i - 1];
    if (d > 0) gain += d;
    else loss -= d;
  }
  gain /= double(p);
  loss /= double(p);
  out[p] = rsi(gain, loss);
  for (std::size_t i = p + 1; i < closes.size(); ++i) {
    const double d = closes[i] - closes[i - 1];
    // With period 14, an average gain of 1 followed by a rise of 15 becomes (13 + 15) / 14 = 2,
    // while the average loss shrinks to 13/14.
    gain = (gain * double(p - 1) + (d > 0 ? d : 0)) / double(p);
    loss = (loss * double(p - 1) + (d < 0 ? -d : 0)) / double(p);
    out[i] = rsi(gain, loss);
  }
  return out;
}

}  // namespace tarvolo
