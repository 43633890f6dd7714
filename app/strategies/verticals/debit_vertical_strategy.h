#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// The figures of one short/long pair of a debit spread (the trade-data map of
// the family). `skip`: the long leg is not quoted above the short one on both
// sides of the market; its map form is then {"skip": true} alone.
struct DebitSpreadTradeData {
  bool skip = false;
  bool allOk = false;
  double premium = 0;     // per share: positive, the net debit
  bool premiumOk = false; // the debit per contract below maxNetDebit (dollars per trade)
  bool maxDebitOk = false;
  bool marginToReturnOk = false;
  bool expectedPriceAboveBreakeven = false;
  double expectedMoveDown = 0;
  double expectedMoveUp = 0;
  double breakEvenUp = 0;    // long strike + premium
  double breakEvenDown = 0;  // long strike - premium

  Json toJson() const;
  bool operator==(const DebitSpreadTradeData &) const = default;
};

// Buys a vertical spread for a debit (debit put and call spreads): the option
// handed to the step is the long leg, paired with every short leg further out
// of the money. Every pair that passes the quote test becomes a trade; the
// checks only decide its isOK.
class DebitVerticalStrategy : public Strategy {
 public:
  explicit DebitVerticalStrategy(StrategyConfig config = {});

  // The short option first, the long one second.
  DebitSpreadTradeData tradeData(const Option &shortOption, const Option &longOption, const StrategyFilterOption &filterOptions) const;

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

 private:
  // What the pairs of one step read of the company once.
  struct Market {
    double price = 0;
    double moveUp = 0;
    double moveDown = 0;
    double target = 0;  // the price the profit test assumes: 1.6 % above (calls) or below (puts) the price
  };
  // `price` is the company's underlying price when the caller has it.
  Market marketFor(const Company &company, const StrategyFilterOption &filterOptions, std::optional<double> price = std::nullopt) const;
  DebitSpreadTradeData tradeData(const Option &shortOption, const Option &longOption, const StrategyFilterOption &filterOptions,
                                 const Market &market) const;
  bool isPut() const;
};

}  // namespace tarvolo
