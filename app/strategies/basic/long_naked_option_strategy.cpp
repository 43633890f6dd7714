#include "strategies/basic/long_naked_option_strategy.h"

namespace tarvolo {

LongNakedOptionStrategy::LongNakedOptionStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
