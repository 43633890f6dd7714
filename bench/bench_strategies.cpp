// The trade search of every strategy of the catalogue on the chain profiles
// (small 12 expirations x 40 strikes, medium 20 x 120, large 35 x 300,
// stress 35 x 600, and volatile: the large shape at an 80 % volatility
// level), with the scan's default filters and with wide settings, timed next
// to the plain reference search of its family in the same run. The wide
// settings loosen the checks that bind each family (delta and price checks
// off, safety margin 2 %, spreads of 0 to 20, no floor on credit, premium or
// return, no ceiling on margin, debit or move percentile), so every family's
// wide row scores trades and times its whole path, not only the rejection.
//
// Counters: "trades" found, "ref_ms" the reference's time per search, "ratio"
// the reference's time over the fast path's, "match" 1 when both returned the
// same trades (ids and dates aside), "result_ms" the time to make the
// returned trades themselves (copies of them, each with its company: what
// any search that returns them pays) and "ratio_bound", the reference's time
// over that: no search returning these trades can beat the reference by more. The reference is slow on purpose; it
// runs on the profiles named by --reference_profiles (default
// small,medium,large; "none" for none, "all" for all four).
#include "models/options/option_chain_model.h"
#include "strategies/strategy.h"
#include "option_chain_generator.h"
#include "strategy_reference/reference_search.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tarvolo;

constexpr std::array<demo::ChainProfile, 5> kStrategyBenchProfiles{demo::ChainProfile::small, demo::ChainProfile::medium,
                                                                   demo::ChainProfile::large, demo::ChainProfile::stress,
                                                                   demo::ChainProfile::volatile_};

const DateTime &strategyBenchNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 14, 30);
  return now;
}

// A company priced at the chain's price, with a month of daily candles ending
// there and its price-jump percentiles, as the scan hands them to a search.
Company strategyBenchCompany(double price) {
  const DateTime &now = strategyBenchNow();
  Company c = Company::create(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("Demo Inc"), now, now);
  c.currentPrice = price;
  c.currentBid = price * 0.999;
  c.currentAsk = price * 1.001;
  c.fiftyTwoWeekHigh = price * 1.25;
  c.fiftyTwoWeekLow = price * 0.75;
  c.beta = 1.1;
  std::vector<Candle> candles;
  for (int day = 29; day >= 0; --day) {
    Candle k;
    k.ticker = c.ticker;
    k.date = now.addDays(-day);
    k.id = QStringLiteral("DEMO-%1").arg(day);
    k.createdAt = k.updatedAt = k.date;
    k.close = price * (1 + 0.03 * std::sin(day / 4.0) * day / 29.0);
    k.open = k.close * 0.997;
    k.high = k.close * 1.01;
    k.low = k.close * 0.99;
    k.bbMiddle = price;
    k.bbUpper = price * 1.08;
    k.bbLower = price * 0.92;
    candles.push_back(k);
  }
  c.candles = std::move(candles);
  return c;
}

CompanyVolatilityData strategyBenchVolatility() {
  CompanyVolatilityData d;
  d.id = d.ticker = QStringLiteral("DEMO");
  d.createdAt = d.updatedAt = strategyBenchNow();
  for (int p = 5; p <= 95; p += 5) {
    const double base = 0.01 + 0.002 * p;
    d.priceJumps50Positive.set(p, base);
    d.priceJumps50Negative.set(p, base * 0.95);
    d.priceJumps100Positive.set(p, base * 1.4);
    d.priceJumps100Negative.set(p, base * 1.35);
  }
  d.currentBollingerUpper = 108;
  d.currentBollingerMiddle = 100;
  d.currentBollingerLower = 92;
  d.isMarketOpen = true;
  return d;
}

std::shared_ptr<const OptionChain> strategyBenchChain(demo::ChainProfile profile) {
  static std::map<demo::ChainProfile, std::shared_ptr<const OptionChain>> chains;
  auto it = chains.find(profile);
  if (it == chains.end()) {
    const demo::ChainSpec setup = demo::ChainSpec::of(profile, strategyBenchNow(), 11);
    auto chain = std::make_shared<OptionChain>(OptionChain::fromJsonText(demo::generateOptionChain(setup).dump()));
    chain->company = strategyBenchCompany(setup.price);
    chain->volatilityData = strategyBenchVolatility();
    it = chains.emplace(profile, std::move(chain)).first;
  }
  return it->second;
}

enum class FilterSettings { defaults, wide };

StrategyFilterOption strategyBenchFilter(const QString &id, FilterSettings settings) {
  StrategyFilterOption f = StrategyFilterOption::searchDefaults(id);
  if (settings == FilterSettings::wide) {
    f.checkByDelta = false;
    f.checkByPrice = false;
    f.minSafetyPercentage = 0.02;
    f.minSpread = 0;
    f.maxSpread = 20;
    f.minNetCredit = 0;
    f.minPremium = 0;
    f.minMarginToReturnPercentage = 0;
    f.minSpreadToPriceRatio = 0;
    f.maxMargin = 1e9;
    f.maxMarginMultiplier = 1e9;
    f.maxNetDebit = 1e9;
    f.maxNetDebitPercentage = 1e9;
    f.maxPriceMovePercentile = 100;
  }
  return f;
}

