#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Sells one option of the chain (short and covered puts and calls).
class ShortOptionStrategy : public Strategy {
 public:
  explicit ShortOptionStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
