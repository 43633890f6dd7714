// The vertical-spread searches against the plain reference searches on random
// chains from the synthetic generator.
#include "strategies/basic/single_option_fixtures.h"

#include "strategies/verticals/credit_vertical_strategy.h"
#include "strategies/verticals/debit_vertical_strategy.h"

#include <map>

namespace tarvolo::vertical_random_tests {

using namespace single_vertical_testing;

// The id serves three purposes: it names the strategy in the config, selects the default filter
// and keys the counters at the end of the test.
struct VerticalKind {
  const char *id;
  const char *side;
  bool isCredit;
};

// The chain arrives as a shared pointer by value, so moving it into the config leaves the caller's
// copy intact for the next kind.
std::unique_ptr<Strategy> verticalStrategy(const VerticalKind &kind, std::shared_ptr<const OptionChain> chain) {
  StrategyConfig c = configOf(kind.id, kind.side, std::move(chain), kind.isCredit);
  if (kind.isCredit) return std::make_unique<CreditVerticalStrategy>(std::move(c));
  c.minDte = 40;
  c.maxDelta = 100;
  return std::make_unique<DebitVerticalStrategy>(std::move(c));
}

TEST(VerticalRandomSearch, ReturnsExactlyTheReferenceBestFiveOnRandomChains) {
  const std::vector<VerticalKind> kinds{{"CREDIT_PUT_SPREAD", "put", true},
                                        {"CREDIT_CALL_SPREAD", "call", true},
                                        {"DEBIT_PUT_SPREAD", "put", false},
                                        {"DEBIT_CALL_SPREAD", "call", false}};
  // A fixed seed repeats the same generator sequence on each run, so a failure can be reproduced
  // and the counts checked at the end do not drift.
  std::mt19937_64 rng(61);
  std::map<std::string, int> full;  // searches that filled their five places, per id
  std::map<std::string, int> withAccepted;
  for (int round = 0; round < 40; ++round) {
    std::string label;
    const auto chain = randomChain(rng, &label);
    for (const VerticalKind &kind : kinds) {
      const auto strategy = verticalStrategy(kind, chain);
      for (const FilterSetting setting : {FilterSetting::defaults, FilterSetting::wide, FilterSetting::loose}) {
        const StrategyFilterOption filter = filterFor(QString::fromLatin1(kind.id), setting);
        const std::vector<Trade> fast = strategy->findTrades(filter, atFixtureNow());
        // The reference gets the same strategy, filter and clock as the fast search, so a
        // difference can only come from how the candidates are searched and ranked.
        const std::vector<Trade> plain = reference::findTrades(*strategy, filter, atFixtureNow());
        expectSameTrades(fast, plain, label + ", " + kind.id + ", " + settingName(setting));
        if (fast.size() == Strategy::maxTradesPerSearch) ++full[kind.id];
        // The front trade stands for the whole result here, and a missing isOK counts as not
        // accepted.
        if (!fast.empty() && fast.front().isOK.value_or(false)) ++withAccepted[kind.id];
      }
    }
  }
  // Searches that fill their five places test the ranking, not only the
  // candidates.
  for (const VerticalKind &kind : kinds) {
    // Each id runs 40 rounds with 3 filters, 120 searches in all, of which more than 30 must be
    // full. An id that was never counted reads as 0 through operator[] and fails here.
    EXPECT_GT(full[kind.id], 30) << kind.id;
    EXPECT_GT(withAccepted[kind.id], 5) << kind.id;
  }
}

}  // namespace tarvolo::vertical_random_tests