// A trade without what differs between two searches of the same chain.
Trade strategyBenchComparable(Trade t) {
  t.id.clear();
  t.createdAt = t.updatedAt = t.entryDate = DateTime();
  for (TradeLegV2 &leg : t.legs) leg.id.clear();
  return t;
}

bool strategyBenchSameTrades(const std::vector<Trade> &a, const std::vector<Trade> &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(strategyBenchComparable(a[i]) == strategyBenchComparable(b[i]))) return false;
  }
  return true;
}

std::set<demo::ChainProfile> &referenceProfiles() {
  static std::set<demo::ChainProfile> profiles{demo::ChainProfile::small, demo::ChainProfile::medium, demo::ChainProfile::large};
  return profiles;
}

using StrategyBenchClock = std::chrono::steady_clock;

double millisecondsSince(StrategyBenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(StrategyBenchClock::now() - start).count();
}

void BM_FindTrades(benchmark::State &state, std::size_t strategyIndex, demo::ChainProfile profile, FilterSettings settings) {
  std::unique_ptr<Strategy> strategy = std::move(Strategy::all()[strategyIndex]);
  strategy->setOptionChain(strategyBenchChain(profile));
  const StrategyFilterOption filter = strategyBenchFilter(*strategy->id, settings);
  TradeSearchOptions options;
  options.now = strategyBenchNow();

  std::vector<Trade> found;
  const auto start = StrategyBenchClock::now();
  for (auto _ : state) {
    found = strategy->findTrades(filter, options);
    benchmark::DoNotOptimize(found);
  }
  const double fastMs = millisecondsSince(start) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["trades"] = static_cast<double>(found.size());
  constexpr int kResultCopies = 200;
  const auto resultStart = StrategyBenchClock::now();
  for (int i = 0; i < kResultCopies; ++i) {
    std::vector<Trade> copy = found;
    benchmark::DoNotOptimize(copy);
  }
  const double resultMs = millisecondsSince(resultStart) / kResultCopies;
  state.counters["result_ms"] = resultMs;
  if (!referenceProfiles().count(profile)) return;

  // The reference, repeated while it is quick enough to average.
  std::vector<Trade> expected;
  int runs = 0;
  const auto referenceStart = StrategyBenchClock::now();
  do {
    expected = reference::findTrades(*strategy, filter, options);
    benchmark::DoNotOptimize(expected);
    ++runs;
  } while (runs < 10 && millisecondsSince(referenceStart) < 300);
  const double referenceMs = millisecondsSince(referenceStart) / runs;
  state.counters["ref_ms"] = referenceMs;
  state.counters["ratio"] = fastMs > 0 ? referenceMs / fastMs : 0;
  state.counters["match"] = strategyBenchSameTrades(found, expected) ? 1 : 0;
  state.counters["ratio_bound"] = resultMs > 0 ? referenceMs / resultMs : 0;
}

// "--reference_profiles=small,large", "all" or "none"; consumed before the
// benchmark library reads the rest.
bool takeReferenceProfiles(int &argc, char **argv) {
  constexpr const char *kFlag = "--reference_profiles=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) continue;
    const QStringList names = QString::fromUtf8(argv[i] + std::strlen(kFlag)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::set<demo::ChainProfile> chosen;
    for (const QString &name : names) {
      bool known = name == u"none";
      for (const demo::ChainProfile p : kStrategyBenchProfiles) {
        if (name == u"all" || name == QLatin1String(demo::chainProfileName(p))) {
          chosen.insert(p);
          known = true;
        }
      }
      if (!known) {
        std::fprintf(stderr, "unknown chain profile \"%s\" (small, medium, large, stress, volatile, all, none)\n", name.toUtf8().constData());
        return false;
      }
    }
    referenceProfiles() = chosen;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (!takeReferenceProfiles(argc, argv)) return 2;
  const auto strategies = Strategy::all();
  for (const demo::ChainProfile profile : kStrategyBenchProfiles) {
    for (const FilterSettings settings : {FilterSettings::defaults, FilterSettings::wide}) {
      for (std::size_t i = 0; i < strategies.size(); ++i) {
        const std::string name = "FindTrades/" + strategies[i]->id->toStdString() + "/" + demo::chainProfileName(profile) + "/" +
                                 (settings == FilterSettings::defaults ? "default" : "wide");
        benchmark::RegisterBenchmark(name.c_str(), BM_FindTrades, i, profile, settings)->Unit(benchmark::kMillisecond)->UseRealTime();
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
