#pragma once

// Index windows over ascending strike lists, shared by the whole-expiration
// generators (condors and butterflies, strangles and straddles). A window is
// a superset of the indices a test can pass, found by bisection with the
// test's own monotone arithmetic; every index inside still gets the exact test,
// so a window never changes a result, it only leaves out what cannot pass.

#include "models/options/option_chain_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tarvolo {

// The strike of a side nearest to `target`: among the side's distinct strikes
// in their order, compared pairwise from the first, the earlier one staying
// only when strictly nearer (so with ascending strikes a tie goes to the higher
// one). Empty when the side is missing or lists no option.
std::optional<double> nearestStrike(const ChainSide *side, double target);

// The whole part of a percentile threshold, as the key of a percentile table
// (saturated at ±1e15, NaN 0).
std::int64_t wholePercentile(double value);

// Indices [begin, end) of a list.
struct IndexRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool empty() const { return begin >= end; }
  IndexRange intersect(IndexRange o) const { return {std::max(begin, o.begin), std::min(end, o.end)}; }
};

// The first index in [0, count) at which `test(i)` holds, count when none;
// `test` must be false and then true along the list.
template <class Test>
std::size_t firstIndexWhere(std::size_t count, Test test) {
  std::size_t lo = 0, hi = count;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (test(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// For a list of lower strikes L ascending (strikeAt(i) non-decreasing, no NaN)
// against one higher strike H: the smallest run of indices holding every L for
// which OptionChain::isBalancedAroundPrice(L, H, atm, price) can hold. With
// D = ((L + H) / 2) / price - 1 non-decreasing in L, each of its three cases is
// a run of its own (H - atm == atm - L with D >= 0; 0 < D < 0.05; H <= atm with
// |D| < 0.05), and the result is the hull of the three. The whole list when
// the price is not a positive finite number, where D is not monotone.
template <class StrikeAt>
IndexRange balancedLowerStrikes(std::size_t count, StrikeAt strikeAt, double higher, double atm, double price) {
  if (!(price > 0) || !std::isfinite(price) || !std::isfinite(higher) || !std::isfinite(atm)) return {0, count};
  const auto distance = [&](std::size_t i) { return ((strikeAt(i) + higher) / 2) / price - 1; };
  IndexRange hull{count, 0};
  const auto join = [&](std::size_t b, std::size_t e) {
    if (b >= e) return;
    hull.begin = std::min(hull.begin, b);
    hull.end = std::max(hull.end, e);
  };
  const std::size_t belowFivePercent = firstIndexWhere(count, [&](std::size_t i) { return !(distance(i) < 0.05); });
  const std::size_t lowest = higher <= atm ? firstIndexWhere(count, [&](std::size_t i) { return distance(i) > -0.05; })
                                           : firstIndexWhere(count, [&](std::size_t i) { return distance(i) > 0; });
  join(lowest, belowFivePercent);
  const double above = higher - atm;
  const std::size_t mirrorBegin = firstIndexWhere(count, [&](std::size_t i) { return atm - strikeAt(i) <= above; });
  const std::size_t mirrorEnd = firstIndexWhere(count, [&](std::size_t i) { return atm - strikeAt(i) < above; });
  const std::size_t atOrAbovePrice = firstIndexWhere(count, [&](std::size_t i) { return distance(i) >= 0; });
  join(std::max(mirrorBegin, atOrAbovePrice), mirrorEnd);
  return hull.empty() ? IndexRange{} : hull;
}

// The indices whose strike L satisfies L <= H (or L == H with `equal`) in a
// list of strikes ascending.
template <class StrikeAt>
IndexRange strikesUpTo(std::size_t count, StrikeAt strikeAt, double higher, bool equal) {
  const std::size_t end = firstIndexWhere(count, [&](std::size_t i) { return strikeAt(i) > higher; });
  const std::size_t begin = equal ? firstIndexWhere(count, [&](std::size_t i) { return strikeAt(i) >= higher; }) : 0;
  return {begin, end};
}

}  // namespace tarvolo
