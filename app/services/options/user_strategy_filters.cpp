/*
 * A coroutine that finishes at once with an empty filter list.
 */
#include "services/options/user_strategy_filters.h"

namespace tarvolo {

QCoro::Task<std::vector<StrategyFilter>> fetchUserStrategyFilters() { co_return std::vector<StrategyFilter>{}; }

}  // namespace tarvolo
