#include "strategies/condor_strangle_random_chains.h"

#include "strategies/butterflies/iron_butterfly_strategy.h"
#include "strategies/butterflies/iron_condor_strategy.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

// The windowed, pruned search against plain nested loops over every quad.
TEST(CondorSearch, ReturnsExactlyTheReferenceBestFiveOnRandomChains) {
  testing::EquivalenceTally condors, butterflies;
  for (std::uint64_t seed = 1; seed <= 14; ++seed) {
    const testing::RandomChain random = testing::randomMultiLegChain(seed);
    for (const auto &[id, isShort] : {std::pair{"SHORT_IRON_CONDOR", true}, std::pair{"LONG_IRON_CONDOR", false},
                                      std::pair{"SHORT_BUTTERFLY", true}, std::pair{"LONG_BUTTERFLY", false}}) {
      const bool butterfly = QByteArray(id).contains("BUTTERFLY");
      for (const testing::FilterVariant &v : testing::filterVariants(QString::fromLatin1(id), seed)) {
        const std::string what = std::string(id) + ", " + v.name + " filter, " + random.description;
        if (butterfly) {
          testing::expectSameAsReference(testing::multiLegStrategy<IronButterflyStrategy>(id, isShort, random.chain), v.filter, what, butterflies);
        } else {
          testing::expectSameAsReference(testing::multiLegStrategy<IronCondorStrategy>(id, isShort, random.chain), v.filter, what, condors);
        }
      }
    }
  }
  // The runs reach full results and, for the condors, accepted trades mixed
  // with others (a butterfly's sold strikes sit at the price, so its trades
  // are hardly ever accepted).
  for (const testing::EquivalenceTally *t : {&condors, &butterflies}) {
    EXPECT_GT(t->withTrades, t->searches / 3) << t->summary();
    EXPECT_GT(t->full, 0) << t->summary();
  }
  EXPECT_GT(condors.mixed, 0) << condors.summary();
}

}  // namespace
}  // namespace tarvolo
