// The display names and the seven explanation texts of every strategy id the
// factory knows, as the strategy details screen shows them.
#include "strategies/strategy.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvolo {
namespace {

// One expected set of texts. Rows are filled by position and the seven fields share one type, so
// two swapped texts would still compile and show up just as a failed comparison. Use an empty
// literal for a text that should be blank: comparing a std::string with a null pointer is
// undefined.
struct StrategyTexts {
  const char *tldr;
  const char *setup;
  const char *winIf;
  const char *maxWin;
  const char *loseIf;
  const char *maxLoss;
  // Filled for the sold single options, the credit spreads, the short straddle and strangle, and
  // the stock trades; blank in the other sets.
  const char *protect;
};

// Shared pieces, written out once.
constexpr const char *kAboveBreakeven = "Win if stock price is above breakeven";
// Used by the sets that gain from a falling price: long put, short call, credit call spread and
// debit put spread.
constexpr const char *kBelowBreakeven = "Win if stock price is below breakeven";
// Shared by the long put and the debit put spread. The example works out as 100 - 5 = 95.
constexpr const char *kLongWinIfPut =
    "You win if the stock price is below the breakeven at expiration (Breakeven is your strike price minus the premium received "
    "for the option). (e.g. strike = 100; premium = 5. You win if stock price is below 95 at expiration).";
// Shared by the long call and the debit call spread. The premium is added for a call, so the
// example gives 100 + 5 = 105.
constexpr const char *kLongWinIfCall =
    "You win if the stock price is above the breakeven at expiration (Breakeven is your strike price plus the premium received "
    "for the option). (e.g. strike = 100; premium = 5. You win if stock price is above 105 at expiration).";
// Shared by the eight option strategies that are paid for up front, from the single long options
// to the long strangle. It names no direction, so it fits calls, puts and two-sided positions
// alike.
constexpr const char *kNotReachBreakeven = "You lose if the underlying price does not reach your breakeven price.";
// For the sold put and the credit put spread, whose losses lie below the breakeven.
constexpr const char *kLoseLower = "You lose if the underlying price goes lower than your breakeven price.";
// For the sold call and the credit call spread, whose losses lie above the breakeven.
constexpr const char *kLoseHigher = "You lose if the underlying price goes higher than your breakeven price.";
// Used by the single short options and both credit spreads. It has no full stop, and the
// comparison is exact, so adding one here breaks all four sets.
constexpr const char *kPremiumForOption = "Max win is the premium you have received for selling the option";
// The counterpart for sold strategies with both puts and calls: butterfly, condor, straddle and
// strangle.
constexpr const char *kPremiumForStrategy = "Max win is the premium you have received for setting up the strategy";
// Differs from kDebitMaxLoss by its final full stop alone. Both constants are needed, because the
// long two-sided strategies return the text with the stop and the debit spreads without it.
constexpr const char *kPaidForStrategy = "Max loss is the premium you have paid for setting up the strategy.";
constexpr const char *kLongWingsTldr = "Win if the stock prices moves as close to the long strikes as possible.";
// In a long butterfly or condor the short strikes are the outer legs. With 100 bought and 90 and
// 110 sold, the full win is reached at 90 or at 110.
constexpr const char *kLongWingsWinIf = "You win if the stock price is right at the short strikes at expiration (call or put).";
// Just one side can finish in the money, so the width of one spread counts, not the sum of both. A
// width of 10 less a debit of 6 leaves 4 per share, or 400 for a contract of 100 shares.
constexpr const char *kLongWingsMaxWin =
    "Your max win equals to the spread of the winning side (calls or puts) minus the debit you have paid for setting up the "
    "strategy. So, if the spread if $10, and debit paid is $6, your max win is $10 - $6 = $4 (per share, so $400 in total).";
// For the short butterfly and condor, where the bought strikes lie outside the sold ones and a
// move toward them costs money.
constexpr const char *kShortWingsLoseIf =
    "You lose if the underlying price moves away from the short strikes, close to the long strikes. The further it moves, the "
    "more you lose.";
// The bought outer legs cap the loss at one spread width less the premium: 10 - 6 = 4 per share,
// 400 per contract.
constexpr const char *kShortWingsMaxLoss =
    "Your max loss equals to the spread of the options minus the premium you have received for setting up the strategy. So, if "
    "the spread if $10, and premium received is $6, your max loss is $10 - $6 = $4 (per share, so $400 in total).";
// Fits the short condor and the short strangle, whose sold strikes lie apart, such as 90 and 110.
// The short butterfly and straddle sell both options at one strike and so have their own wording.
constexpr const char *kBetweenShortStrikesTldr = "Win if stock price does not move much, and stays between the short strikes.";
constexpr const char *kBetweenShortStrikesWinIf =
    "You win if the stock price is somewhere between the short strikes at expiration. You keep the premium.";
// Shared, like the next two constants, by the long straddle and the long strangle. Both gain from
// a large move either way, and the strikes that tell them apart appear in the setup text.
constexpr const char *kFarMoveTldr = "Win if the stock prices moves as far away from your strikes in any direction as possible.";
constexpr const char *kFarMoveWinIf =
    "You win if the stock price moves over the breakeven and further (you want as big of a move as possible to any direction).";
// The example follows the call side: 110 - 105 = 5 per share, times 100 shares gives 500.
constexpr const char *kFarMoveMaxWin =
    "Theoretically, max win is unlimited. It will equal to the amount of stock price movement above the breakeven for call side, "
    "or below the breakeven for put side. (e.g. if breakeven is $105, and stock is at $110, then max win is $500: $5 multiplied "
    "by 100)";
// For the short straddle and strangle. Unlike kShortWingsLoseIf it mentions no long strikes, since
// these positions have no bought legs.
constexpr const char *kShortPairLoseIf =
    "You lose if the underlying price moves away from the short strikes. The further it moves, the more you lose.";
// Used where no bought option caps the loss, so no spread width enters the text as it does in
// kShortWingsMaxLoss.
constexpr const char *kShortPairMaxLoss =
    "Theoretically, max loss is unlimited. It will equal to the amount of stock price movement above the breakeven for the call "
    "side, or below the breakeven for the put side (e.g. if breakeven is $105, and stock is at $100, then max loss is $500: $5 "
    "multiplied by 100)";
// Shared by both credit spreads, as the sum doesn't depend on direction: a width of 10 less 3
// received leaves 7 per share, 700 per contract.
constexpr const char *kCreditMaxLoss =
    "Your max loss equals to the spread of the options minus the premium you have received for selling the option. So, if the "
    "spread if $10, and premium received is $3, your max loss is $10 - $3 = $7 (per share, so $700 in total).";
// The debit spreads turn the credit sum around: the width less the price paid is the most that can
// be won, here 10 - 3 = 7 per share.
constexpr const char *kDebitMaxWin =
    "Your max win equals to the spread of the options minus the debit you have paid for buying the strategy. So, if the spread "
    "if $10, and debit paid is $3, your max win is $10 - $3 = $7 (per share, so $700 in total).";
// Kept without a full stop, unlike kPaidForStrategy. Merging the two would fail the debit spreads
// or the long two-sided strategies.
constexpr const char *kDebitMaxLoss = "Max loss is the premium you have paid for setting up the strategy";

// The bullet marker is part of the expected text: the strategy returns it raw, so it must appear
// here exactly as in the strategy's own string.
const StrategyTexts kLongCall{kAboveBreakeven,
                              "(custom_bullet)Buy one Call",
                              kLongWinIfCall,
                              "Theoretically, max win is unlimited. It will equal to the amount of stock price movement above the "
                              "breakeven (e.g. if breakeven is $105, and stock is at $110, then max win is $500: $5 multiplied by "
                              "100)",
                              kNotReachBreakeven,
                              "Max loss is the premium you have paid for the option",
                              ""};
// The maximum loss sentence is written out both here and in kLongCall, so a change of wording has
// to reach both sets.
const StrategyTexts kLongPut{kBelowBreakeven,
                             "(custom_bullet)Buy one Put",
                             kLongWinIfPut,
                             "Theoretically, max win is unlimited. It will equal to the amount of stock price movement below the "
                             "breakeven (e.g. if breakeven is $105, and stock is at $110, then max win is $500: $5 multiplied by "
                             "100)",
                             kNotReachBreakeven,
                             "Max loss is the premium you have paid for the option",
                             ""};
// Expected for SHORT_PUT and COVERED_PUT alike, so an edit changes the check for both ids. The
// loss example is 105 - 100 = 5 per share, 500 per contract. A sold put gains when the price
// rises, which is why the delta hedge in the last text is a short position in the underlying.
const StrategyTexts kShortPut{
    kAboveBreakeven,
    "(custom_bullet)Sell one Put",
    "You win if the stock price is above the breakeven at expiration (Breakeven is your strike price minus the premium received "
    "for the option). You keep the premium.",
    kPremiumForOption,
    kLoseLower,
    "Theoretically, max loss is unlimited. It will equal to the amount of stock price movement below the breakeven (e.g. if "
    "breakeven is $105, and stock is at $100, then max loss is $500: $5 multiplied by 100)",
    "You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike price "
    "(you get more premium)\n3. Mix #1 and #2\n4. Short the underlying to cover delta\n5. Buy the option back"};
// Also expected for COVERED_CALL. Directions are reversed against the put: the loss example runs
// upward, 110 - 105 = 5 per share, and the hedge is a long position, because a sold call loses
// when the price rises.
const StrategyTexts kShortCall{
    kBelowBreakeven,
    "(custom_bullet)Sell one Call",
    "You win if the stock price is below the breakeven at expiration (Breakeven is your strike price plus the premium received "
    "for the option). You keep the premium.",
    kPremiumForOption,
    kLoseHigher,
    "Theoretically, max loss is unlimited. It will equal to the amount of stock price movement above the breakeven (e.g. if "
    "breakeven is $105, and stock is at $110, then max loss is $500: $5 multiplied by 100)",
    "You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike price "
    "(you get more premium)\n3. Mix #1 and #2\n4. Long the underlying to cover delta\n5. Buy the option back"};
// The sold put has the higher strike, so the breakeven is counted down from there. Selling the 100
// put and buying the 90 put for a credit of 3 gives a breakeven of 97 and, by kCreditMaxLoss, a
// largest loss of 7 per share.
const StrategyTexts kCreditPut{
    kAboveBreakeven,
    "(custom_bullet)Sell a put at a higher delta; (custom_bullet)Buy one put below, with a lower delta. (custom_bullet)Both puts "
    "should have same expiration date.",
    "You win if the stock price is above the breakeven at expiration (Breakeven is your highest strike price minus the premium "
    "received for the option). You keep the premium.",
    kPremiumForOption,
    kLoseLower,
    kCreditMaxLoss,
    "You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike price "
    "(you get more premium)\n3. Increase the spread width between long and short options\n4. Mix #1, #2 and #3\n5. Short the "
    "underlying to cover delta\n6. Close the position (buy back short option, sell the long option)"};
// Here the sold call has the lowest strike and the premium is added. Selling the 100 call and
// buying the 110 call for a credit of 3 puts the breakeven at 103, again with 7 per share at risk.
const StrategyTexts kCreditCall{
    kBelowBreakeven,
    "(custom_bullet)Sell a call at a higher delta; (custom_bullet)Buy one call above, with a lower delta. (custom_bullet)Both "
    "calls should have same expiration date.",
    "You win if the stock price is below the breakeven at expiration (Breakeven is your lowest strike price plus the premium "
    "received for the option). You keep the premium.",
    kPremiumForOption,
    kLoseHigher,
    kCreditMaxLoss,
    "You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll to the next strike price "
    "(you get more premium)\n3. Increase the spread width between long and short options\n4. Mix #1, #2 and #3\n5. Long the "
    "underlying to cover delta\n6. Close the position (buy back short option, sell the long option)"};
// Borrows the win condition of the single long put, since the breakeven is likewise the bought
// strike less the price paid. Buying the 100 put and selling the 90 put for 3 breaks even at 97
// and wins at most 7.
const StrategyTexts kDebitPut{kBelowBreakeven,
                              "(custom_bullet)Buy a put at a higher delta; (custom_bullet)Sell one put below, with a lower delta. "
                              "(custom_bullet)Both puts should have same expiration date.",
                              kLongWinIfPut,
                              kDebitMaxWin,
                              kNotReachBreakeven,
                              kDebitMaxLoss,
                              ""};
// The same arrangement upward, with the long call's win condition. Buying the 100 call and selling
// the 110 call for 3 breaks even at 103 and wins at most 7 per share.
const StrategyTexts kDebitCall{kAboveBreakeven,
                               "(custom_bullet)Buy a call at a higher delta; (custom_bullet)Sell one call above, with a lower "
                               "delta. (custom_bullet)Both calls should have same expiration date.",
                               kLongWinIfCall,
                               kDebitMaxWin,
                               kNotReachBreakeven,
                               kDebitMaxLoss,
                               ""};
// Both bought options share the strike at 100 and the sold ones sit 10 away, matching the spread
// in kLongWingsMaxWin. With its debit of 6, the position breaks even at 94 and 106 and reaches its
// full win of 4 at 90 or 110.
const StrategyTexts kLongButterfly{
    kLongWingsTldr,
    "(custom_bullet)Buy one put around the current underlying price; (custom_bullet)Buy one call at the same strike as the long "
    "put; (custom_bullet)Sell one put below the long put; (custom_bullet)Sell one call above the long call.\n\nUsually, spread "
    "width is the same for calls and puts. For example, with underlying price at 100, you could setup a strategy like this: Buy 1 "
    "Put, strike 100; Buy 1 Call, strike 100; Sell 1 Put, strike 90; Sell 1 Call, strike 110.",
    kLongWingsWinIf,
    kLongWingsMaxWin,
    kNotReachBreakeven,
    kPaidForStrategy,
    ""};
// Reverses the legs of kLongButterfly. The two sold options share one strike, so the short text
// and the win condition name a single point and can't be shared with the condor, which wins over a
// range.
const StrategyTexts kShortButterfly{
    "Win if stock price is exactly at short strike.",
    "(custom_bullet)Sell one put around the current underlying price; (custom_bullet)Sell one call at the same strike as the "
    "short put; (custom_bullet)Buy one put below the short put; (custom_bullet)Buy one call above the short call.\n\nUsually, "
    "spread width is the same for calls and puts. For example, with underlying price at 100, you could setup a strategy like "
    "this: Sell 1 Put, strike 100; Sell 1 Call, strike 100; Buy 1 Put, strike 90; Buy 1 Call, strike 110.",
    "You win if the stock price is right at the short strikes at expiration. You keep the premium.",
    kPremiumForStrategy,
    kShortWingsLoseIf,
    kShortWingsMaxLoss,
    ""};
// The second bullet has a space after its marker, as it does in kShortCondor. The comparison
// counts it, so tidying the literal here alone makes the test fail.
const StrategyTexts kLongCondor{
    kLongWingsTldr,
    "(custom_bullet)Buy one put below the current underlying price; (custom_bullet) Buy one call above the underlying price; "
    "(custom_bullet)Sell one put below the long put; (custom_bullet)Sell one call above the long call.\n\nUsually, spread width "
    "is the same for calls and puts. For example, with underlying price at 100, you could setup a strategy like this: Buy 1 Put, "
    "strike 90; Buy 1 Call, strike 110; Sell 1 Put, strike 80; Sell 1 Call, strike 120.",
    kLongWingsWinIf,
    kLongWingsMaxWin,
    kNotReachBreakeven,
    kPaidForStrategy,
    ""};
// Shares its summary and win condition with the short strangle, because both sell strikes that lie
// apart, and its loss texts with the short butterfly, because both have bought wings. In the
// example, 90 and 110 are sold and 80 and 120 bought, so each spread is 10 wide.
const StrategyTexts kShortCondor{
    kBetweenShortStrikesTldr,
    "(custom_bullet)Sell one put below the current underlying price; (custom_bullet) Sell one call above the underlying price; "
    "(custom_bullet)Buy one put below the short put; (custom_bullet)Buy one call above the short call.\n\nUsually, spread width "
    "is the same for calls and puts. For example, with underlying price at 100, you could setup a strategy like this: Sell 1 "
    "Put, strike 90; Sell 1 Call, strike 110; Buy 1 Put, strike 80; Buy 1 Call, strike 120.",
    kBetweenShortStrikesWinIf,
    kPremiumForStrategy,
    kShortWingsLoseIf,
    kShortWingsMaxLoss,
    ""};
// Differs from kLongStrangle just in the setup text: here both options are bought at 100, there at
// 90 and 110.
const StrategyTexts kLongStraddle{
    kFarMoveTldr,
    "(custom_bullet)Buy one put around the current underlying price; (custom_bullet)Buy one call at the same strike as the long "
    "put.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Buy 1 Put, strike 100; Buy 1 Call, "
    "strike 100.",
    kFarMoveWinIf,
    kFarMoveMaxWin,
    kNotReachBreakeven,
    kPaidForStrategy,
    ""};
// The sold options share a strike, so the summary and win condition speak of staying at it, where
// the short strangle's speak of staying between two.
const StrategyTexts kShortStraddle{
    "Win if stock price does not move much, and stays at the short strikes.",
    "(custom_bullet)Sell one put around the current underlying price; (custom_bullet)Sell one call at the same strike as the "
    "short put.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Sell 1 Put, strike 100; Sell "
    "1 Call, strike 100.",
    "You win if the stock price stays at the short strikes at expiration (or as close to it as possible). You keep the premium.",
    kPremiumForStrategy,
    kShortPairLoseIf,
    kShortPairMaxLoss,
    "You have next options:\n1. Roll to the next expiration date (you get additional premium)\n3. Short the underlying to cover "
    "put delta (or go long to cover call delta)\n4. Buy the option back"};
// The bought strikes lie apart, yet the other texts equal the straddle's, since both need a move
// past a breakeven on either side.
const StrategyTexts kLongStrangle{
    kFarMoveTldr,
    "(custom_bullet)Buy one put below the current underlying price; (custom_bullet)Buy one call above the underlying "
    "price.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Buy 1 Put, strike 90; Buy 1 "
    "Call, strike 110.",
    kFarMoveWinIf,
    kFarMoveMaxWin,
    kNotReachBreakeven,
    kPaidForStrategy,
    ""};
// Combines the short condor's summary and win condition with the straddle's loss texts: the sold
// strikes lie apart, but no bought wings limit the loss. Moving one leg closer to the other is
// offered in the last text, a step the straddle lacks because its legs already share a strike.
const StrategyTexts kShortStrangle{
    kBetweenShortStrikesTldr,
    "(custom_bullet)Sell one put below the current underlying price; (custom_bullet)Sell one call above the underlying "
    "price.\n\nFor example, with underlying price at 100, you could setup a strategy like this: Sell 1 Put, strike 90; Sell 1 "
    "Call, strike 110.",
    kBetweenShortStrikesWinIf,
    kPremiumForStrategy,
    kShortPairLoseIf,
    kShortPairMaxLoss,
    "You have next options:\n1. Roll to the next expiration date (you get additional premium)\n2. Roll one of the legs closer to "
    "another one (you get more premium)\n3. Mix #1 and #2\n4. Short the underlying to cover put delta (or go long to cover call "
    "delta)\n5. Buy the option back"};
// The stock sets share no constants with the options, as no strike, premium or breakeven is
// involved. Their summary is blank although the other six texts are filled.
const StrategyTexts kStockLong{"",
                               "(custom_bullet)Buy one or more shares of the stock.",
                               "You win if the stock price goes up.",
                               "In theory, the price can go up to infinity, so max win is unlimited",
                               "You lose if the stock price goes down.",
                               "Max loss is limited to the price you paid for the stock.",
                               "You can protect yourself by buying a put option."};
// The direction is reversed against kStockLong, and so are the limits: a price can fall no further
// than 0, so a share sold at 100 wins at most 100, while the loss has no ceiling. The protective
// option changes from a put to a call.
const StrategyTexts kStockShort{"",
                                "(custom_bullet)Sell one or more shares of the stock.",
                                "You win if the stock price goes down.",
                                "In theory, the price can go down to $0, so max win is limited to the current stock price (e.g. "
                                "if stock is at $100, then max win is $100 per share sold)",
                                "You lose if the stock price goes up.",
                                "Max loss is unlimited, as the stock price can go up to infinity.",
                                "You can protect yourself by buying a call option."};
// Expected of the plain strategy that fromId returns for an unknown id. The blanks are real empty
// strings, which expectTexts can compare; null pointers it could not.
const StrategyTexts kNoTexts{"", "", "", "", "", "", ""};

// Ties an id to its display name and texts. The name is kept outside StrategyTexts because two ids
// may share texts and still be shown differently, as SHORT_PUT and COVERED_PUT are.
struct IdTexts {
  const char *id;
  const char *displayName;
  // A reference, so several rows can use one set without copying it. The sets are defined at
  // namespace scope and last as long as the table does.
  const StrategyTexts &texts;
};

// Twenty known ids and one unknown, which covers the fallback. The display name is not the name
// field set by fromId: SHORT_PUT carries the name Short Put but is shown as Short Naked Put. A new
// strategy id needs a row here to have its texts checked.
const IdTexts kEveryId[] = {
    {"LONG_CALL", "Long Call", kLongCall},
    {"LONG_PUT", "Long Put", kLongPut},
    {"SHORT_PUT", "Short Naked Put", kShortPut},
    {"SHORT_CALL", "Short Naked Call", kShortCall},
    {"COVERED_PUT", "Covered Put", kShortPut},
    {"COVERED_CALL", "Covered Call", kShortCall},
    {"CREDIT_PUT_SPREAD", "Credit Vertical Put", kCreditPut},
    {"CREDIT_CALL_SPREAD", "Credit Vertical Call", kCreditCall},
    {"DEBIT_PUT_SPREAD", "Debit Vertical Put", kDebitPut},
    {"DEBIT_CALL_SPREAD", "Debit Vertical Call", kDebitCall},
    {"SHORT_IRON_CONDOR", "Short Iron Condor", kShortCondor},
    {"LONG_IRON_CONDOR", "Long Iron Condor", kLongCondor},
    {"SHORT_BUTTERFLY", "Short Iron Butterfly", kShortButterfly},
    {"LONG_BUTTERFLY", "Long Iron Butterfly", kLongButterfly},
    {"LONG_STRANGLE", "Long Strangle", kLongStrangle},
    {"SHORT_STRANGLE", "Short Strangle", kShortStrangle},
    {"LONG_STRADDLE", "Long Straddle", kLongStraddle},
    {"SHORT_STRADDLE", "Short Straddle", kShortStraddle},
    {"STOCK_TRADE_LONG", "Long Stock", kStockLong},
    {"STOCK_TRADE_SHORT", "Short Stock", kStockShort},
    {"UNKNOWN_STRATEGY", "Strategy", kNoTexts},
};

// Compares exactly, including spaces, line breaks and final stops. Each check is an EXPECT, so one
// run reports all differing texts of a strategy. The failure output doesn't name the strategy by
// itself, so callers set a SCOPED_TRACE with the id first.
void expectTexts(const Strategy &s, const StrategyTexts &t) {
  EXPECT_EQ(s.tldrText().toStdString(), t.tldr);
  EXPECT_EQ(s.howToSetupText().toStdString(), t.setup);
  EXPECT_EQ(s.youWinIfText().toStdString(), t.winIf);
  EXPECT_EQ(s.maxWinText().toStdString(), t.maxWin);
  EXPECT_EQ(s.youLoseIfText().toStdString(), t.loseIf);
  EXPECT_EQ(s.maxLossText().toStdString(), t.maxLoss);
  EXPECT_EQ(s.howToProtectText().toStdString(), t.protect);
}

// Holds no state; it gives the two TEST_F cases below their common suite name.
class StrategyTextsTest : public ::testing::Test {};

// Builds one strategy per row through the factory and checks its display name and all seven texts,
// including the fallback row.
TEST_F(StrategyTextsTest, EveryIdHasItsDisplayNameAndTexts) {
  for (const IdTexts &entry : kEveryId) {
    SCOPED_TRACE(entry.id);
    const auto s = Strategy::fromId(QString::fromLatin1(entry.id));
    // A null result ends the whole test here, so the ids after it stay unchecked in that run.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->displayName().toStdString(), entry.displayName);
    expectTexts(*s, entry.texts);
  }
}

// The search list's own objects (no names, other direction flags) read the
// same texts as the factory's.
TEST_F(StrategyTextsTest, TheCatalogueListReadsTheSameNamesAndTexts) {
  // Goes through the search list instead of the id table. The loop reads the id without checking
  // it, so it relies on the listed strategies having one, as the catalogue tests require.
  for (const auto &s : Strategy::all()) {
    SCOPED_TRACE(s->id->toStdString());
    // The factory's object for the same id may carry a name where the listed one has none, for
    // example LONG_CALL. Equal display names therefore show that the text doesn't depend on that
    // field.
    const auto made = Strategy::fromId(*s->id);
    EXPECT_EQ(s->displayName(), made->displayName());
    for (const IdTexts &entry : kEveryId) {
      // Looks up the row by id, so the order of kEveryId doesn't matter. A listed strategy without
      // a row gets just the display name comparison above, which is why new ids belong in the
      // table too.
      if (*s->id == QLatin1String(entry.id)) expectTexts(*s, entry.texts);
    }
  }
}

}  // namespace
}  // namespace tarvolo
