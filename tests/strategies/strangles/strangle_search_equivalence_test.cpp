/*
 * Compares the strangle and straddle search with a reference on seeded random chains, for both
 * directions and several filters. The seeds are fixed, so a failing run can be repeated.
 */
#include "strategies/condor_strangle_random_chains.h"

#include "strategies/strangles/straddle_strategy.h"
#include "strategies/strangles/strangle_strategy.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// The windowed search against plain nested loops over every pair.
TEST(StrangleSearch, ReturnsExactlyTheReferenceBestFiveOnRandomChains) {
  // Two tallies, so that a family with hardly any results cannot hide behind the other one.
  testing::EquivalenceTally strangles, straddles;
  for (std::uint64_t seed = 101; seed <= 124; ++seed) {
    const testing::RandomChain random = testing::randomMultiLegChain(seed);
    for (const auto &[id, isShort] : {std::pair{"SHORT_STRANGLE", true}, std::pair{"LONG_STRANGLE", false}, std::pair{"SHORT_STRADDLE", true},
                                      std::pair{"LONG_STRADDLE", false}}) {
      const bool straddle = QByteArray(id).contains("STRADDLE");
      for (const testing::FilterVariant &v : testing::filterVariants(QString::fromLatin1(id), seed)) {
        // Names the id, filter and chain, which is what it takes to find a failing combination
        // again.
        const std::string what = std::string(id) + ", " + v.name + " filter, " + random.description;
        if (straddle) {
          testing::expectSameAsReference(testing::multiLegStrategy<StraddleStrategy>(id, isShort, random.chain), v.filter, what, straddles);
        } else {
          testing::expectSameAsReference(testing::multiLegStrategy<StrangleStrategy>(id, isShort, random.chain), v.filter, what, strangles);
        }
      }
    }
  }
  // The runs reach full results and accepted trades mixed with others.
  for (const testing::EquivalenceTally *t : {&strangles, &straddles}) {
    // Two searches that both return nothing also agree, so more than a third of the runs must
    // yield trades for the comparison to mean something.
    EXPECT_GT(t->withTrades, t->searches / 3) << t->summary();
    EXPECT_GT(t->full, 0) << t->summary();
    EXPECT_GT(t->mixed, 0) << t->summary();
  }
}

}  // namespace
}  // namespace tarvolo
