/*
 * Finds the listed strike closest to a price and turns a percentile threshold into a whole-number
 * key.
 */
#include "strategies/shared/strike_windows.h"

namespace tarvolo {

std::optional<double> nearestStrike(const ChainSide *side, double target) {
  if (!side || side->strikes().empty()) return std::nullopt;
  // With ascending strikes the side's bisecting lookup picks the same strike.
  if (side->strikesAscending()) return side->closest(target)->strike;
  const auto strikes = side->strikes();
  double best = strikes[0];
  // On a tie the later strike wins: target 100 with 105, then 95, gives 95.
  for (std::size_t i = 1; i < strikes.size(); ++i) {
    if (!(std::fabs(best - target) < std::fabs(strikes[i] - target))) best = strikes[i];
  }
  return best;
}

std::int64_t wholePercentile(double value) {
  // NaN passes through clamp, and casting it is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::trunc(std::clamp(value, -1e15, 1e15)));
}

}  // namespace tarvolo
