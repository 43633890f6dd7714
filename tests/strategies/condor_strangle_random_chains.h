#pragma once

// Random chains for holding the whole-expiration generators to the plain
// reference searches: the synthetic generator's chains at random prices and
// strike counts, some with price history, some roughened (repeated options at
// one strike, missing or crossed quotes, options filed off their strike key).

#include "condor_strangle_support.h"

#include "option_chain_generator.h"
#include "strategy_reference/reference_search.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace tarvolo::testing {

struct RandomChain {
  std::shared_ptr<const OptionChain> chain;
  std::string description;
};

inline PercentileTable randomJumpTable(std::mt19937_64 &rng, double scale) {
  PercentileTable table;
  double value = 0;
  for (std::int64_t p = 1; p <= 99; ++p) {
    value += std::uniform_real_distribution<double>(0.0, scale)(rng);
    table.set(p, value);
  }
  return table;
}

inline RandomChain randomMultiLegChain(std::uint64_t seed) {
  std::mt19937_64 rng(seed * 7919 + 17);
  const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  demo::ChainSpec setup;
  setup.ticker = QStringLiteral("RND");
  setup.now = multiLegNow();
  setup.seed = seed;
  setup.price = std::round(std::uniform_real_distribution<double>(20, 300)(rng) * 100) / 100;
  setup.strikes = std::uniform_int_distribution<int>(16, 56)(rng);
  Json data = demo::generateOptionChain(setup);

  const bool rough = chance(0.5);
  const bool offKey = chance(0.15);
  int serial = 0;
  if (rough || offKey) {
    for (auto &[expiration, sides] : data.items()) {
      for (auto &[side, strikes] : sides.items()) {
        for (auto &[strike, list] : strikes.items()) {
          Json &o = list[0];
          if (offKey && chance(0.05)) o["strike"] = o["strike"].get<double>() * std::uniform_real_distribution<double>(0.97, 1.03)(rng);
          if (rough) {
            if (chance(0.04)) o["bid"] = 0.0;
            if (chance(0.03)) o["ask"] = o["bid"];
            if (chance(0.02)) o["bid"] = o["ask"].get<double>() + 0.05;  // crossed
            if (chance(0.05)) {
              // A second contract at the same strike, sometimes under the same id.
              Json twin = o;
              twin["bid"] = o["bid"].get<double>() * std::uniform_real_distribution<double>(0.8, 1.2)(rng);
              twin["ask"] = twin["bid"].get<double>() + std::uniform_real_distribution<double>(0.0, 0.2)(rng);
              if (!chance(0.3)) twin["optionId"] = o["optionId"].get<std::string>() + "-" + std::to_string(++serial);
              list.push_back(std::move(twin));  // last: `o` dangles from here
            }
          }
        }
      }
    }
  }
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJson(data));
  chain->company = Company::create(QStringLiteral("RND"), QStringLiteral("RND"), QStringLiteral("Random Inc"), multiLegNow(), multiLegNow());
  // The price between strikes, on a strike (ties for the at-the-money strike)
  // or just off one.
  const std::vector<double> grid = demo::chainStrikes(setup.price, setup.strikes);
  const int priceKind = std::uniform_int_distribution<int>(0, 2)(rng);
  double price = setup.price;
  if (priceKind == 1) price = grid[grid.size() / 2];
  if (priceKind == 2 && grid.size() > 1) price = (grid[grid.size() / 2] + grid[grid.size() / 2 - 1]) / 2;
  chain->company.currentPrice = price;
  const bool history = chance(0.5);
  if (history) {
    CompanyVolatilityData v;
    v.ticker = QStringLiteral("RND");
    v.priceJumps50Positive = randomJumpTable(rng, 0.002);
    v.priceJumps50Negative = randomJumpTable(rng, 0.002);
    v.priceJumps100Positive = randomJumpTable(rng, 0.003);
    v.priceJumps100Negative = randomJumpTable(rng, 0.003);
    chain->volatilityData = v;
  }
  std::ostringstream d;
  d << "seed " << seed << ", price " << price << ", " << setup.strikes << " strikes" << (rough ? ", rough" : "") << (offKey ? ", off key" : "")
    << (history ? ", history" : "");
  return {chain, d.str()};
}

// The filter variants the searches are compared under.
struct FilterVariant {
  const char *name;
  StrategyFilterOption filter;
};

