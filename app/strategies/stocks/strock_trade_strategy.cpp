/*
 * Describes a plain stock position, long or short, in text and one stat row. A single flag, handed
 * to the base class at construction, picks the wording in every method, so both directions share
 * this class and no method depends on another having run.
 */
#include "strategies/stocks/strock_trade_strategy.h"

namespace tarvolo {

// The lambda builds the config inside the base initializer because the base must receive it
// complete. In here the flag is the constructor's parameter; the other methods read the inherited
// member.
StrockTradeStrategy::StrockTradeStrategy(QString id, bool isShort) : Strategy([&] {
  StrategyConfig config;
  config.id = std::move(id);
  config.isShort = isShort;
  return config;
}()) {}

QString StrockTradeStrategy::displayName() const {
  return isShort ? QStringLiteral("Short Stock") : QStringLiteral("Long Stock");
}

std::vector<TradeRow> StrockTradeStrategy::tradeStats(const Trade &trade) const {
  // The price is shown per share, without the factor of 100 used for option contracts.
  return {TradeRow::stat(isShort ? QStringLiteral("Short at") : QStringLiteral("Long at"), dollarText(trade.entryPrice, 2),
                         isShort ? RowTone::negative : RowTone::positive)};
}

QString StrockTradeStrategy::howToSetupText() const {
  return isShort ? QStringLiteral("(custom_bullet)Sell one or more shares of the stock.")
                 : QStringLiteral("(custom_bullet)Buy one or more shares of the stock.");
}

QString StrockTradeStrategy::youWinIfText() const {
  return isShort ? QStringLiteral("You win if the stock price goes down.") : QStringLiteral("You win if the stock price goes up.");
}

QString StrockTradeStrategy::maxWinText() const {
  return isShort ? QStringLiteral(
                       "In theory, the price can go down to $0, so max win is limited to the current stock price (e.g. if stock "
                       "is at $100, then max win is $100 per share sold)")
                 : QStringLiteral("In theory, the price can go up to infinity, so max win is unlimited");
}

QString StrockTradeStrategy::youLoseIfText() const {
  return isShort ? QStringLiteral("You lose if the stock price goes up.") : QStringLiteral("You lose if the stock price goes down.");
}

// A short sold at 100 loses 150 per share if the price reaches 250, and more above that; a long
// bought at 100 can lose no more than 100.
QString StrockTradeStrategy::maxLossText() const {
  return isShort ? QStringLiteral("Max loss is unlimited, as the stock price can go up to infinity.")
                 : QStringLiteral("Max loss is limited to the price you paid for the stock.");
}

// The call fixes the price at which a short can buy back, the put the price at which a long can
// sell.
QString StrockTradeStrategy::howToProtectText() const {
  return isShort ? QStringLiteral("You can protect yourself by buying a call option.")
                 : QStringLiteral("You can protect yourself by buying a put option.");
}

}  // namespace tarvolo
