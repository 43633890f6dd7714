#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Sells a vertical spread for a credit (credit put and call spreads).
class CreditVerticalStrategy : public Strategy {
 public:
  explicit CreditVerticalStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
