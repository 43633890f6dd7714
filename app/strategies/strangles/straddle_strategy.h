#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// Short and long straddles, one search per expiration.
class StraddleStrategy : public Strategy {
 public:
  explicit StraddleStrategy(StrategyConfig config = {});
};

}  // namespace tarvolo
