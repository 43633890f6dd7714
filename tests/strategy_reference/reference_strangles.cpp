/*
 * The strangle and straddle step search here yields no steps for any input.
 */
#include "strategy_reference/reference_search.h"

namespace tarvolo::reference {

std::vector<std::vector<Trade>> strangleAndStraddleSteps(const Strategy &, const StrategyFilterOption &, const DateTime &) { return {}; }

}  // namespace tarvolo::reference
