/*
 * Gathers the figures that stay fixed while one expiration is evaluated, and builds the stat rows
 * shown for a finished trade. The two halves share no state: the setting is filled from the chain
 * and filter before pairs are judged, while the rows read only the trade and the arguments passed
 * with it.
 */
#include "strategies/shared/whole_expiration.h"

#include "strategies/shared/strike_windows.h"

namespace tarvolo {

// The setting keeps the addresses of the chain, strategy and filter, not copies, so all three must
// outlive it.
ExpirationSetting expirationSetting(const OptionChain &chain, const Strategy &strategy, std::int64_t expiration,
                                    const StrategyFilterOption &filterOptions) {
  ExpirationSetting s;
  s.chain = &chain;
  s.strategy = &strategy;
  s.filter = &filterOptions;
  s.expiration = expiration;
  s.price = chain.company.underlyingPrice();
  s.dte = chain.daysToExpiration(expiration);
  // The price has to be stored before this lookup, which uses it as the target.
  s.atmCall = nearestStrike(chain.side(expiration, u"call"), s.price);
  // The fraction is cut off, not rounded, so a threshold of 84.9 looks up 84.
  const std::int64_t n = wholePercentile(filterOptions.maxPriceMovePercentile);
  const double up = expectedPriceJump(n, true, chain.volatility());
  const double down = expectedPriceJump(n, false, chain.volatility());
  // The jump is a fraction of the price and the result is a price, not an offset: at 100, an
  // upward jump of 0.08 gives 108 and a downward one of 0.05 gives 95.
  s.expectedMoveUp = s.price + up * s.price;
  s.expectedMoveDown = s.price - down * s.price;
  s.isShort = strategy.isShort;
  return s;
}

std::vector<TradeRow> wholeExpirationStatRows(const Trade &trade, bool isShort, TradeRow profit, TradeRow loss, bool percentAfterBoth) {
  const double percentileUp = trade.targetPriceMovePercentileUp.value_or(0.0);
  const double percentileDown = trade.targetPriceMovePercentileDown.value_or(0.0);
  const double profitProbability = trade.probabilityOfProfit.value_or(0.0);
  // The smaller figure goes first whichever direction it belongs to, so 80 up and 75 down read 75
  // before 80.
  QString percentiles = shortestNumberText(std::min(percentileUp, percentileDown)) + QStringLiteral("% - ") +
                        shortestNumberText(std::max(percentileUp, percentileDown));
  if (percentAfterBoth) percentiles += QLatin1Char('%');
  // The entry price is per share, and times 100 it becomes the amount for one contract: 1.25 shows
  // as 125 dollars. Unset optional figures count as 0, so the number of rows never depends on the
  // trade.
  return {
      TradeRow::stat(isShort ? QStringLiteral("Credit") : QStringLiteral("Debit"), dollarText(trade.entryPrice * 100, 2),
                     isShort ? RowTone::positive : RowTone::negative),
      std::move(profit),
      std::move(loss),
      TradeRow::stat(QStringLiteral("💰 Breakevens (Lower - Upper)"),
                     dollarText(trade.lowerBreakEven(), 2) + QStringLiteral(" - ") + dollarText(trade.upperBreakEven(), 2)),
      TradeRow::stat(isShort ? QStringLiteral("💰 Possible price range") : QStringLiteral("💰 Expected price range"),
                     dollarText(trade.expectedMoveDown.value_or(0.0), 2) + QStringLiteral(" - ") + dollarText(trade.expectedMoveUp.value_or(0.0), 2),
                     std::nullopt, QStringLiteral("High probability of the underlying trading in the range above. Based on historical price movements")),
      TradeRow::stat(isShort ? QStringLiteral("🤞 Probability of price staying between breakevens")
                             : QStringLiteral("🤞 Probability of price going outside breakevens"),
                     std::move(percentiles), std::nullopt,
                     QStringLiteral("Based on historical price movements. Does not guarantee future results.")),
      TradeRow::stat(QStringLiteral("🎰 Probability of Profit vs Probability of Loss"),
                     fixedText(profitProbability, 0) + QStringLiteral("% vs ") + fixedText(100 - profitProbability, 0) + QStringLiteral("%"),
                     std::nullopt, QStringLiteral("Based on greeks")),
  };
}

// The value only decides whether the row appears; the text shown must already be formatted by the
// caller. Negative values add a row too.
void addStatWhenSet(std::vector<TradeRow> &rows, double value, QString title, QString text, QString subtitle) {
  if (value != 0) rows.push_back(TradeRow::stat(std::move(title), std::move(text), std::nullopt, std::move(subtitle)));
}

}  // namespace tarvolo
