#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// Short and long strangles ("SHORT_STRANGLE", "LONG_STRANGLE"), one search per
// expiration: a put below the price and a call above it, both sold or both
// bought.
class StrangleStrategy : public Strategy {
 public:
  explicit StrangleStrategy(StrategyConfig config = {});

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
