#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// Short and long iron condors ("SHORT_IRON_CONDOR", "LONG_IRON_CONDOR"), one
// search per expiration: an outer and an inner put below the price, an inner
// and an outer call above it, the inner pair sold (short) or bought (long).
class IronCondorStrategy : public Strategy {
 public:
  explicit IronCondorStrategy(StrategyConfig config = {});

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
  bool ranksAcceptedFirst() const override { return true; }
};

}  // namespace tarvolo
