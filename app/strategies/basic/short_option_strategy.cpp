#include "strategies/basic/short_option_strategy.h"

namespace tarvolo {

ShortOptionStrategy::ShortOptionStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
