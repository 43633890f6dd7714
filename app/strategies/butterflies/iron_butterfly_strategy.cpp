/*
 * Fits the iron butterfly into the Strategy interface. Search, checks and stats are passed on to
 * condors_and_butterflies together with *this, so the shared code works from this object's own
 * configuration. What is kept here is the wording particular to four legs with a common middle
 * strike, chosen by isShort.
 */
#include "strategies/butterflies/iron_butterfly_strategy.h"

#include "strategies/shared/condor_butterfly_generator.h"

namespace tarvolo {

IronButterflyStrategy::IronButterflyStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

// IronCondorStrategy makes the same call, so a change in the shared generator touches both
// families, and the strategy passed in is what sets them apart.
std::vector<Trade> IronButterflyStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  return condors_and_butterflies::generateTradeIfAny(*this, candidate, filterOptions);
}

std::vector<TradeRow> IronButterflyStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  return condors_and_butterflies::tradeChecks(*this, trade, filterOptions);
}

std::vector<TradeRow> IronButterflyStrategy::tradeStats(const Trade &trade) const { return condors_and_butterflies::tradeStats(*this, trade); }

QString IronButterflyStrategy::displayName() const {
  return isShort ? QStringLiteral("Short Iron Butterfly") : QStringLiteral("Long Iron Butterfly");
}

QString IronButterflyStrategy::tldrText() const {
  // One strike leaves no room for movement. With 100 sold on both sides, a close at 97 makes the
  // sold put worth 3, which comes off the premium.
  return isShort ? QStringLiteral("Win if stock price is exactly at short strike.")
                 : QStringLiteral("Win if the stock prices moves as close to the long strikes as possible.");
}

QString IronButterflyStrategy::howToSetupText() const {
  // In this example the wings are 10 away from the middle. Below 90 the bought put gains as fast
  // as the sold one loses, so the short position's loss stops at 10 per share less the premium;
  // the same holds above 110.
  return isShort ? QStringLiteral("(custom_bullet)Sell one put around the current underlying price; (custom_bullet)Sell one call at the same "
                                  "strike as the short put; (custom_bullet)Buy one put below the short put; (custom_bullet)Buy one call above the "
                                  "short call.\n\nUsually, spread width is the same for calls and puts. For example, with underlying price at 100, "
                                  "you could setup a strategy like this: Sell 1 Put, strike 100; Sell 1 Call, strike 100; Buy 1 Put, strike 90; "
                                  "Buy 1 Call, strike 110.")
                 : QStringLiteral("(custom_bullet)Buy one put around the current underlying price; (custom_bullet)Buy one call at the same "
                                  "strike as the long put; (custom_bullet)Sell one put below the long put; (custom_bullet)Sell one call above the "
                                  "long call.\n\nUsually, spread width is the same for calls and puts. For example, with underlying price at 100, "
                                  "you could setup a strategy like this: Buy 1 Put, strike 100; Buy 1 Call, strike 100; Sell 1 Put, strike 90; "
                                  "Sell 1 Call, strike 110.");
}

QString IronButterflyStrategy::youWinIfText() const {
  return isShort ? QStringLiteral("You win if the stock price is right at the short strikes at expiration. You keep the premium.")
                 : QStringLiteral("You win if the stock price is right at the short strikes at expiration (call or put).");
}

// These three depend on isShort alone and come from the text functions the condor also uses, so
// they have to stay true for both shapes.
QString IronButterflyStrategy::maxWinText() const { return condors_and_butterflies::maxWinText(isShort); }
QString IronButterflyStrategy::youLoseIfText() const { return condors_and_butterflies::youLoseIfText(isShort); }
QString IronButterflyStrategy::maxLossText() const { return condors_and_butterflies::maxLossText(isShort); }

}  // namespace tarvolo
