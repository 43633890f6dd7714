#pragma once

#include "models/options/strategy_model.h"

namespace tarvolo {

// A plain stock position (STOCK_TRADE_LONG, STOCK_TRADE_SHORT): generates no
// trades; names itself and describes a stock trade.
class StrockTradeStrategy : public Strategy {
 public:
  StrockTradeStrategy(QString id, bool isShort);
};

}  // namespace tarvolo
