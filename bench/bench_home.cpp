// The market home's derived data (app/features/home):
//   - the sector tree of the treemap flattened: 11 sectors of 500 companies
//     in their industries, each company's value read as a number;
//   - one emit of the home state with every list full (the ten indicator
//     lists, the movers, the sectors and their flattened rows, three funds
//     of 400 candles): the copy the holder makes and the equality the
//     holder runs before it tells the screen.
// Each is aimed at under 2 ms.
#include "features/home/blocs/home_state.h"
#include "features/home/models/home_rules.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tarvolo;

constexpr int kSectors = 11;
constexpr int kCompanies = 500;
constexpr int kIndustriesPerSector = 4;

Json companyRow(int i) {
  return Json{{"ticker", "T" + std::to_string(i)}, {"name", "Company " + std::to_string(i)}, {"price", 20.0 + i % 300},
              {"changePercent", (i % 17 - 8) * 0.37}, {"value", i % 9 == 0 ? Json("1234567.5") : Json(1e9 + i * 1e7)},
              {"secondary_value", (i % 13 - 6) * 0.004}};
}

home::Rows sectorTree() {
  home::Rows sectors;
  for (int s = 0; s < kSectors; ++s) {
    Json industries = Json::array();
    Json all = Json::array();
    for (int k = 0; k < kIndustriesPerSector; ++k) {
      Json companies = Json::array();
      for (int i = s * kIndustriesPerSector + k; i < kCompanies; i += kSectors * kIndustriesPerSector) {
        companies.push_back(companyRow(i));
        all.push_back(companyRow(i));
      }
      industries.push_back(Json{{"name", "Industry " + std::to_string(s) + "." + std::to_string(k)}, {"companies", companies}});
    }
    sectors.append(Json{{"name", "Sector " + std::to_string(s)}, {"industries", industries}, {"companies", all}});
  }
  return sectors;
}

QList<SectorPerformance> sectorRecords() {
  Json list = Json::array();
  for (const Json &sector : sectorTree()) list.push_back(sector);
  const std::vector<SectorPerformance> read = SectorPerformance::listFromJson(list);
  return QList<SectorPerformance>(read.begin(), read.end());
}

void BM_FlattenSectors(benchmark::State &state) {
  const QList<SectorPerformance> sectors = sectorRecords();
  qsizetype rows = 0;
  for (auto _ : state) {
    const QList<TreemapNode> flat = home::flattenSectors(sectors);
    rows = flat.size();
    benchmark::DoNotOptimize(flat);
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FlattenSectors)->Unit(benchmark::kMillisecond);

home::MarketRows rows(int count, int offset) {
  home::MarketRows out;
  for (int i = 0; i < count; ++i) out.append(MarketRow::fromJson(companyRow(offset + i)));
  return out;
}

QList<Candle> candles(const QString &ticker) {
  QList<Candle> out;
  for (int i = 0; i < 400; ++i) {
    Candle c;
    c.ticker = ticker;
    c.date = DateTime::utc(2025, 11, 14).addDays(i);
    c.open = c.high = c.low = c.close = 500 + i * 0.3;
    out.append(std::move(c));
  }
  return out;
}

HomeStateV2 fullState() {
  HomeStateV2 s;
  s.candlesSPY = candles(QStringLiteral("SPY"));
  s.candlesQQQ = candles(QStringLiteral("QQQ"));
  s.candlesIWM = candles(QStringLiteral("IWM"));
  int offset = 0;
  for (home::MarketRows *list : {&s.dataGainers, &s.dataLosers, &s.dataMostActive, &s.dataOverbought, &s.dataOversold, &s.dataNewHighs,
                           &s.dataNewLows, &s.dataVolumeHigh, &s.dataVolumeLow, &s.dataNearSMA50Above, &s.dataNearSMA50Below,
                           &s.dataNearSMA200Above, &s.dataNearSMA200Below}) {
    *list = rows(20, offset);
    offset += 20;
  }
  s.sectorPerformance = sectorRecords();
  s.aggregateData = home::flattenSectors(s.sectorPerformance);
  s.marketIndices.insert(QStringLiteral("SPY"), MarketIndexQuote{684.12, 0.42});
  return s;
}

// The holder's emit: the next state is a copy of the current one with one
// field changed (a tab), compared with the current before it is told.
void BM_EmitFullState(benchmark::State &state) {
  const HomeStateV2 current = fullState();
  bool same = true;
  for (auto _ : state) {
    HomeStateV2 next = current;
    next.selectedGainers = next.selectedGainers == QLatin1String("Gainers") ? QStringLiteral("Losers") : QStringLiteral("Gainers");
    same = next == current;
    benchmark::DoNotOptimize(next);
  }
  benchmark::DoNotOptimize(same);
  state.counters["sector_rows"] = double(current.aggregateData.size());
}
BENCHMARK(BM_EmitFullState)->Unit(benchmark::kMicrosecond);

// The same emit when the lists were rebuilt from equal rows (an answer read
// again): equality has to compare the rows themselves.
void BM_EmitRebuiltLists(benchmark::State &state) {
  const HomeStateV2 current = fullState();
  const HomeStateV2 rebuilt = fullState();
  bool same = false;
  for (auto _ : state) {
    HomeStateV2 next = rebuilt;
    same = next == current;
    benchmark::DoNotOptimize(next);
  }
  benchmark::DoNotOptimize(same);
}
BENCHMARK(BM_EmitRebuiltLists)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
