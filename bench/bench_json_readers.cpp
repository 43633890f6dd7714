// The lenient readers, and decoding a 20,000-candle document: the ordered
// parser and reader, the fast decoder, and a bare fast parse as the floor.
#include "models/common/base_model.h"
#include "models/market/candle_model.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <random>

namespace {

using namespace tarvolo;

// Two kinds of JSON reading are timed. The lenient readers take turns over one fixed list of mixed
// inputs, so each figure is an average over numbers, numeric text, dates, null and unreadable
// text. The document benchmarks all work on the same text, which is built on first use and fetched
// before the timed loop, so their times and byte rates can be compared directly.
const std::vector<Json> &lenientInputs() {
  static const std::vector<Json> inputs = {
      Json(12.5), Json(1200), Json(" 187.25 "), Json("1e9"), Json("0x4B0"), Json("-12.9"), Json("n/a"), Json(nullptr),
      Json("2024-03-01T10:00:00.123Z"), Json("2024-03-01"), Json(true), Json("99999999999999999999999")};
  return inputs;
}

template <class F>
void runLenient(benchmark::State &state, F read) {
  const auto &inputs = lenientInputs();
  // One input is read per iteration and the index wraps, so with twelve inputs it runs 0 to 11 and
  // then starts at 0 again. Items per second therefore means single reads, not passes over the
  // list.
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(inputs[i]));
    i = (i + 1) % inputs.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ParseDouble(benchmark::State &s) { runLenient(s, [](const Json &j) { return BaseModel::parseDouble(j); }); }
void BM_ParseNumber(benchmark::State &s) { runLenient(s, [](const Json &j) { return BaseModel::parseNumber(j); }); }
void BM_ParseBigInt(benchmark::State &s) { runLenient(s, [](const Json &j) { return BaseModel::parseBigInt(j); }); }
void BM_ParseDateTime(benchmark::State &s) { runLenient(s, [](const Json &j) { return BaseModel::parseDateTime(j); }); }
BENCHMARK(BM_ParseDouble);
BENCHMARK(BM_ParseNumber);
BENCHMARK(BM_ParseBigInt);
BENCHMARK(BM_ParseDateTime);

// A candle list as the backend sends it: every indicator filled.
const std::string &candleDocument() {
  static const std::string text = [] {
    // The fixed seed makes the document the same on every run, so timings from different runs
    // refer to equal text.
    std::mt19937 rng(42);
    Json list = Json::array();
    double close = 100;
    DateTime day = DateTime::utc(2000, 1, 3);
    for (int i = 0; i < 20000; ++i) {
      Candle c;
      c.id = QStringLiteral("c%1").arg(i);
      c.ticker = QStringLiteral("AAPL");
      c.createdAt = c.updatedAt = c.date = day = day.addDays(1);
      const double open = close;
      // The draw gives -1000 to 1000, so a step is at most 2.5 % either way: from 100, a raw draw
      // of 2000 gives 102.5. The floor of 1 also keeps the next candle's open above zero, which
      // the changePercent division needs.
      close = std::max(1.0, open * (1 + (static_cast<double>(rng() % 2001) - 1000) / 40000));
      c.open = open;
      c.close = close;
      c.high = std::max(open, close) * 1.005;
      c.low = std::min(open, close) * 0.995;
      c.adjClose = close;
      c.volume = BigInt(static_cast<std::int64_t>(rng() % 50000000));
      c.avgVolume = BigInt(static_cast<std::int64_t>(rng() % 50000000));
      c.change = close - open;
      c.changePercent = (close - open) / open * 100;
      c.vwap = (c.high + c.low + close) / 3;
      c.ma20 = close * 0.99;
      c.ma50 = close * 0.98;
      c.ma200 = close * 0.95;
      c.bbUpper = close * 1.04;
      c.bbMiddle = close;
      c.bbLower = close * 0.96;
      c.rsi = 50;
      list.push_back(c.toJson());
    }
    return list.dump();
  }();
  return text;
}

void BM_CandlesOrderedReader(benchmark::State &state) {
  const std::string &text = candleDocument();
  for (auto _ : state) benchmark::DoNotOptimize(Candle::listFromJson(Json::parse(text)));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
void BM_CandlesFastDecoder(benchmark::State &state) {
  const std::string &text = candleDocument();
  for (auto _ : state) benchmark::DoNotOptimize(Candle::listFromJsonText(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
void BM_CandlesBareFastParse(benchmark::State &state) {
  const std::string &text = candleDocument();
  // The parser lives outside the loop, so its buffers are reused between iterations. The final
  // true makes it copy the text into a padded buffer first, because simdjson may read past the end
  // of its input; that copy is part of the time.
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    benchmark::DoNotOptimize(parser.parse(text.data(), text.size(), true).get(root));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CandlesOrderedReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandlesFastDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandlesBareFastParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
