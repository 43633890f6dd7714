#include "strategies/butterflies/iron_condor_strategy.h"

namespace tarvolo {

IronCondorStrategy::IronCondorStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
