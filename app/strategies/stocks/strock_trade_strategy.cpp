#include "strategies/stocks/strock_trade_strategy.h"

namespace tarvolo {

StrockTradeStrategy::StrockTradeStrategy(QString id, bool isShort) : Strategy([&] {
  StrategyConfig config;
  config.id = std::move(id);
  config.isShort = isShort;
  return config;
}()) {}

}  // namespace tarvolo
