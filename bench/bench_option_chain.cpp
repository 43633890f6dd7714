// Reading a company's option chain for the scan, per chain profile (small 12
// expirations x 40 strikes, medium 20 x 120, large 35 x 300, stress 35 x 600,
// volatile: the large shape at an 80 % volatility level):
// from JSON text through the fast parser, from an already parsed document (as
// the backend client hands "data" over) and through the ordered parser; wall
// time, peak heap during the read and heap kept by the chain. A last program
// times the trade search's own work (walk, duplicate test, ranking) with a
// step that proposes one trade per option.
#include "heap/heap_tracking.h"
#include "models/options/option_chain_model.h"
#include "strategies/strategy.h"
#include "option_chain_generator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <map>

namespace {

using namespace tarvolo;

constexpr std::array<demo::ChainProfile, 5> kBenchProfiles{demo::ChainProfile::small, demo::ChainProfile::medium,
                                                           demo::ChainProfile::large, demo::ChainProfile::stress,
                                                           demo::ChainProfile::volatile_};

const DateTime &benchNow() {
  static const DateTime now = DateTime::utc(2024, 6, 3, 14, 30);
  return now;
}

struct ProfileDocument {
  Json json;
  std::string text;
};

const ProfileDocument &document(demo::ChainProfile profile) {
  static std::map<demo::ChainProfile, ProfileDocument> docs;
  auto it = docs.find(profile);
  if (it == docs.end()) {
    ProfileDocument d;
    d.json = demo::generateOptionChain(demo::ChainSpec::of(profile, benchNow(), 7));
    d.text = d.json.dump();
    it = docs.emplace(profile, std::move(d)).first;
  }
  return it->second;
}

template <class F>
void measureChainRead(benchmark::State &state, F read) {
  const demo::ChainProfile profile = kBenchProfiles[static_cast<std::size_t>(state.range(0))];
  const ProfileDocument &doc = document(profile);
  state.SetLabel(demo::chainProfileName(profile));
  std::size_t options = 0;
  for (auto _ : state) {
    OptionChain chain = read(doc);
    options = chain.optionCount();
    benchmark::DoNotOptimize(chain);
  }
  double peak = 0;
  double kept = 0;
  {
    const bench::HeapPeak heap;
    OptionChain chain = read(doc);
    benchmark::DoNotOptimize(chain);
    peak = heap.megabytes();
    kept = static_cast<double>(heap.liveBytes()) / (1024.0 * 1024.0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.text.size()));
  state.counters["options"] = static_cast<double>(options);
  state.counters["text_MB"] = static_cast<double>(doc.text.size()) / (1024.0 * 1024.0);
  state.counters["peak_heap_MB"] = peak;
  state.counters["chain_heap_MB"] = kept;
  state.counters["process_max_rss_MB"] = bench::processMaxRssMegabytes();
}

void BM_ChainFromJsonText(benchmark::State &state) {
  measureChainRead(state, [](const ProfileDocument &d) { return OptionChain::fromJsonText(d.text); });
}
void BM_ChainFromParsedJson(benchmark::State &state) {
  measureChainRead(state, [](const ProfileDocument &d) { return OptionChain::fromJson(d.json); });
}
void BM_ChainOrderedParseAndRead(benchmark::State &state) {
  measureChainRead(state, [](const ProfileDocument &d) { return OptionChain::fromJson(Json::parse(d.text)); });
}

// One rated trade per option handed over: the search's bookkeeping at its
// heaviest for a single-option strategy.
class EveryOptionStrategy : public Strategy {
 public:
  using Strategy::Strategy;
  std::vector<Trade> generateTrades(const TradeCandidate &candidate, const StrategyFilterOption &) const override {
    const Option &o = candidate.option();
    Trade t = newTrade(TradeType::OPTION, {newLeg(newLegId(u"_short_"), LegAction::SELL, o)}, o.mid);
    t.probabilityOfProfit = 100 - std::fabs(o.delta) * 100;
    t.premiumToUnderlyingRatio = o.mid / 100;
    return {rated(t)};
  }
};

void BM_FindTradesBookkeeping(benchmark::State &state) {
  const demo::ChainProfile profile = kBenchProfiles[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(demo::chainProfileName(profile));
  auto chain = std::make_shared<OptionChain>(OptionChain::fromJsonText(document(profile).text));
  chain->company = Company::create("DEMO", "DEMO", "Demo Inc");
  chain->company.currentPrice = 100;
  StrategyConfig config;
  config.id = QStringLiteral("SHORT_PUT");
  config.sideToCheck = QStringLiteral("put");
  config.minDte = 0;
  config.maxDte = 1000;
  config.maxDelta = 1;
  config.optionChain = chain;
  const EveryOptionStrategy strategy(config);
  const StrategyFilterOption filter = StrategyFilterOption::defaultsFor("SHORT_PUT");
  TradeSearchOptions options;
  options.now = benchNow();
  for (auto _ : state) {
    auto trades = strategy.findTrades(filter, options);
    benchmark::DoNotOptimize(trades);
  }
}

void allProfiles(benchmark::internal::Benchmark *b) {
  for (int i = 0; i < static_cast<int>(kBenchProfiles.size()); ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ChainFromJsonText)->Apply(allProfiles);
BENCHMARK(BM_ChainFromParsedJson)->Apply(allProfiles);
BENCHMARK(BM_ChainOrderedParseAndRead)->Apply(allProfiles);
BENCHMARK(BM_FindTradesBookkeeping)->Apply(allProfiles);

}  // namespace

BENCHMARK_MAIN();
