#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// A plain stock position (STOCK_TRADE_LONG, STOCK_TRADE_SHORT): generates no
// trades; names itself and describes a stock trade.
class StrockTradeStrategy : public Strategy {
 public:
  StrockTradeStrategy(QString id, bool isShort);

  // "Short Stock" or "Long Stock".
  QString displayName() const override;
  // One row: "Short at" (negative) or "Long at" (positive) with the entry price.
  std::vector<TradeRow> tradeStats(const Trade &trade) const override;

  // A stock trade has no TL;DR text.
  QString howToSetupText() const override;
  QString youWinIfText() const override;
  QString maxWinText() const override;
  QString youLoseIfText() const override;
  QString maxLossText() const override;
  QString howToProtectText() const override;
};

}  // namespace tarvolo
