#pragma once

#include "strategies/strategy.h"

namespace tarvolo {

// The figures of one short/long pair of a credit spread (the trade-data map of
// the family). `skip`: the pair forms no trade (the long leg quoted above the
// short one, or too little credit or margin to return); its map form is then
// {"skip": true} alone.
struct CreditSpreadTradeData {
  bool skip = false;
  double premium = 0;  // per share: zero or negative, the credit with a minus sign
  bool allOk = false;
  double marginRequirement = 0;  // spread width x 100, dollars per contract
  double marginToReturn = 0;     // net credit per contract / margin x 100
  double spreadWidth = 0;        // higher strike - lower strike
  bool netCreditOk = false;
  bool marginRequirementOk = false;
  bool marginToReturnOk = false;

  Json toJson() const;
  bool operator==(const CreditSpreadTradeData &) const = default;
};

// Sells a vertical spread for a credit (credit put and call spreads): the
// option handed to the step is the short leg, paired with every admissible
// long leg further out of the money.
class CreditVerticalStrategy : public Strategy {
 public:
  explicit CreditVerticalStrategy(StrategyConfig config = {});

  CreditSpreadTradeData tradeData(const Option &shortOption, const Option &longOption, const StrategyFilterOption &filterOptions) const;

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
  bool isPut() const;
  // Whether the short option passes the strike-position and delta tests.
  bool shortLegAdmissible(const Option &option, const StrategyFilterOption &filterOptions, double price) const;
  QString rejectionHead(const Option &option) const;
};

}  // namespace tarvolo
