/*
 * Compares the descriptive texts of four strategy classes, setting each condor beside its
 * butterfly and each strangle beside its straddle. No search runs and the option chain is null
 * throughout, so the text methods called here have to work from the id and the short or long flag.
 * One loop holds every pair to the same rules, then a few checks after it cover wording that
 * belongs to a single pair.
 */
#include "condor_strangle_support.h"

#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"
#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvolo {
namespace {

TEST(WholeExpirationTexts, NamesAndTheTextsSiblingClassesShare) {
  using testing::multiLegStrategy;
  // Each strategy beside the class it shares its win, loss and max texts with.
  struct Pair {
    std::unique_ptr<Strategy> strategy, sibling;
    const char *name, *siblingName;
    bool protects;  // has a protection text
  };
  // The order matters: the checks after the loop pick the long condor pair as index 1 and the
  // short strangle pair as index 2.
  Pair pairs[4];
  // The display name isn't a plain rewrite of the id: SHORT_BUTTERFLY has to show as Short Iron
  // Butterfly.
  pairs[0] = {std::make_unique<IronCondorStrategy>(multiLegStrategy<IronCondorStrategy>("SHORT_IRON_CONDOR", true, nullptr)),
              std::make_unique<IronButterflyStrategy>(multiLegStrategy<IronButterflyStrategy>("SHORT_BUTTERFLY", true, nullptr)),
              "Short Iron Condor", "Short Iron Butterfly", false};
  pairs[1] = {std::make_unique<IronCondorStrategy>(multiLegStrategy<IronCondorStrategy>("LONG_IRON_CONDOR", false, nullptr)),
              std::make_unique<IronButterflyStrategy>(multiLegStrategy<IronButterflyStrategy>("LONG_BUTTERFLY", false, nullptr)),
              "Long Iron Condor", "Long Iron Butterfly", false};
  pairs[2] = {std::make_unique<StrangleStrategy>(multiLegStrategy<StrangleStrategy>("SHORT_STRANGLE", true, nullptr)),
              std::make_unique<StraddleStrategy>(multiLegStrategy<StraddleStrategy>("SHORT_STRADDLE", true, nullptr)), "Short Strangle",
              "Short Straddle", true};
  pairs[3] = {std::make_unique<StrangleStrategy>(multiLegStrategy<StrangleStrategy>("LONG_STRANGLE", false, nullptr)),
              std::make_unique<StraddleStrategy>(multiLegStrategy<StraddleStrategy>("LONG_STRADDLE", false, nullptr)), "Long Strangle",
              "Long Straddle", false};
  for (const Pair &p : pairs) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.strategy->displayName(), p.name);
    EXPECT_EQ(p.sibling->displayName(), p.siblingName);
    EXPECT_EQ(p.strategy->maxWinText(), p.sibling->maxWinText());
    EXPECT_EQ(p.strategy->youLoseIfText(), p.sibling->youLoseIfText());
    EXPECT_EQ(p.strategy->maxLossText(), p.sibling->maxLossText());
    EXPECT_NE(p.strategy->howToSetupText(), p.sibling->howToSetupText());
    // Tested in both directions, so a protection text that turns up on a pair marked false fails
    // just like one missing from the short strangle or straddle.
    EXPECT_EQ(p.strategy->howToProtectText().isEmpty(), !p.protects);
    EXPECT_EQ(p.sibling->howToProtectText().isEmpty(), !p.protects);
    for (const Strategy *s : {p.strategy.get(), p.sibling.get()}) {
      EXPECT_TRUE(s->ranksAcceptedFirst());
      EXPECT_FALSE(s->tldrText().isEmpty());
      EXPECT_TRUE(s->howToSetupText().startsWith(u"(custom_bullet)"));
    }
  }
  // The long condor and butterfly share their summary and win condition too.
  EXPECT_EQ(pairs[1].strategy->tldrText(), pairs[1].sibling->tldrText());
  EXPECT_EQ(pairs[1].strategy->youWinIfText(), pairs[1].sibling->youWinIfText());
  // The straddle's protection list is numbered 1, 3, 4, the strangle's 1 to 5.
  EXPECT_TRUE(pairs[2].sibling->howToProtectText().contains(u"premium)\n3. Short the underlying"));
  // The leading newline ties the match to a list item starting its own line, not a 5. inside a
  // sentence.
  EXPECT_TRUE(pairs[2].strategy->howToProtectText().contains(u"\n5. Buy the option back"));
}

}  // namespace
}  // namespace tarvolo
