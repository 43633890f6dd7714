#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// Short and long iron butterflies ("SHORT_BUTTERFLY", "LONG_BUTTERFLY"), one
// search per expiration: an iron condor whose inner put and inner call share
// one strike near the price.
class IronButterflyStrategy : public Strategy {
 public:
  explicit IronButterflyStrategy(StrategyConfig config = {});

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
