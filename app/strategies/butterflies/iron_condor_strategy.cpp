/*
 * Fits the iron condor into the Strategy interface. Like the butterfly, it passes search, checks
 * and stats on to condors_and_butterflies with *this, and keeps only names and explanations of its
 * own. Those describe two separate inner strikes, with isShort deciding whether the inner pair is
 * sold or bought.
 */
#include "strategies/butterflies/iron_condor_strategy.h"

#include "strategies/shared/condor_butterfly_generator.h"

namespace tarvolo {

IronCondorStrategy::IronCondorStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

// Keeps no result in the strategy: the candidate and filter go straight to the shared generator,
// and its trades are returned unchanged.
std::vector<Trade> IronCondorStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  return condors_and_butterflies::generateTradeIfAny(*this, candidate, filterOptions);
}

std::vector<TradeRow> IronCondorStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  return condors_and_butterflies::tradeChecks(*this, trade, filterOptions);
}

std::vector<TradeRow> IronCondorStrategy::tradeStats(const Trade &trade) const { return condors_and_butterflies::tradeStats(*this, trade); }

QString IronCondorStrategy::displayName() const {
  return isShort ? QStringLiteral("Short Iron Condor") : QStringLiteral("Long Iron Condor");
}

QString IronCondorStrategy::tldrText() const {
  // The gap between the inner strikes is what separates this from the butterfly: with 90 and 110
  // sold, a close anywhere from 90 to 110 leaves all four options worthless.
  return isShort ? QStringLiteral("Win if stock price does not move much, and stays between the short strikes.")
                 : QStringLiteral("Win if the stock prices moves as close to the long strikes as possible.");
}

QString IronCondorStrategy::howToSetupText() const {
  // In the short example, a close at 85 makes the sold 90 put worth 5 while the 80 put is still
  // worthless. From 80 down the two move together, which stops the loss at 10 per share less the
  // premium.
  return isShort ? QStringLiteral("(custom_bullet)Sell one put below the current underlying price; (custom_bullet) Sell one call above the "
                                  "underlying price; (custom_bullet)Buy one put below the short put; (custom_bullet)Buy one call above the short "
                                  "call.\n\nUsually, spread width is the same for calls and puts. For example, with underlying price at 100, you "
                                  "could setup a strategy like this: Sell 1 Put, strike 90; Sell 1 Call, strike 110; Buy 1 Put, strike 80; Buy 1 "
                                  "Call, strike 120.")
                 : QStringLiteral("(custom_bullet)Buy one put below the current underlying price; (custom_bullet) Buy one call above the "
                                  "underlying price; (custom_bullet)Sell one put below the long put; (custom_bullet)Sell one call above the long "
                                  "call.\n\nUsually, spread width is the same for calls and puts. For example, with underlying price at 100, you "
                                  "could setup a strategy like this: Buy 1 Put, strike 90; Buy 1 Call, strike 110; Sell 1 Put, strike 80; Sell 1 "
                                  "Call, strike 120.");
}

QString IronCondorStrategy::youWinIfText() const {
  return isShort ? QStringLiteral("You win if the stock price is somewhere between the short strikes at expiration. You keep the premium.")
                 : QStringLiteral("You win if the stock price is right at the short strikes at expiration (call or put).");
}

// The shared texts are told only the position, not the shape, so wording that fits just the condor
// belongs in the methods above.
QString IronCondorStrategy::maxWinText() const { return condors_and_butterflies::maxWinText(isShort); }
QString IronCondorStrategy::youLoseIfText() const { return condors_and_butterflies::youLoseIfText(isShort); }
QString IronCondorStrategy::maxLossText() const { return condors_and_butterflies::maxLossText(isShort); }

}  // namespace tarvolo
