// The companies list as the app shows it, at 5,000 rows, against the demo
// backend (its own process) for the watchlist, the rows' enrichment (candles,
// congressional summaries) and the logos: the screen opened on the app-wide
// cache's list, then a search typed key by key into its field ("a", "al",
// "alp", "alph"), each keystroke through the holder, the model, the view's
// layout and its paint, then the field cleared back to all rows, with the
// enrichment and logos of the rows shown arriving meanwhile. The window is
// 1400 x 900 (offscreen unless QT_QPA_PLATFORM says otherwise).
//
// Counters: "longest_turn_ms", the longest turn of the UI thread over the
// walk (one event delivered by the loop, or a keystroke's own delivery),
// "longest_turn_cpu_ms", and "open_ms", "keystroke_ms" (the longest over the
// four keys) and "clear_ms"; "most_cpu_turn_ms", the most CPU time one turn
// took (the wall time swings with the machine's load; this does not), and
// the same by phase ("open_cpu_ms", "keystroke_cpu_ms", "clear_cpu_ms").
// A frame is 16 ms.
// "frame_ms" is the floor each turn is held to. The process starts as the
// app does behind its splash (the dark theme, the bundled fonts, the
// screens' background picture decoded) before the screen is opened.
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "features/company/companies_list/screens/companies_list_screen.h"
#include "generators/market_generators.h"
#include "support/app_bench_support.h"

#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace tarvolo;
using tarvolo::bench::TurnTimedApplication;

constexpr int kRows = 5000;
constexpr int kSettleMs = 1500;

bench::DemoBackendProcess &backend() {
  static bench::DemoBackendProcess process;
  static const bool started = [] {
    if (!process.start()) return false;
    bench::signInAgainstDemo(process.baseUrl(), QStringLiteral("user-1"));
    return true;
  }();
  (void)started;
  return process;
}

// 5,000 generated companies whose logos the backend serves.
CompanyList listedCompanies(const QString &baseUrl) {
  CompanyList out;
  out.reserve(kRows);
  for (Company c : demo::MarketGenerator(1).companies(kRows)) {
    c.image = c.logoUrl = baseUrl + QStringLiteral("/media/logos/") + c.ticker + QStringLiteral(".png");
    out.append(std::move(c));
  }
  return out;
}

void BM_CompaniesListApp(benchmark::State &state) {
  if (backend().baseUrl().isEmpty()) {
    state.SkipWithError("the demo backend did not start");
    return;
  }
  TurnTimedApplication &app = TurnTimedApplication::instance();
  const CompanyList companies = listedCompanies(backend().baseUrl());
  double longest = 0, longestCpu = 0, openMs = 0, keyMs = 0, clearMs = 0;
  double mostCpu = 0, openCpu = 0, keyCpu = 0, clearCpu = 0;
  QString longestWhat, mostCpuWhat;
  const auto phaseDone = [&](double &phase, double &phaseCpu, const QString &name) {
    const TurnTimedApplication::Longest &l = app.longest();
    phase = std::max(phase, l.wallMs);
    if (l.wallMs > longest) {
      longest = l.wallMs;
      longestCpu = l.cpuMs;
      longestWhat = name + QStringLiteral(": ") + l.what;
    }
    const TurnTimedApplication::Longest &c = app.mostCpu();
    phaseCpu = std::max(phaseCpu, c.cpuMs);
    if (c.cpuMs > mostCpu) {
      mostCpu = c.cpuMs;
      mostCpuWhat = name + QStringLiteral(": ") + c.what;
    }
    app.resetLongest();
  };
  for (auto _ : state) {
    CompaniesCacheCubit cache;
    cache.setCompanies(companies);
    app.resetLongest();
    std::unique_ptr<CompaniesListScreen> screen;
    bench::timedTurn(QStringLiteral("construction"), [&] {
      screen = std::make_unique<CompaniesListScreen>(CompaniesListScreen::Arguments{}, &cache);
      screen->resize(1400, 900);
      screen->show();
    });
    bench::runLoopFor(kSettleMs);
    phaseDone(openMs, openCpu, QStringLiteral("open"));
    QLineEdit *field = screen->searchField();
    field->setFocus();
    for (const char key : {'a', 'l', 'p', 'h'}) {
      QTest::keyClick(field, key);  // delivered through the application: counted as a turn
      bench::runLoopFor(kSettleMs);
      phaseDone(keyMs, keyCpu, QStringLiteral("keystroke"));
    }
    bench::timedTurn(QStringLiteral("clear"), [&] { field->clear(); });
    bench::runLoopFor(kSettleMs);
    phaseDone(clearMs, clearCpu, QStringLiteral("clear"));
    screen.reset();
    bench::runLoopFor(200);
    app.resetLongest();
  }
  state.counters["longest_turn_ms"] = longest;
  state.counters["frame_ms"] = bench::kFrameMs;  // the floor: one frame
  state.counters["longest_turn_cpu_ms"] = longestCpu;
  state.counters["open_ms"] = openMs;
  state.counters["keystroke_ms"] = keyMs;
  state.counters["clear_ms"] = clearMs;
  state.counters["most_cpu_turn_ms"] = mostCpu;
  state.counters["open_cpu_ms"] = openCpu;
  state.counters["keystroke_cpu_ms"] = keyCpu;
  state.counters["clear_cpu_ms"] = clearCpu;
  std::printf("companies list: longest UI turn %.1f ms (%.1f ms CPU) in %s\n", longest, longestCpu, longestWhat.toUtf8().constData());
  std::printf("companies list: most CPU in one UI turn %.1f ms in %s\n", mostCpu, mostCpuWhat.toUtf8().constData());
}
BENCHMARK(BM_CompaniesListApp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TurnTimedApplication app(argc, argv);
  bench::startLikeTheApp(app);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
