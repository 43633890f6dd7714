#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Buys a vertical spread for a debit (debit put and call spreads).
class DebitVerticalStrategy : public Strategy {
 public:
  explicit DebitVerticalStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
