#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// The figures of one long option against the filter options (the trade-data
// map of the family; toJson gives the map with its keys).
struct LongOptionTradeData {
  bool allOk = false;
  bool priceAndDeltaOk = false;              // |delta| within the bounds, strike far enough from the price
  bool canEarnMore = false;                  // the delta-weighted expected gain exceeds the premium
  bool marginToReturnOk = false;             // expected gain per unit of premium above the minimum
  bool maxDebitOk = false;                   // premium below the allowed share of the price
  bool expectedPriceAboveBreakeven = false;  // the expected move reaches beyond the break-even
  double breakevenBottom = 0;                // strike - premium
  double breakevenTop = 0;                   // strike + premium
  double expectedMoveDown = 0;               // the price after the expected fall
  double expectedMoveUp = 0;                 // the price after the expected rise

  Json toJson() const;
  bool operator==(const LongOptionTradeData &) const = default;
};

// Buys one option of the chain (long calls and puts). Every option handed to
// the step becomes one trade; the checks only decide its isOK. The trades
// carry no rating, so the search ranks the accepted ones first.
class LongNakedOptionStrategy : public Strategy {
 public:
  explicit LongNakedOptionStrategy(StrategyConfig config = {});

  // The figures of `option` with the chain's company and volatility data.
  LongOptionTradeData tradeData(const Option &option, const StrategyFilterOption &filterOptions) const;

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
  std::unique_ptr<StepPreviewer> stepPreviewer(const StrategyFilterOption &filterOptions) const override;

 private:
  friend class LongOptionStepPreviewer;
  // What one step reads of the company once: the price, the expected gain
  // and the expected moves.
  struct Market {
    double price = 0;
    double expectedGain = 0;  // dollars per contract
    double moveUp = 0;        // expected rise, a fraction of the price
    double moveDown = 0;      // expected fall, a fraction of the price
  };
  Market marketFor(const Company &company, const StrategyFilterOption &filterOptions) const;
  LongOptionTradeData tradeData(const Option &option, const StrategyFilterOption &filterOptions, const Market &market) const;
  bool isPut() const;
};

}  // namespace tarvolo
