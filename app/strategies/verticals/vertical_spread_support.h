#pragma once

// What the credit and debit vertical generators share: the walk over the
// other legs of a pair and the texts that differ only by side.

#include "strategies/strategy.h"
#include "strategies/basic/option_strategy_support.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// The values of one accepted pair that its trade's rating reads, computed
// once so that ranking a pair and building its trade read the same numbers
// (a family derives its own figures from it).
struct PairFigures {
  bool accepted = false;  // the trade's isOK
  double probabilityOfProfit = 0;
  double targetUp = 0;
  double targetDown = 0;
  double marginRequirement = 0;
  double marginToReturn = 0;
  double profitToDebit = 0;
  double premiumToUnderlying = 0;
};

inline void setRatingInputs(Trade &t, const PairFigures &f) {
  t.probabilityOfProfit = f.probabilityOfProfit;
  t.isOK = f.accepted;
  t.targetPriceMovePercentileUp = f.targetUp;
  t.targetPriceMovePercentileDown = f.targetDown;
  t.marginRequirement = f.marginRequirement;
  t.marginToPremiumRatio = f.marginToReturn;
  t.profitToDebitRatio = f.profitToDebit;
  t.premiumToUnderlyingRatio = f.premiumToUnderlying;
}

// The trades of one generation step whose anchor leg (the option handed to
// the step, the trade's first leg, `anchorAction`) pairs with the other legs
// of `side` within the spread window, above or below it. `evaluate(other)`
// gives a pair's figures (an optional of a type derived from PairFigures),
// empty when the pair forms no trade; `build(other, figures)` builds its trade without the rating inputs, which are set here,
// and without the rating. Where the step may keep only its best (see above),
// each pair is ranked on a probe and only trades that can enter the step's
// best five are built; otherwise every pair's trade is built and rated.
// A ranked pair that could not enter `kept` either (the search's trades so
// far, when given) is not built: the search would not keep it.
template <class Evaluate, class Build>
std::vector<Trade> stepTrades(const ChainSide &side, const Option &anchor, LegAction anchorAction, bool above, const StrategyFilterOption &filter,
                              bool acceptedFirst, const TopTrades *kept, Evaluate &&evaluate, Build &&build) {
  if (!stepMayKeepOnlyItsBest(side)) {
    std::vector<Trade> trades;
    forEachOtherLeg(side, anchor.strike, above, filter.minSpread, filter.maxSpread, [&](const Option &other) {
      const auto f = evaluate(other);
      if (!f) return;
      Trade t = build(other, *f);
      setRatingInputs(t, *f);
      trades.push_back(Strategy::rated(t));
    });
    return trades;
  }
  TopTrades best(Strategy::maxTradesPerSearch, acceptedFirst);
  strategy_support::RatingProbe probe{anchorAction, anchorAction == LegAction::BUY ? LegAction::SELL : LegAction::BUY};
  probe.setLegOption(0, anchor);
  forEachOtherLeg(side, anchor.strike, above, filter.minSpread, filter.maxSpread, [&](const Option &other) {
    const auto f = evaluate(other);
    if (!f) return;
    setRatingInputs(probe.trade(), *f);
    probe.setLegOption(1, other);
    const double points = probe.points();
    if (!best.wouldKeep(f->accepted, points)) return;
    if (kept && !kept->wouldKeep(f->accepted, points)) return;
    Trade t = build(other, *f);
    setRatingInputs(t, *f);
    t.tradeRating = points;
    best.offer(std::move(t));
  });
  return best.take();
}

}  // namespace tarvolo::vertical_support
