// The single-option search against the plain reference search on random
// chains from the synthetic generator.
#include "single_option_fixtures.h"

#include "strategies/basic/long_naked_option_strategy.h"
#include "strategies/basic/short_option_strategy.h"

#include <map>

namespace tarvolo::single_option_random_tests {

using namespace single_vertical_testing;

// One strategy id with the option side it trades. isLong decides which class is built and,
// negated, becomes the isShort flag of the configuration.
struct SingleOptionKind {
  const char *id;
  const char *side;
  bool isLong;
};

// Takes the chain pointer by value and moves it on into the configuration, so the caller keeps its
// own reference for the next kind.
std::unique_ptr<Strategy> singleOptionStrategy(const SingleOptionKind &kind, std::shared_ptr<const OptionChain> chain) {
  StrategyConfig c = configOf(kind.id, kind.side, std::move(chain), !kind.isLong);
  if (kind.isLong) {
    c.minDte = 40;
    c.maxDelta = 100;
    return std::make_unique<LongNakedOptionStrategy>(std::move(c));
  }
  return std::make_unique<ShortOptionStrategy>(std::move(c));
}

TEST(SingleOptionRandomSearch, ReturnsExactlyTheReferenceBestFiveOnRandomChains) {
  const std::vector<SingleOptionKind> kinds{
      {"LONG_CALL", "call", true}, {"LONG_PUT", "put", true}, {"SHORT_PUT", "put", false}, {"SHORT_CALL", "call", false}};
  // The fixed seed makes repeated runs draw the same chains. One generator serves the forty
  // rounds, so an extra draw in randomChain shifts the chains that follow.
  std::mt19937_64 rng(20240603);
  std::map<std::string, int> withTrades;  // per id
  std::map<std::string, int> withAccepted;
  for (int round = 0; round < 40; ++round) {
    std::string label;
    const auto chain = randomChain(rng, &label);
    for (const SingleOptionKind &kind : kinds) {
      const auto strategy = singleOptionStrategy(kind, chain);
      for (const FilterSetting setting : {FilterSetting::defaults, FilterSetting::wide, FilterSetting::loose}) {
        const StrategyFilterOption filter = filterFor(QString::fromLatin1(kind.id), setting);
        // Both searches get the same strategy, filter and fixed time, so a difference cannot come
        // from the clock.
        const std::vector<Trade> fast = strategy->findTrades(filter, atFixtureNow());
        const std::vector<Trade> plain = reference::findTrades(*strategy, filter, atFixtureNow());
        expectSameTrades(fast, plain, label + ", " + kind.id + ", " + settingName(setting));
        if (!fast.empty()) ++withTrades[kind.id];
        if (!fast.empty() && fast.front().isOK.value_or(false)) ++withAccepted[kind.id];
      }
    }
  }
  // The draws must exercise every kind, with trades that pass their checks.
  for (const SingleOptionKind &kind : kinds) {
    // Forty rounds with three settings give at most 120 counts per id. An id without any trade is
    // absent from the map, reads as 0 and fails here.
    EXPECT_GT(withTrades[kind.id], 20) << kind.id;
    EXPECT_GT(withAccepted[kind.id], 1) << kind.id;
  }
}

}  // namespace tarvolo::single_option_random_tests
