/*
 * Runs a whole reference search and selects its best trades. findTrades picks the family by the
 * strategy's dynamic type, gets that family's generation steps, and hands them to bestOfSteps for
 * duplicate removal, ranking and the final cut. The order of steps, and of trades within a step,
 * carries through to the result wherever ratings tie.
 */
#include "strategy_reference/reference_search.h"

#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"
#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"
#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::reference {

std::vector<const ChainExpiration *> scannedExpirations(const Strategy &strategy, const DateTime &now) {
  std::vector<const ChainExpiration *> out;
  for (const ChainExpiration &entry : strategy.optionChain().entries()) {
    const std::int64_t whole = wholeDaysUntil(entry.expiration, now);
    // Both ends are inclusive: with limits 7 and 30, expirations 7 and 30 whole days away are
    // scanned.
    if (whole < strategy.minDte || whole > strategy.maxDte) continue;
    if (!entry.side(strategy.sideToCheck)) continue;
    out.push_back(&entry);
  }
  return out;
}

std::vector<Trade> bestOfSteps(const std::vector<std::vector<Trade>> &steps, bool acceptedFirst) {
  std::vector<Trade> kept;
  for (const std::vector<Trade> &step : steps) {
    // Fixed before the step is added, so trades are compared with earlier steps alone. Two
    // matching trades inside one step are both kept.
    const std::size_t earlier = kept.size();
    for (const Trade &t : step) {
      bool duplicate = false;
      // Duplicates have the same entry price (it is part of the identity
      // Strategy::isDuplicateTrade compares): the cheap test first, so that the
      // identities, which look up each leg by name, are built only for trades
      // that may match. The result is the same.
      for (std::size_t i = 0; i < earlier && !duplicate; ++i)
        duplicate = kept[i].entryPrice == t.entryPrice && Strategy::isDuplicateTrade(kept[i], t);
      if (!duplicate) kept.push_back(t);
    }
  }
  const auto rank = [](const Trade &t) {
    const double r = t.tradeRating.value_or(0.0);
    // NaN compares false with everything, which would break the strict ordering std::stable_sort
    // requires. Mapping it to minus infinity puts such trades last.
    return std::isnan(r) ? -std::numeric_limits<double>::infinity() : r;
  };
  std::stable_sort(kept.begin(), kept.end(), [&](const Trade &a, const Trade &b) {
    // A missing isOK counts as not accepted.
    if (acceptedFirst && a.isOK.value_or(false) != b.isOK.value_or(false)) return a.isOK.value_or(false);
    return rank(a) > rank(b);
  });
  if (kept.size() > Strategy::maxTradesPerSearch) kept.resize(Strategy::maxTradesPerSearch);
  return kept;
}

std::vector<Trade> findTrades(const Strategy &strategy, const StrategyFilterOption &filter, const TradeSearchOptions &options) {
  // Taken once, so that every expiration is measured from the same instant.
  const DateTime now = options.now.value_or(DateTime::now());
  std::vector<std::vector<Trade>> steps;
  // A strategy matching none of these classes leaves the steps empty and yields no trades.
  if (dynamic_cast<const ShortOptionStrategy *>(&strategy) || dynamic_cast<const LongNakedOptionStrategy *>(&strategy)) {
    steps = singleOptionSteps(strategy, filter, now);
  } else if (dynamic_cast<const CreditVerticalStrategy *>(&strategy)) {
    steps = creditVerticalSteps(strategy, filter, now);
  } else if (dynamic_cast<const DebitVerticalStrategy *>(&strategy)) {
    steps = debitVerticalSteps(strategy, filter, now);
  } else if (dynamic_cast<const IronCondorStrategy *>(&strategy) || dynamic_cast<const IronButterflyStrategy *>(&strategy)) {
    steps = condorAndButterflySteps(strategy, filter, now);
  } else if (dynamic_cast<const StrangleStrategy *>(&strategy) || dynamic_cast<const StraddleStrategy *>(&strategy)) {
    steps = strangleAndStraddleSteps(strategy, filter, now);
  }
  std::vector<Trade> best = bestOfSteps(steps, strategy.ranksAcceptedFirst());
  for (Trade &t : best) {
    // Fills in the strategy's company just where the generator left it unset.
    if (!t.company) t.company = strategy.company();
  }
  return best;
}

}  // namespace tarvolo::reference
