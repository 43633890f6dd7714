#include "strategies/strangles/straddle_strategy.h"

namespace tarvolo {

StraddleStrategy::StraddleStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
