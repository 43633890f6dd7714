/*
 * Holds the wording that explains a single-option position to the user, picked by the two flags
 * isShort and isPut. The methods are independent of one another, change nothing and can be called
 * in any order. Where winning or losing has a direction, the text depends on both flags, because
 * selling an option reverses the side of the break-even that pays.
 */
#include "strategies/basic/single_option_texts.h"

namespace tarvolo {

// Equal flags cover the long call (both false) and the short put (both true); unequal flags are
// the long put and the short call, which win below.
QString SingleOptionTexts::tldr() const {
  // A long call and a short put win above the break-even.
  return isShort == isPut ? QStringLiteral("Win if stock price is above breakeven") : QStringLiteral("Win if stock price is below breakeven");
}

// The "(custom_bullet)" marker is returned as part of the text; nothing here turns it into a
// bullet.
QString SingleOptionTexts::howToSetup() const {
  return (isShort ? QStringLiteral("(custom_bullet)Sell one ") : QStringLiteral("(custom_bullet)Buy one ")) +
         (isPut ? QStringLiteral("Put") : QStringLiteral("Call"));
}

// The break-even depends on the side alone: strike 100 and premium 5 give 95 for a put and 105 for
// a call, whether bought or sold. Position then decides which side of it wins.
QString SingleOptionTexts::youWinIf() const {
  if (isShort) {
    return isPut ? QStringLiteral("You win if the stock price is above the breakeven at expiration (Breakeven is your strike price minus the "
                                  "premium received for the option). You keep the premium.")
                 : QStringLiteral("You win if the stock price is below the breakeven at expiration (Breakeven is your strike price plus the "
                                  "premium received for the option). You keep the premium.");
  }
  return isPut ? QStringLiteral("You win if the stock price is below the breakeven at expiration (Breakeven is your strike price minus the "
                                "premium received for the option). (e.g. strike = 100; premium = 5. You win if stock price is below 95 at "
                                "expiration).")
               : QStringLiteral("You win if the stock price is above the breakeven at expiration (Breakeven is your strike price plus the "
                                "premium received for the option). (e.g. strike = 100; premium = 5. You win if stock price is above 105 at "
                                "expiration).");
}

QString SingleOptionTexts::maxWin() const {
  if (isShort) return QStringLiteral("Max win is the premium you have received for selling the option");
  return QStringLiteral("Theoretically, max win is unlimited. It will equal to the amount of stock price movement ") +
         (isPut ? QStringLiteral("below") : QStringLiteral("above")) +
         QStringLiteral(" the breakeven (e.g. if breakeven is $105, and stock is at $110, then max win is $500: $5 multiplied by 100)");
}

// The long text names no direction, so it serves calls and puts alike.
QString SingleOptionTexts::youLoseIf() const {
  if (!isShort) return QStringLiteral("You lose if the underlying price does not reach your breakeven price.");
  return isPut ? QStringLiteral("You lose if the underlying price goes lower than your breakeven price.")
               : QStringLiteral("You lose if the underlying price goes higher than your breakeven price.");
}

QString SingleOptionTexts::maxLoss() const {
  if (!isShort) return QStringLiteral("Max loss is the premium you have paid for the option");
  // The example's stock price follows the side so that the loss stays at $500: 100 is 5 below the
  // break-even of 105 for a put, 110 is 5 above it for a call.
  return QStringLiteral("Theoretically, max loss is unlimited. It will equal to the amount of stock price movement ") +
         (isPut ? QStringLiteral("below") : QStringLiteral("above")) +
         QStringLiteral(" the breakeven (e.g. if breakeven is $105, and stock is at $") + (isPut ? QStringLiteral("100") : QStringLiteral("110")) +
         QStringLiteral(", then max loss is $500: $5 multiplied by 100)");
}

QString SingleOptionTexts::howToProtect() const {
  // A long position yields an empty string, which callers have to be ready for.
  if (!isShort) return {};
  return QStringLiteral("You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike "
                        "price (you get more premium)\n3. Mix #1 and #2\n4. ") +
         (isPut ? QStringLiteral("Short") : QStringLiteral("Long")) +
         QStringLiteral(" the underlying to cover delta\n5. Buy the option back");
}

}  // namespace tarvolo
