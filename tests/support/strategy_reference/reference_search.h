#pragma once

// Plain reference searches for the strategy families: every candidate built,
// every pair or quad tried in nested loops, no pruning, then a stable sort of
// everything collected. Slow on purpose; the randomized tests hold the real
// generators to exactly these results, and the benchmarks time them side by
// side.

#include "strategies/strategy.h"

#include <vector>

namespace tarvolo::reference {

// The reference result of strategy.findTrades(filter, options): dispatched
// by the strategy's class to its family below.
std::vector<Trade> findTrades(const Strategy &strategy, const StrategyFilterOption &filter, const TradeSearchOptions &options = {});

// The expirations a search scans, in filing order: whole days from `now`
// within [minDte, maxDte], with the strategy's side present.
std::vector<const ChainExpiration *> scannedExpirations(const Strategy &strategy, const DateTime &now);

// The search's selection over the trades of its generation steps, written
// plainly: a trade duplicating one of an earlier step (Strategy::isDuplicateTrade)
// is dropped, the rest stable-sorted by rating (none 0, NaN last), isOK
// trades first when `acceptedFirst`, and the first five kept.
std::vector<Trade> bestOfSteps(const std::vector<std::vector<Trade>> &steps, bool acceptedFirst);

// One function per family: the generation steps of a search, in order (one
// per candidate option, or one per expiration for the whole-expiration
// families), each with every trade the family accepts for it.
std::vector<std::vector<Trade>> singleOptionSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now);
std::vector<std::vector<Trade>> creditVerticalSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now);
std::vector<std::vector<Trade>> debitVerticalSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now);
std::vector<std::vector<Trade>> condorAndButterflySteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now);
std::vector<std::vector<Trade>> strangleAndStraddleSteps(const Strategy &strategy, const StrategyFilterOption &filter, const DateTime &now);

}  // namespace tarvolo::reference
