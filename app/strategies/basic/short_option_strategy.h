#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// The figures of one short option against the filter options (the trade-data
// map of the family). `skip`: rejected before any scoring (strike on the wrong
// side of the price or too close to it, |delta| above the filter's minDelta);
// its map form is then {"skip": true} alone.
struct ShortOptionTradeData {
  bool skip = false;
  bool allOk = false;
  bool marginToReturnOk = false;     // premium as a percentage of the margin above the minimum
  bool premiumOk = false;            // premium in dollars above the minimum net credit
  bool marginRequirementOk = false;  // margin below the maximum
  double marginRequirement = 0;      // dollars for one contract
  double premium = 0;                // dollars for one contract (mid x 100)
  double marginToReturn = 0;         // premium / margin x 100

  Json toJson() const;
  bool operator==(const ShortOptionTradeData &) const = default;
};

// Sells one option of the chain (short and covered puts and calls; the
// covered ids differ only in their display name: no stock position is
// checked or built).
class ShortOptionStrategy : public Strategy {
 public:
  explicit ShortOptionStrategy(StrategyConfig config = {});

  // The figures of `option` against the chain company's price.
  ShortOptionTradeData tradeData(const Option &option, const StrategyFilterOption &filterOptions) const;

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
  std::unique_ptr<StepPreviewer> stepPreviewer(const StrategyFilterOption &filterOptions) const override;

 private:
  friend class ShortOptionStepPreviewer;
  ShortOptionTradeData tradeData(const Option &option, const StrategyFilterOption &filterOptions, double price) const;
  // The chance that the option expires worthless, read off the delta of the
  // option nearest to its break-even.
  double probabilityOfProfit(const TradeCandidate &candidate, double breakEven) const;
  // The figures of an accepted option that its rating reads, set on `trade`.
  static void setRatedFigures(Trade &trade, const ShortOptionTradeData &data, double mid, double price, double probabilityOfProfit);
  bool isPut() const;
};

}  // namespace tarvolo
