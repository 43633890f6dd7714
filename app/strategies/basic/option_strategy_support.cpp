/*
 * Holds the numeric guards and row builders that option strategies share, turning thresholds and
 * trade fields into values fit to compare or display. Row builders count an absent field as zero,
 * and the append functions add to the caller's vector in call order. Apart from the log switch,
 * which is read once and kept, the free functions hold no state; a RatingProbe owns the trade it
 * works on.
 */
#include "strategies/basic/option_strategy_support.h"

#include "models/options/trade_rows.h"
#include "utils/logging/logger.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvolo::strategy_support {

// The guards come before the cast because converting NaN or an out-of-range double to an integer
// is undefined in C++. The cast drops the fraction towards zero, so 84.7 gives 84 and -0.5 gives
// 0.
std::int64_t wholePercentile(double percentile) {
  if (std::isnan(percentile)) return 0;
  // Slightly under 2^63 (about 9.223e18), so whatever passes both tests fits the integer.
  constexpr double top = 9.2e18;
  if (percentile >= top) return std::numeric_limits<std::int64_t>::max();
  if (percentile <= -top) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(percentile);
}

bool beyondSafetyBound(double strike, double bound, bool below) {
  // An infinite bound would make the margin infinite too, and their difference NaN, which compares
  // false with every strike.
  if (!std::isfinite(bound)) return below ? strike < bound : strike > bound;
  // Relative for large bounds, at least 1e-9 for small ones. A bound of 110.00000000000001 gets
  // about 1.1e-7, so a strike of 110 is not below it.
  const double margin = 1e-9 * std::max(1.0, std::fabs(bound));
  return below ? strike < bound - margin : strike > bound + margin;
}

// The result refers into the strategy or the trade and must not outlive them. If neither knows a
// company with a price, the strategy's is returned with its price of 0.
const Company &companyForChecks(const Strategy &strategy, const Trade &trade) {
  if (strategy.company().underlyingPrice() == 0 && trade.company) return *trade.company;
  return strategy.company();
}

bool rejectionLogEnabled() {
  // Read on the first call only; a later change of the variable has no effect. Unset or
  // non-numeric text counts as 0, which is off.
  static const bool enabled = qEnvironmentVariableIntValue("TARVOLO_STRATEGY_LOG") != 0;
  return enabled;
}

// Does not consult the switch, so the caller has to ask rejectionLogEnabled first.
void logRejection(const QString &line) { logger().debug(line); }

QString numberText(double value) { return shortestNumberText(value); }

TradeRow priceRangeRow(QString title, const Trade &trade) {
  return TradeRow::stat(std::move(title),
                        dollarText(trade.expectedMoveDown.value_or(0.0), 2) + QStringLiteral(" - ") + dollarText(trade.expectedMoveUp.value_or(0.0), 2),
                        std::nullopt,
                        QStringLiteral("High probability of the underlying trading in the range above. Based on historical price movements"));
}

TradeRow probabilityOfProfitRow(const Trade &trade) {
  // Already a percentage: 76.6 shows as "77% vs 23%", and an absent value as "0% vs 100%".
  const double pop = trade.probabilityOfProfit.value_or(0.0);
  return TradeRow::stat(QStringLiteral("🎰 Probability of Profit vs Probability of Loss"),
                        fixedText(pop, 0) + QStringLiteral("% vs ") + fixedText(100 - pop, 0) + QLatin1Char('%'), std::nullopt,
                        QStringLiteral("Based on greeks"));
}

void appendMarginRequirementRow(std::vector<TradeRow> &rows, const Trade &trade) {
  const double v = trade.marginRequirement.value_or(0.0);
  if (v != 0) rows.push_back(TradeRow::stat(QStringLiteral("🏦 Margin requirement"), dollarText(v, 0), std::nullopt, QStringLiteral("The lower, the better")));
}

void appendMarginToReturnRow(std::vector<TradeRow> &rows, const Trade &trade) {
  const double v = trade.marginToPremiumRatio.value_or(0.0);
  if (v != 0) {
    rows.push_back(TradeRow::stat(QStringLiteral("🏦 Margin to Return ratio"), fixedText(v, 0) + QLatin1Char('%'), std::nullopt,
                                  QStringLiteral("The higher, the better")));
  }
}

void appendProfitToDebitRow(std::vector<TradeRow> &rows, const Trade &trade, QStringView profitToDebitUnit) {
  const double v = trade.profitToDebitRatio.value_or(0.0);
  if (v != 0) {
    rows.push_back(TradeRow::stat(QStringLiteral("🌈 Profit to Debit ratio"), fixedText(v, 2) + profitToDebitUnit.toString(), std::nullopt,
                                  QStringLiteral("The higher, the better")));
  }
}

void appendPremiumToUnderlyingRow(std::vector<TradeRow> &rows, const Trade &trade) {
  const double v = trade.premiumToUnderlyingRatio.value_or(0.0);
  if (v != 0) {
    // This ratio is stored as a fraction, hence the factor: 0.0213 shows as 2.130%.
    rows.push_back(TradeRow::stat(QStringLiteral("🦋 Option Premium to Underlying Price Ratio"), fixedText(v * 100, 3) + QLatin1Char('%'),
                                  std::nullopt, QStringLiteral("The lower, the better")));
  }
}

// A credit is money received (green), a debit money paid (red).
TradeRow entryRow(const Strategy &strategy, const Trade &trade) {
  return TradeRow::stat(strategy.isShort ? QStringLiteral("Credit") : QStringLiteral("Debit"), dollarText(trade.entryPrice * 100, 2),
                        strategy.isShort ? RowTone::positive : RowTone::negative);
}

// The legs get no option type here; setLegOption supplies it.
RatingProbe::RatingProbe(std::initializer_list<LegAction> actions) {
  for (LegAction action : actions) {
    TradeLegV2 leg;
    leg.action = action;
    leg.quantity = 1;
    trade_.legs.push_back(std::move(leg));
  }
}

// The index is not checked: it must be below the number of actions given to the constructor.
void RatingProbe::setLegOption(std::size_t leg, const Option &option) {
  trade_.legs[leg].optionType = option.isPut() ? QStringLiteral("PUT") : QStringLiteral("CALL");
}

}  // namespace tarvolo::strategy_support
