/*
 * Presents the straddle, long or short, as a strategy: trade generation, check rows and stat rows
 * are forwarded to functions shared with the strangles, while most of the explanation texts are
 * written here. Each forwarding call passes the strategy itself, so the shared code works from
 * this object's configuration and the class keeps no state of its own.
 */
#include "strategies/strangles/straddle_strategy.h"

#include "strategies/shared/strangle_straddle_generator.h"

namespace tarvolo {

// The id in the config matters beyond naming: the shared generator recognises a straddle by the
// ids SHORT_STRADDLE and LONG_STRADDLE.
StraddleStrategy::StraddleStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

std::vector<Trade> StraddleStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  return strangles_and_straddles::generateTradeIfAny(*this, candidate, filterOptions);
}

// The rows are worked out again from the strategy's chain and the given filter, not stored with
// the trade, so they can be empty for a trade whose legs the chain lacks.
std::vector<TradeRow> StraddleStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  return strangles_and_straddles::tradeChecks(*this, trade, filterOptions);
}

std::vector<TradeRow> StraddleStrategy::tradeStats(const Trade &trade) const {
  // The final argument makes the rows take the strikes of the last bought put and call; strangles
  // use the first ones.
  return strangles_and_straddles::tradeStats(*this, trade, true);
}

QString StraddleStrategy::displayName() const { return isShort ? QStringLiteral("Short Straddle") : QStringLiteral("Long Straddle"); }

QString StraddleStrategy::tldrText() const {
  return isShort ? QStringLiteral("Win if stock price does not move much, and stays at the short strikes.")
                 : QStringLiteral("Win if the stock prices moves as far away from your strikes in any direction as possible.");
}

QString StraddleStrategy::howToSetupText() const {
  return isShort ? QStringLiteral("(custom_bullet)Sell one put around the current underlying price; (custom_bullet)Sell one call at the same "
                                  "strike as the short put.\n\nFor example, with underlying price at 100, you could setup a strategy like this: "
                                  "Sell 1 Put, strike 100; Sell 1 Call, strike 100.")
                 : QStringLiteral("(custom_bullet)Buy one put around the current underlying price; (custom_bullet)Buy one call at the same "
                                  "strike as the long put.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Buy "
                                  "1 Put, strike 100; Buy 1 Call, strike 100.");
}

// With both strikes at 100 and a premium of 6 per share, the breakevens are 94 and 106: the short
// side profits between them at expiration, the long side outside them.
QString StraddleStrategy::youWinIfText() const {
  return isShort ? QStringLiteral("You win if the stock price stays at the short strikes at expiration (or as close to it as possible). You "
                                  "keep the premium.")
                 : QStringLiteral("You win if the stock price moves over the breakeven and further (you want as big of a move as possible to "
                                  "any direction).");
}

// The namespace qualifier is required in these three methods: inside the class the bare name finds
// the member, which takes no argument, and the call would not compile.
QString StraddleStrategy::maxWinText() const { return strangles_and_straddles::maxWinText(isShort); }
QString StraddleStrategy::youLoseIfText() const { return strangles_and_straddles::youLoseIfText(isShort); }
QString StraddleStrategy::maxLossText() const { return strangles_and_straddles::maxLossText(isShort); }

QString StraddleStrategy::howToProtectText() const {
  // The list is numbered 1, 3, 4.
  if (!isShort) return {};
  // Reached for the short side only; a long straddle returns an empty string, so callers must
  // accept a missing text.
  return QStringLiteral("You have next options:\n1. Roll to the next expiration date (you get additional premium)\n3. Short the underlying "
                        "to cover put delta (or go long to cover call delta)\n4. Buy the option back");
}

}  // namespace tarvolo
