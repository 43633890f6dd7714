#pragma once

#include "models/options/strategy_filter_model.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace tarvolo {

// The strategies list's fetch of the user's saved strategy filters. The list
// starts without saved filters: the result is empty and no request is made.
QCoro::Task<std::vector<StrategyFilter>> fetchUserStrategyFilters();

}  // namespace tarvolo
