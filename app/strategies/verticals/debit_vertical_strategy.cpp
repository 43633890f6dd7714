#include "strategies/verticals/debit_vertical_strategy.h"

namespace tarvolo {

DebitVerticalStrategy::DebitVerticalStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
