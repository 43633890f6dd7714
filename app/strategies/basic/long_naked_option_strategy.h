#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Buys one option of the chain (long calls and puts).
class LongNakedOptionStrategy : public Strategy {
 public:
  explicit LongNakedOptionStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
