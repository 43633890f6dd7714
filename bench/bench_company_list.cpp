// The company list as CompanyService loads it: the 5,000-row answer decoded
// on the one-shot worker (text in, records out), next to a bare fast parse of
// the same text, and the hand-over of the decoded list to a caller, which
// shares the list instead of copying it.
#include "services/company/company_list_decoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tarvolo;

constexpr int kRows = 5000;

// The summary answer's envelope with `rows` companies of typical length.
std::string companyListBody(int rows) {
  std::mt19937 rng(11);
  const char *sectors[] = {"Technology", "Healthcare", "Financial Services", "Energy", "Industrials", "Utilities"};
  Json list = Json::array();
  for (int i = 0; i < rows; ++i) {
    Company c = Company::create(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i), QStringLiteral("Company %1 Inc").arg(i),
                                DateTime::utc(2024, 1, 1), DateTime::utc(2024, 1, 2));
    c.sector = QString::fromLatin1(sectors[rng() % 6]);
    c.industry = QStringLiteral("Consumer Electronics");
    c.exchange = rng() % 2 ? QStringLiteral("NASDAQ") : QStringLiteral("NYSE");
    c.image = c.logoUrl = QStringLiteral("https://images.example.com/T%1.png").arg(i);
    c.country = QStringLiteral("US");
    c.currency = QStringLiteral("USD");
    c.marketCap = BigInt(static_cast<std::int64_t>(rng()) * 1000);
    c.isSP500 = rng() % 2;
    c.currentPrice = static_cast<double>(rng() % 100000) / 100;
    c.changePercent = static_cast<double>(rng() % 800) / 100 - 4;
    c.volume = static_cast<double>(rng() % 50000000);
    c.price = c.currentPrice;
    c.dcf = *c.currentPrice * 1.1;
    c.dcfDiff = *c.dcf - *c.currentPrice;
    list.push_back(c.toJson());
  }
  return Json{{"success", true}, {"data", list}}.dump();
}

const std::string &body() {
  static const std::string text = companyListBody(kRows);
  return text;
}

std::size_t bareParse(const std::string &text) {
  static simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size(), true).get(root)) return 0;
  return root["data"].get_array().size();
}

double millisecondsOf(const std::function<void()> &run, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / times;
}

// The worker's job as the service hands it over: the body's bytes in, the
// records out, through QtConcurrent like CompanyService::decodeOnWorker (the
// records are freed outside the timed region). Counters: the bare parse of
// the same text and the ratio of the two.
void BM_CompanyList5kWorkerDecode(benchmark::State &state) {
  const QByteArray bytes = QByteArray::fromStdString(body());
  for (auto _ : state) {
    QFuture<DecodedCompanyList> future = QtConcurrent::run([bytes]() {
      return decodeCompanyListBody(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    });
    DecodedCompanyList decoded = future.result();
    benchmark::DoNotOptimize(decoded);
    state.PauseTiming();
    decoded = {};
    state.ResumeTiming();
  }
  // The decoded lists are kept until both timings are taken, so neither
  // includes freeing records.
  std::vector<DecodedCompanyList> kept;
  kept.reserve(10);
  const double decodeMs = millisecondsOf([&kept] { kept.push_back(decodeCompanyListBody(body())); }, 10);
  const double bareMs = millisecondsOf([] { benchmark::DoNotOptimize(bareParse(body())); }, 10);
  state.counters["decode_ms"] = decodeMs;
  state.counters["bare_parse_ms"] = bareMs;
  state.counters["ratio"] = decodeMs / bareMs;
  state.counters["text_MB"] = static_cast<double>(body().size()) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

void BM_CompanyList5kBareParse(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(bareParse(body()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body().size()));
}

// Handing the cached list to a caller: a copy of the shared list, whatever
// its length (the range), and a first write that detaches only that copy.
void BM_CompanyListHandOver(benchmark::State &state) {
  const CompanyList cached = decodeCompanyListBody(companyListBody(static_cast<int>(state.range(0)))).companies;
  for (auto _ : state) {
    CompanyList mine = cached;
    benchmark::DoNotOptimize(mine.constData());
  }
  state.counters["rows"] = static_cast<double>(cached.size());
}

// For scale: what a copy of every record per caller would cost.
void BM_CompanyListDeepCopy(benchmark::State &state) {
  const CompanyList cached = decodeCompanyListBody(companyListBody(static_cast<int>(state.range(0)))).companies;
  for (auto _ : state) {
    std::vector<Company> mine(cached.begin(), cached.end());
    benchmark::DoNotOptimize(mine.data());
  }
  state.counters["rows"] = static_cast<double>(cached.size());
}

}  // namespace

BENCHMARK(BM_CompanyList5kWorkerDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompanyList5kBareParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CompanyListHandOver)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CompanyListDeepCopy)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
