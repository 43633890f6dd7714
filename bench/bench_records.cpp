// Decoding 10,000 companies and 100,000 candles from JSON text: wall time and
// peak heap of each decode, next to a bare fast parse of the same text.
#include "heap/heap_tracking.h"
#include "models/company/company_model.h"
#include "models/market/candle_model.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

using namespace tarvolo;

std::string companiesText() {
  std::mt19937 rng(7);
  Json list = Json::array();
  for (int i = 0; i < 10000; ++i) {
    Company c = Company::create(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i), QStringLiteral("Company %1 Inc").arg(i),
                                DateTime::utc(2024, 1, 1), DateTime::utc(2024, 1, 2));
    c.description = QStringLiteral("Company %1 designs, makes and sells products and services to customers worldwide.").arg(i);
    c.sector = QStringLiteral("Technology");
    c.industry = QStringLiteral("Consumer Electronics");
    c.exchange = QStringLiteral("NASDAQ");
    c.website = QStringLiteral("https://www.example.com");
    c.image = c.logoUrl = QStringLiteral("https://images.example.com/T%1.png").arg(i);
    c.country = QStringLiteral("US");
    c.currency = QStringLiteral("USD");
    c.ipoDate = DateTime::utc(1980 + static_cast<int>(rng() % 40), 12, 12);
    c.marketCap = BigInt(static_cast<std::int64_t>(rng()) * 1000);
    c.enterpriseValue = BigInt(static_cast<std::int64_t>(rng()) * 1100);
    c.employees = c.currentEmployeeCount = static_cast<std::int64_t>(rng() % 200000);
    c.ceo = QStringLiteral("Ann Lee");
    c.isSP500 = rng() % 2;
    c.currentPrice = static_cast<double>(rng() % 100000) / 100;
    c.changePercent = 1.25;
    c.lastUpdated = DateTime::utc(2024, 5, 1, 15, 30);
    c.currentBid = *c.currentPrice - 0.01;
    c.currentAsk = *c.currentPrice + 0.01;
    c.beta = 1.1;
    c.volume = 1.5e7;
    c.volAvg = BigInt(12000000);
    c.fiftyTwoWeekLow = *c.currentPrice * 0.7;
    c.fiftyTwoWeekHigh = *c.currentPrice * 1.2;
    c.price = c.currentPrice;
    c.dcf = *c.currentPrice * 1.1;
    list.push_back(c.toJson());
  }
  return list.dump();
}

std::string candlesText() {
  std::mt19937 rng(9);
  Json list = Json::array();
  DateTime day = DateTime::utc(1990, 1, 1);
  for (int i = 0; i < 100000; ++i) {
    Candle c;
    c.id = QStringLiteral("c%1").arg(i);
    c.ticker = QStringLiteral("MSFT");
    c.createdAt = c.updatedAt = c.date = day = day.addSeconds(3600);
    c.open = 100 + static_cast<double>(rng() % 1000) / 100;
    c.high = c.open + 1;
    c.low = c.open - 1;
    c.close = c.open + 0.5;
    c.volume = BigInt(static_cast<std::int64_t>(rng() % 50000000));
    c.vwap = c.open;
    c.rsi = 55;
    list.push_back(c.toJson());
  }
  return list.dump();
}

const std::string &companies() {
  static const std::string t = companiesText();
  return t;
}
const std::string &candles() {
  static const std::string t = candlesText();
  return t;
}

// Times the decode alone: the records of one run are freed outside the timed
// region (freeing 10,000 companies costs about a third of reading them, and
// the bare parse has nothing to free).
template <class F>
void measure(benchmark::State &state, const std::string &text, F decode) {
  for (auto _ : state) {
    auto result = decode(text);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result = decltype(result){};
    state.ResumeTiming();
  }
  // Peak heap of one more decode, with the accounting on.
  double peakMegabytes = 0;
  {
    const bench::HeapPeak peak;
    {
      auto result = decode(text);
      benchmark::DoNotOptimize(result);
    }
    peakMegabytes = peak.megabytes();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["peak_heap_MB"] = peakMegabytes;
  state.counters["process_max_rss_MB"] = bench::processMaxRssMegabytes();
  state.counters["text_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}

// The parser is kept between runs, as the fast decoder keeps its own.
std::size_t bareParse(const std::string &text) {
  static simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size(), true).get(root)) return 0;
  return root.get_array().size();
}

void BM_Companies10kFastDecoder(benchmark::State &s) { measure(s, companies(), [](const std::string &t) { return Company::listFromJsonText(t); }); }
void BM_Companies10kOrderedReader(benchmark::State &s) {
  measure(s, companies(), [](const std::string &t) { return Company::listFromJson(Json::parse(t)); });
}
void BM_Companies10kBareFastParse(benchmark::State &s) { measure(s, companies(), bareParse); }
void BM_Candles100kFastDecoder(benchmark::State &s) { measure(s, candles(), [](const std::string &t) { return Candle::listFromJsonText(t); }); }
void BM_Candles100kOrderedReader(benchmark::State &s) {
  measure(s, candles(), [](const std::string &t) { return Candle::listFromJson(Json::parse(t)); });
}
void BM_Candles100kBareFastParse(benchmark::State &s) { measure(s, candles(), bareParse); }

BENCHMARK(BM_Companies10kFastDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Companies10kOrderedReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Companies10kBareFastParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Candles100kFastDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Candles100kOrderedReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Candles100kBareFastParse)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The bare parse keeps its buffers from one run to the next; so do the
// decoders' records here: freed memory stays with the allocator instead of
// going back to the system and being faulted in again on the next run, which
// on a virtual machine can cost more than the decode itself. Set
// TARVOLO_BENCH_FRESH_MEMORY=1 to measure with the allocator's defaults.
int main(int argc, char **argv) {
  const char *fresh = std::getenv("TARVOLO_BENCH_FRESH_MEMORY");
  if (!fresh || std::string(fresh) != "1") {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
