// The ETF screens' costs: the details read of a world fund of 10,000 holdings
// (parse, the companies grouped from the holdings, the sort by weight; aimed
// under 50 ms), the Holdings tab built with "show all" on and its first screen
// painted (aimed under 16 ms), and the explorer's grid taking page 100 (12
// cards after 1,188) with its first screen painted (aimed under 16 ms).
#include "support/widget_bench_main.h"
#include "features/etf/models/etf_details_rules.h"
#include "features/etf/widgets/etf_details_sections.h"
#include "features/etf/widgets/etf_result_grid.h"
#include "models/etf/etf_details_model.h"
#include "models/etf/etf_summary_model.h"
#include "services/etf/etf_service.h"

#include <QApplication>
#include <QImage>
#include <QLayout>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tarvolo;

const char *const kSectors[] = {"Information Technology", "Financials", "Health Care", "Industrials", "Consumer Discretionary",
                                "Energy", "Materials", "Utilities"};
const char *const kCountries[] = {"United States", "Japan", "United Kingdom", "France", "Canada", "Germany", "Switzerland"};

std::string worldFundText(int holdings) {
  Json list = Json::array();
  for (int i = 0; i < holdings; ++i) {
    // Weights fall with the rank, as a market-cap fund's do; some positions
    // repeat a ticker (share classes), so grouping has work to do.
    list.push_back(Json{{"ticker", "W" + std::to_string(i % 9000)},
                        {"name", "World Holding " + std::to_string(i) + " Inc"},
                        {"weightPercentage", 4.0 / (1 + i * 0.05)},
                        {"marketValue", 1.0e9 / (1 + i)},
                        {"sector", kSectors[i % 8]},
                        {"industry", "Industry " + std::to_string(i % 60)},
                        {"country", kCountries[i % 7]}});
  }
  Json sectors = Json::array();
  for (int i = 0; i < 8; ++i) sectors.push_back(Json{{"label", kSectors[i]}, {"percentage", 20.0 - 2 * i}});
  return Json{{"company", Json{{"id", "vt"}, {"ticker", "VT"}, {"name", "Vanguard Total World Stock ETF"}, {"price", 118.4},
                               {"changePercent", 0.42}}},
              {"profile", Json{{"issuer", "Vanguard"}, {"expenseRatio", 0.07}, {"holdingsCount", holdings}}},
              {"holdings", list},
              {"exposure", Json{{"sectors", sectors}}}}
      .dump();
}

// The app's read of the answer: the fast parser over the whole body, the
// envelope, the records.
void BM_EtfDetailsRead10k(benchmark::State &state) {
  const QByteArray body = QByteArray::fromStdString(R"({"success":true,"data":)" + worldFundText(10000) + "}");
  for (auto _ : state) {
    const EtfDetails details = EtfService::readDetailsAnswer(body);
    const std::vector<EtfHolding> sorted = etf::sortedHoldingsByWeight(details.holdings);
    benchmark::DoNotOptimize(sorted.data());
    benchmark::DoNotOptimize(details.exposure.companies.data());
  }
}
BENCHMARK(BM_EtfDetailsRead10k)->Unit(benchmark::kMillisecond);

// The parts of the read: the JSON document alone, then the records from it.
void BM_EtfDetailsParseOnly(benchmark::State &state) {
  const std::string text = worldFundText(10000);
  for (auto _ : state) {
    Json document = Json::parse(text);
    benchmark::DoNotOptimize(&document);
  }
}
BENCHMARK(BM_EtfDetailsParseOnly)->Unit(benchmark::kMillisecond);

void BM_EtfDetailsRecordsOnly(benchmark::State &state) {
  const Json document = Json::parse(worldFundText(10000));
  for (auto _ : state) {
    const EtfDetails details = EtfDetails::fromJson(document);
    benchmark::DoNotOptimize(details.holdings.data());
  }
}
BENCHMARK(BM_EtfDetailsRecordsOnly)->Unit(benchmark::kMillisecond);

void BM_EtfHoldingsSort(benchmark::State &state) {
  const EtfDetails details = EtfDetails::fromJson(Json::parse(worldFundText(10000)));
  for (auto _ : state) {
    const std::vector<EtfHolding> sorted = etf::sortedHoldingsByWeight(details.holdings);
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_EtfHoldingsSort)->Unit(benchmark::kMillisecond);

void BM_HoldingsTabShowAll(benchmark::State &state) {
  auto details = std::make_shared<const EtfDetails>(EtfDetails::fromJson(Json::parse(worldFundText(10000))));
  QImage screen(1100, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    EtfHoldingsSection section(details);
    section.setShowAll(true);
    section.resize(1100, section.sizeHint().height());
    section.layout()->activate();
    section.render(&screen, QPoint(), QRegion(0, 0, 1100, 900));
    benchmark::DoNotOptimize(screen.constBits());
  }
}
BENCHMARK(BM_HoldingsTabShowAll)->Unit(benchmark::kMillisecond);

QList<EtfSummary> summaries(int count) {
  QList<EtfSummary> out;
  for (int i = 0; i < count; ++i)
    out.append(EtfSummary::fromJson(Json{{"ticker", "E" + std::to_string(i)},
                                         {"name", "Kestrel Fund " + std::to_string(i) + " UCITS ETF"},
                                         {"issuer", i % 2 ? "iShares" : "Vanguard"},
                                         {"expenseRatio", 0.05 + (i % 40) * 0.01},
                                         {"assetsUnderManagement", 1000000000LL + i},
                                         {"price", 50.0 + i % 100},
                                         {"currency", "USD"},
                                         {"country", "US"}}));
  return out;
}

void BM_GridAppendPage100(benchmark::State &state) {
  const QList<EtfSummary> all = summaries(1200);
  const QList<EtfSummary> first99 = all.mid(0, 1188);
  EtfResultGrid grid;
  grid.resize(1100, 900);
  QImage screen(1100, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    grid.setResults(first99);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    grid.setResults(all);
    QCoreApplication::processEvents();  // the view's delayed layout of the new rows
    grid.render(&screen, QPoint(), QRegion(0, 0, 1100, 900));
    benchmark::DoNotOptimize(screen.constBits());
  }
  state.counters["cards"] = double(grid.gridModel()->rowCount());
}
BENCHMARK(BM_GridAppendPage100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return tarvolo::bench::runWidgetBenchmarks(argc, argv); }
