#include "strategies/strangles/strangle_strategy.h"

namespace tarvolo {

StrangleStrategy::StrangleStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
