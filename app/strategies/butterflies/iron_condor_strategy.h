#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Short and long iron condors, one search per expiration.
class IronCondorStrategy : public Strategy {
 public:
  explicit IronCondorStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
