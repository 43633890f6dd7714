#pragma once

// Small helpers shared by the single-option and vertical-spread generators.

#include "strategies/strategy.h"

#include <QString>

#include <cstdint>

namespace tarvolo::strategy_support {

// Whether a strategy scans puts ("put"); every other side counts as calls.
inline bool isPutSide(const QString &sideToCheck) { return sideToCheck == QLatin1String("put"); }

// The whole part of a percentile threshold, the key of the price-jump tables
// (NaN gives 0, the infinities the ends of the integer range).
std::int64_t wholePercentile(double percentile);

// Whether a strike lies beyond a safety bound of the price: below it
// (`below`) or above it. A strike on the bound passes. The bound is a product
// of the price and a percentage (100 x 1.1 is 110.00000000000001 in binary
// floating point), so a strike within a rounding margin of it counts as on
// it; a bound that is not finite is compared plainly.
bool beyondSafetyBound(double strike, double bound, bool below);

// The company whose price the check rows are judged against: the strategy's
// chain company, or, when that knows no price (a strategy rebuilt for the
// trade details screen carries an empty chain), the company the trade carries.
const Company &companyForChecks(const Strategy &strategy, const Trade &trade);

// Developer diagnostics of the generators ("⛔️ " lines for rejected
// candidates). A search rejects thousands of candidates, so they are written
// only when TARVOLO_STRATEGY_LOG=1 is set; nothing depends on them.
bool rejectionLogEnabled();
void logRejection(const QString &line);

// Number text of the diagnostics and of leg ids: shortest form with at least
// one decimal (95 gives 95.0).
QString numberText(double value);

// Stat rows that several families share (an absent value counts 0).
// "💰 Expected price range" (or another title): "$down - $up".
TradeRow priceRangeRow(QString title, const Trade &trade);
// "🎰 Probability of Profit vs Probability of Loss": "77% vs 23%".
TradeRow probabilityOfProfitRow(const Trade &trade);
// The rows shown only for a non-zero value: "🏦 Margin requirement" ($, no
// decimals), "🏦 Margin to Return ratio" (no decimals, "%"), "🌈 Profit to
// Debit ratio" (2 decimals followed by `profitToDebitUnit`) and "🦋 Option
// Premium to Underlying Price Ratio" (x 100, 3 decimals, "%").
void appendMarginRequirementRow(std::vector<TradeRow> &rows, const Trade &trade);
void appendMarginToReturnRow(std::vector<TradeRow> &rows, const Trade &trade);
void appendProfitToDebitRow(std::vector<TradeRow> &rows, const Trade &trade, QStringView profitToDebitUnit);
void appendPremiumToUnderlyingRow(std::vector<TradeRow> &rows, const Trade &trade);
// "Credit" (red) for a short strategy, else "Debit" (green): entry price x 100.
TradeRow entryRow(const Strategy &strategy, const Trade &trade);

// The rating points of a trade proposal computed on a reusable probe trade
// that carries only what the rating reads, so that a generator can rank a
// candidate before it builds the full trade. Local to one generation step.
class RatingProbe {
 public:
  // Two legs (short, long) or one; actions as given.
  explicit RatingProbe(std::initializer_list<LegAction> actions);
  // The probe trade: set its rating inputs, then call points().
  Trade &trade() { return trade_; }
  // The option types of the legs as Strategy::newLeg would set them.
  void setLegOption(std::size_t leg, const Option &option);
  double points() const { return trade_.getBestTradeRating().points; }

 private:
  Trade trade_;
};

}  // namespace tarvolo::strategy_support