inline std::vector<FilterVariant> filterVariants(const QString &id, std::uint64_t seed) {
  std::mt19937_64 rng(seed * 104729 + 3);
  const StrategyFilterOption defaults = StrategyFilterOption::defaultsFor(id);
  StrategyFilterOption wide = defaults;
  wide.checkByDelta = false;
  wide.minSafetyPercentage = 0.1;
  wide.minSpread = 0;
  wide.maxSpread = 20;
  // Lenient thresholds, so that accepted and other trades mix.
  StrategyFilterOption loose = wide;
  loose.minMarginToReturnPercentage = std::uniform_real_distribution<double>(0, 15)(rng);
  loose.minNetCredit = std::uniform_real_distribution<double>(0, 20)(rng);
  loose.maxMargin = 1e5;
  loose.maxNetDebit = std::uniform_real_distribution<double>(50, 2000)(rng);
  loose.maxMarginMultiplier = 1e4;
  loose.maxPriceMovePercentile = std::uniform_real_distribution<double>(10, 99)(rng);
  loose.minSafetyPercentage = std::uniform_real_distribution<double>(0, 0.08)(rng);
  loose.minSpreadToPriceRatio = std::uniform_real_distribution<double>(0.01, 0.5)(rng);
  loose.maxNetDebitPercentage = std::uniform_real_distribution<double>(0.05, 0.5)(rng);
  // Lenient enough that most trades pass every check.
  StrategyFilterOption lenient = loose;
  lenient.minMarginToReturnPercentage = std::uniform_real_distribution<double>(0, 3)(rng);
  lenient.maxPriceMovePercentile = std::uniform_real_distribution<double>(5, 30)(rng);
  lenient.minNetCredit = 0;
  // Lenient but for a margin or debit bound that splits the trades, so that
  // accepted trades and others interleave in generation order.
  StrategyFilterOption split = lenient;
  split.maxMargin = std::uniform_real_distribution<double>(100, 1500)(rng);
  split.maxMarginMultiplier = std::uniform_real_distribution<double>(10, 25)(rng);
  split.maxNetDebitPercentage = std::uniform_real_distribution<double>(0.01, 0.1)(rng);
  // Close to the price with a demanding return, so that only a few trades
  // pass and they sit among many that do not.
  StrategyFilterOption sparse = lenient;
  sparse.minSafetyPercentage = std::uniform_real_distribution<double>(0, 0.03)(rng);
  sparse.minMarginToReturnPercentage = std::uniform_real_distribution<double>(10, 40)(rng);
  sparse.maxMarginMultiplier = std::uniform_real_distribution<double>(15, 30)(rng);
  StrategyFilterOption byDelta = defaults;
  byDelta.checkByPrice = false;
  byDelta.minSpread = 2.5;
  return {{"defaults", defaults}, {"wide", wide},     {"loose", loose},         {"lenient", lenient},
          {"split", split},       {"sparse", sparse}, {"delta only", byDelta}};
}

inline std::string describeTrade(const Trade &t) {
  std::string out;
  for (const std::string &leg : legSummary(t)) out += leg + ", ";
  return out + "entry " + std::to_string(t.entryPrice) + (t.isOK == true ? " ok" : "");
}

// A trade without what differs from run to run: ids and time stamps.
inline Trade withoutRunIdentity(Trade t) {
  t.id.clear();
  t.createdAt = t.updatedAt = t.entryDate = multiLegNow();
  for (TradeLegV2 &leg : t.legs) leg.id.clear();
  return t;
}

// What the comparisons saw, so a run that never reaches the interesting
// cases fails instead of passing vacuously.
struct EquivalenceTally {
  int searches = 0;
  int withTrades = 0;
  int full = 0;    // five trades
  int accepted = 0;  // an accepted trade among the five
  int mixed = 0;     // accepted trades and others among the five

  std::string summary() const {
    return std::to_string(searches) + " searches: " + std::to_string(withTrades) + " with trades, " + std::to_string(full) + " full, " +
           std::to_string(accepted) + " with accepted trades, " + std::to_string(mixed) + " mixed";
  }
};

// Expects the real search to return exactly the reference's trades.
inline void expectSameAsReference(const Strategy &strategy, const StrategyFilterOption &filter, const std::string &what, EquivalenceTally &tally) {
  const std::vector<Trade> fast = strategy.findTrades(filter, atMultiLegNow());
  const std::vector<Trade> plain = reference::findTrades(strategy, filter, atMultiLegNow());
  ++tally.searches;
  if (!fast.empty()) ++tally.withTrades;
  if (fast.size() == Strategy::maxTradesPerSearch) ++tally.full;
  const bool anyOk = std::any_of(fast.begin(), fast.end(), [](const Trade &t) { return t.isOK == true; });
  const bool anyOther = std::any_of(fast.begin(), fast.end(), [](const Trade &t) { return t.isOK != true; });
  if (anyOk) ++tally.accepted;
  if (anyOk && anyOther) ++tally.mixed;
  bool same = fast.size() == plain.size();
  for (std::size_t i = 0; same && i < fast.size(); ++i) same = withoutRunIdentity(fast[i]) == withoutRunIdentity(plain[i]);
  if (same) return;
  std::string detail;
  for (const Trade &t : fast) detail += "\n  fast:      " + describeTrade(t);
  for (const Trade &t : plain) detail += "\n  reference: " + describeTrade(t);
  ADD_FAILURE() << what << detail;
}

}  // namespace tarvolo::testing
