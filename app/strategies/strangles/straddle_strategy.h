#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// Short and long straddles ("SHORT_STRADDLE", "LONG_STRADDLE"), one search per
// expiration: a put and a call at one strike near the price, both sold or both
// bought.
class StraddleStrategy : public Strategy {
 public:
  explicit StraddleStrategy(StrategyConfig config = {});

  std::vector<Trade> generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const override;
  std::vector<TradeRow> tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const override;
  std::vector<TradeRow> tradeStats(const Trade &trade) const override;
  QString displayName() const override;
  QString tldrText() const override;
  QString howToSetupText() const override;
  QString youWinIfText() const override;
  QString maxWinText() const override;
  QString youLoseIfText() const override;
  QString maxLossText() const override;
  QString howToProtectText() const override;
  bool ranksAcceptedFirst() const override { return true; }
};

}  // namespace tarvolo
