#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Short and long iron butterflies, one search per expiration.
class IronButterflyStrategy : public Strategy {
 public:
  explicit IronButterflyStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
