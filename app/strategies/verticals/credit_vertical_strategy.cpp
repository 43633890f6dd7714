#include "strategies/verticals/credit_vertical_strategy.h"

namespace tarvolo {

CreditVerticalStrategy::CreditVerticalStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

}  // namespace tarvolo
