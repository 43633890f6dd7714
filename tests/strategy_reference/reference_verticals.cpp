/*
 * Both vertical step searches, credit and debit, ignore their arguments and give back an empty
 * list of steps.
 */
#include "strategy_reference/reference_search.h"

namespace tarvolo::reference {

std::vector<std::vector<Trade>> creditVerticalSteps(const Strategy &, const StrategyFilterOption &, const DateTime &) { return {}; }

std::vector<std::vector<Trade>> debitVerticalSteps(const Strategy &, const StrategyFilterOption &, const DateTime &) { return {}; }

}  // namespace tarvolo::reference
