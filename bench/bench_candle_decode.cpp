// 100,000 candles decoded once, as the app does it: on a thread of its own
// (a fresh parser, as a worker has on its first decode) into memory the
// process has not used before (the allocator's defaults: a large block is
// mapped for the request and given back when freed, so every decode faults
// its pages in again). Goal: at most 3 times a bare fast parse of the same
// text with a warm parser, timed in the same run.
//
// Rows and counters:
//   BM_Candles100kOneShot        the decode; "bare_parse_ms" (warm parser),
//                                "ratio" (decode over the warm bare parse),
//                                "bare_one_shot_ms" (a fresh parser on a fresh
//                                thread: the page faults of the parser alone)
//   BM_Candles100kSteady         the decode on one thread, its memory kept by
//                                the allocator between runs
#include "models/market/candle_model.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace tarvolo;
using Clock = std::chrono::steady_clock;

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

const std::string &candles() {
  static const std::string t = candlesText();
  return t;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Runs `work` on a new thread and gives its time in milliseconds.
template <class Work>
double onFreshThread(Work work) {
  double ms = 0;
  std::thread worker([&] {
    const auto start = Clock::now();
    work();
    ms = msSince(start);
  });
  worker.join();
  return ms;
}

std::size_t bareParse(simdjson::dom::parser &parser, const std::string &text) {
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size(), true).get(root)) return 0;
  return root.get_array().size();
}

double warmBareParseMs(const std::string &text, int runs) {
  simdjson::dom::parser parser;
  bareParse(parser, text);
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(bareParse(parser, text));
    best = std::min(best, msSince(start));
  }
  return best;
}

void BM_Candles100kOneShot(benchmark::State &state) {
  const std::string &text = candles();
  std::size_t rows = 0;
  double totalMs = 0;
  for (auto _ : state) {
    std::vector<Candle> decoded;
    const double ms = onFreshThread([&] { decoded = Candle::listFromJsonText(text); });
    totalMs += ms;
    rows = decoded.size();
    state.SetIterationTime(ms / 1000);
    state.PauseTiming();
    decoded = {};
    state.ResumeTiming();
  }
  const double bare = warmBareParseMs(text, 5);
  double bareOneShot = 1e300;
  for (int i = 0; i < 3; ++i) {
    bareOneShot = std::min(bareOneShot, onFreshThread([&] {
                             simdjson::dom::parser parser;
                             benchmark::DoNotOptimize(bareParse(parser, text));
                           }));
  }
  state.counters["rows"] = double(rows);
  state.counters["bare_parse_ms"] = bare;
  state.counters["bare_one_shot_ms"] = bareOneShot;
  state.counters["text_MB"] = double(text.size()) / (1024.0 * 1024.0);
  const double meanMs = totalMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["decode_ms"] = meanMs;
  state.counters["ratio"] = bare > 0 ? meanMs / bare : 0;
}
BENCHMARK(BM_Candles100kOneShot)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Candles100kSteady(benchmark::State &state) {
  const std::string &text = candles();
  for (auto _ : state) {
    std::vector<Candle> decoded = Candle::listFromJsonText(text);
    benchmark::DoNotOptimize(decoded);
    state.PauseTiming();
    decoded = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Candles100kSteady)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
