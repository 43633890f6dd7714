#pragma once

// Helpers of the plain reference searches of the whole-expiration families
// (condors and butterflies, strangles and straddles).

#include "strategy_reference/reference_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace tarvolo::reference {

// The strike nearest to `target`, read as stated: compared pairwise from the
// first, the earlier strike staying only when strictly nearer. Empty list: none.
inline std::optional<double> plainNearestStrike(std::span<const double> strikes, double target) {
  if (strikes.empty()) return std::nullopt;
  double best = strikes[0];
  for (std::size_t i = 1; i < strikes.size(); ++i) {
    if (!(std::fabs(best - target) < std::fabs(strikes[i] - target))) best = strikes[i];
  }
  return best;
}

// Bounds the trades of one whole-expiration step while it is built: a step
// shares no trade with another (its legs expire on its own date), so only its
// own best five can reach the search's five, and a stable sort of a prefix cut
// to its best five keeps every one of them. Sorts and cuts once `trades`
// holds more than `limit`.
inline void keepStepBounded(std::vector<Trade> &trades, bool acceptedFirst, std::size_t limit = 4096) {
  if (trades.size() <= limit) return;
  const auto rank = [](const Trade &t) {
    const double r = t.tradeRating.value_or(0.0);
    return std::isnan(r) ? -std::numeric_limits<double>::infinity() : r;
  };
  std::stable_sort(trades.begin(), trades.end(), [&](const Trade &a, const Trade &b) {
    if (acceptedFirst && a.isOK.value_or(false) != b.isOK.value_or(false)) return a.isOK.value_or(false);
    return rank(a) > rank(b);
  });
  trades.resize(Strategy::maxTradesPerSearch);
}

// The expirations a whole-expiration search hands to its step: those scanned
// whose side lists at least one option.
inline std::vector<const ChainExpiration *> wholeExpirationSteps(const Strategy &strategy, const DateTime &now) {
  std::vector<const ChainExpiration *> out;
  for (const ChainExpiration *entry : scannedExpirations(strategy, now)) {
    if (!entry->side(strategy.sideToCheck)->empty()) out.push_back(entry);
  }
  return out;
}

}  // namespace tarvolo::reference
