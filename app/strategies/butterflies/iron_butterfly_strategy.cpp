#include "strategies/butterflies/iron_butterfly_strategy.h"

namespace tarvolo {

IronButterflyStrategy::IronButterflyStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
