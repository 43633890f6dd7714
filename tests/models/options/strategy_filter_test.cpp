/*
 * Checks how a StrategyFilter is read from JSON and written back. One base object with three
 * members is patched per case, and each case carries either a checker for the value read or the
 * name of the member the failure must report. The same base is then written, inspected key by key
 * and read again. A separate test runs the fetch of a user's saved filters as a task and expects
 * an empty result.
 */
#include "support/options_test_support.h"

#include "models/options/strategy_filter_model.h"
#include "services/options/user_strategy_filters.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

namespace tarvolo {
namespace {

using testing::J;
using testing::keysOf;
using testing::patched;

TEST(StrategyFilter, ReaderAndWriter) {
  const Json base = J(R"({"id":"s1","userId":"u1","strategyType":"SHORT_PUT"})");
  using ReadCase = testing::ReadCase<StrategyFilter>;
  // Thresholds accept whole numbers, so maxMargin 1500 reads as 1500.0, but the reverse is
  // refused: minVolume 10.0 fails although it has no fraction part.
  const std::vector<ReadCase> cases = {
      {"required members only", base.dump(),
       [](const StrategyFilter &f) {
         EXPECT_TRUE(f.enabled);
         EXPECT_EQ(f.maxPriceMovePercentile, 80.0);
         EXPECT_EQ(f.minNetCredit, 10.0);
         EXPECT_EQ(f.maxNetDebit, 500.0);
         EXPECT_EQ(f.maxMargin, 1000.0);
         EXPECT_EQ(f.maxMarginMultiplier, 30.0);
         EXPECT_FALSE(f.minDTE);
         EXPECT_FALSE(f.minPremium);
       }},
      {"integers read as reals; only the upper-case DTE key",
       patched(base, J(R"({"maxMargin":1500,"minDte":20,"minDTE":25,"maxStrike":120.5,"enabled":false,"checkByDelta":null})")).dump(),
       [](const StrategyFilter &f) {
         EXPECT_EQ(f.maxMargin, 1500.0);
         // Both spellings are in the input with different values, 20 and 25, so the result shows
         // which key was read.
         EXPECT_EQ(f.minDTE, 25);
         EXPECT_EQ(f.maxStrike, 120.5);
         EXPECT_FALSE(f.enabled);
         // A null flag counts as absent and takes the default, true.
         EXPECT_TRUE(f.checkByDelta);
       }},
      {"missing createdAt reads now", base.dump(),
       [](const StrategyFilter &f) { EXPECT_LE(std::llabs(f.createdAt.millisecondsSinceEpoch() - DateTime::now().millisecondsSinceEpoch()), 60000); }},
      {"missing userId", patched(base, {}, {"userId"}).dump(), {}, "userId"},
      {"strategyType not text", patched(base, J(R"({"strategyType":3})")).dump(), {}, "strategyType"},
      {"threshold as text", patched(base, J(R"({"maxMargin":"1500"})")).dump(), {}, "maxMargin"},
      {"count as a real", patched(base, J(R"({"minVolume":10.0})")).dump(), {}, "minVolume"},
      {"flag as text", patched(base, J(R"({"enabled":"yes"})")).dump(), {}, "enabled"},
  };
  testing::runReadCases<StrategyFilter>(cases, [](const Json &j) { return StrategyFilter::fromJson(j); });

  const StrategyFilter f = StrategyFilter::fromJson(base);
  const Json written = f.toJson();
  const std::vector<std::string> keys = keysOf(written);
  // This must stop the test on failure, since the slice of six keys and back() below need a filled
  // list.
  ASSERT_EQ(keys.size(), 37u);
  EXPECT_EQ((std::vector<std::string>(keys.begin(), keys.begin() + 6)),
            (std::vector<std::string>{"id", "createdAt", "updatedAt", "userId", "strategyType", "enabled"}));
  EXPECT_EQ(keys.back(), "minOpenInterest");
  // Unset optionals are written as null, not left out, so the key count stays the same for a bare
  // filter.
  EXPECT_TRUE(written["minDTE"].is_null());
  EXPECT_TRUE(written["minPremium"].is_null());
  EXPECT_EQ(StrategyFilter::fromJson(written), f);
}

TEST(StrategyFilter, TheStrategiesListStartsWithoutSavedFilters) {
  EXPECT_TRUE(testing::runTask(fetchUserStrategyFilters()).empty());
}

}  // namespace
}  // namespace tarvolo
