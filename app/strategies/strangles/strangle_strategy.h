#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Short and long strangles, one search per expiration.
class StrangleStrategy : public Strategy {
 public:
  explicit StrangleStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
