/*
 * Supplies the strangle family's part of the trade search, its check and stat rows and its
 * explanation texts, with the generation and the rows handed to the strangles_and_straddles
 * functions. One class serves both directions: isShort picks the wording here and is passed on to
 * the shared texts. The class adds no state of its own and passes itself along, so the shared
 * functions can read its flags and chain.
 */
#include "strategies/strangles/strangle_strategy.h"

#include "strategies/shared/strangle_straddle_generator.h"

namespace tarvolo {

StrangleStrategy::StrangleStrategy(StrategyConfig config) : Strategy(std::move(config)) {}

std::vector<Trade> StrangleStrategy::generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &filterOptions) const {
  // For the strangle ids findTrades calls this once per expiration, with the side's first option
  // as the candidate: it stands for the whole expiration and is not a chosen leg.
  return strangles_and_straddles::generateTradeIfAny(*this, candidate, filterOptions);
}

std::vector<TradeRow> StrangleStrategy::tradeChecks(const Trade &trade, const StrategyFilterOption &filterOptions) const {
  return strangles_and_straddles::tradeChecks(*this, trade, filterOptions);
}

std::vector<TradeRow> StrangleStrategy::tradeStats(const Trade &trade) const {
  return strangles_and_straddles::tradeStats(*this, trade, false);
}

QString StrangleStrategy::displayName() const { return isShort ? QStringLiteral("Short Strangle") : QStringLiteral("Long Strangle"); }

QString StrangleStrategy::tldrText() const {
  return isShort ? QStringLiteral("Win if stock price does not move much, and stays between the short strikes.")
                 : QStringLiteral("Win if the stock prices moves as far away from your strikes in any direction as possible.");
}

QString StrangleStrategy::howToSetupText() const {
  // Both directions use the same example, a put at 90 and a call at 110 around a price of 100, and
  // differ only in Sell or Buy.
  return isShort ? QStringLiteral("(custom_bullet)Sell one put below the current underlying price; (custom_bullet)Sell one call above the "
                                  "underlying price.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Sell 1 "
                                  "Put, strike 90; Sell 1 Call, strike 110.")
                 : QStringLiteral("(custom_bullet)Buy one put below the current underlying price; (custom_bullet)Buy one call above the "
                                  "underlying price.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Buy 1 "
                                  "Put, strike 90; Buy 1 Call, strike 110.");
}

QString StrangleStrategy::youWinIfText() const {
  return isShort ? QStringLiteral("You win if the stock price is somewhere between the short strikes at expiration. You keep the premium.")
                 : QStringLiteral("You win if the stock price moves over the breakeven and further (you want as big of a move as possible to "
                                  "any direction).");
}

// These three texts get the direction alone, so they cannot mention the strikes or premium of a
// particular trade.
QString StrangleStrategy::maxWinText() const { return strangles_and_straddles::maxWinText(isShort); }
QString StrangleStrategy::youLoseIfText() const { return strangles_and_straddles::youLoseIfText(isShort); }
QString StrangleStrategy::maxLossText() const { return strangles_and_straddles::maxLossText(isShort); }

QString StrangleStrategy::howToProtectText() const {
  // A long strangle gives the empty text, which makes the details screen leave this section out.
  if (!isShort) return {};
  return QStringLiteral("You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll one of the legs "
                        "closer to another one (you get more premium)\n3. Mix #1 and #2\n4. Short the underlying to cover put delta (or go "
                        "long to cover call delta)\n5. Buy the option back");
}

}  // namespace tarvolo
