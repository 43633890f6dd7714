#pragma once

// What the credit and debit vertical generators share: the walk over the
// other legs of a pair and the texts that differ only by side.

#include "models/options/option_chain_model.h"

#include <algorithm>
#include <cmath>

namespace tarvolo::vertical_support {

// Visits, in chain order, every option of `side` whose strike lies within
// [minSpread, maxSpread] of `anchor` (both ends included, the distance taken
// as |anchor - strike|) and above the anchor (`above`) or below it. On a side
// whose strikes ascend the walk is bounded by binary searches; the window is
// widened by a rounding margin and every option in it is tested exactly, so
// the result is the same as testing every option of the side.
template <class Visit>
void forEachOtherLeg(const ChainSide &side, double anchor, bool above, double minSpread, double maxSpread, Visit &&visit) {
  const auto admissible = [&](const Option &o) {
    const double distance = std::fabs(anchor - o.strike);
    if (!(distance >= minSpread && distance <= maxSpread)) return false;
    return above ? o.strike > anchor : o.strike < anchor;
  };
  std::size_t begin = 0;
  std::size_t end = side.size();
  if (side.strikesAscending()) {
    const double margin = 1e-9 * (std::fabs(anchor) + std::fabs(minSpread) + std::fabs(maxSpread) + 1);
    if (above) {
      begin = side.lowerBound(anchor + minSpread - margin);
      end = side.upperBound(anchor + maxSpread + margin);
    } else {
      begin = side.lowerBound(anchor - maxSpread - margin);
      end = std::min(side.upperBound(anchor - minSpread + margin), side.lowerBound(anchor));
    }
  }
  for (std::size_t i = begin; i < end; ++i) {
    const Option &o = side.option(i);
    if (admissible(o)) visit(o);
  }
}

// Whether a step may hand back only its own best trades: true when no two
// options of the side share a strike, so that no trade of one step can
// duplicate a trade of another (the search's duplicate test compares the legs'
// strikes and expirations, and different expirations never match).
inline bool stepMayKeepOnlyItsBest(const ChainSide &side) { return side.strikesAscending() && side.strikes().size() == side.size(); }

}  // namespace tarvolo::vertical_support
