// A company page against the demo backend (its own process): the page opened
// for a company, then each of its nine tabs selected as a tap on the tab bar
// does, each left to load for a while. The page opens as a route does, on top
// of the page below it in a window already on screen (1400 x 900, offscreen
// unless QT_QPA_PLATFORM says otherwise): making the window and its first
// backing store is the start-up's cost, which `bench_startup` measures.
//
// Counters: "longest_turn_ms", the longest turn of the UI thread over the
// whole walk (one event delivered by the loop, or the screen's construction),
// "longest_turn_cpu_ms" (the thread's CPU time in it), then "open_ms",
// "tab<N>_ms" and "teardown_ms": the longest turn of the opening, of each tab
// and of closing the page (its destruction and what it posted). A frame is
// 16 ms. The event and receiver of the longest turn are printed.
// "most_cpu_turn_ms" is the most CPU time one turn took ("open_cpu_ms",
// "tab<N>_cpu_ms" by phase): the wall time swings with the machine's load.
// "frame_ms" is the floor each turn is held to. The process starts as the
// app does behind its splash (the dark theme, the bundled fonts, the
// screens' background picture decoded) before the screen is opened.
#include "features/company/company_details/company_detail_tabs.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/widgets/company_details_header.h"
#include "support/app_bench_support.h"
#include "widgets/backgrounds/screen_background.h"

#include <benchmark/benchmark.h>

#include <QStackedLayout>

#include <cstdio>
#include <memory>

namespace {

using namespace tarvolo;
using tarvolo::bench::TurnTimedApplication;

constexpr int kSettleMs = 2500;

bench::DemoBackendProcess &backend() {
  static bench::DemoBackendProcess process;
  static const bool started = [] {
    if (!process.start()) return false;
    std::fprintf(stderr, "demo backend at %s\n", process.baseUrl().toUtf8().constData());
    bench::signInAgainstDemo(process.baseUrl(), QStringLiteral("user-1"));
    std::fprintf(stderr, "signed in\n");
    return true;
  }();
  (void)started;
  return process;
}

void BM_CompanyPage(benchmark::State &state) {
  if (backend().baseUrl().isEmpty()) {
    state.SkipWithError("the demo backend did not start");
    return;
  }
  TurnTimedApplication &app = TurnTimedApplication::instance();
  const QString ticker = QStringLiteral("AAPL");
  double longest = 0, longestCpu = 0, mostCpu = 0;
  QString longestWhat, mostCpuWhat;
  std::vector<double> phases(1 + kCompanyDetailTabCount + 1, 0.0);  // open, the tabs, teardown
  std::vector<double> phasesCpu(phases.size(), 0.0);
  const auto phaseDone = [&](std::size_t phase, const QString &name) {
    const TurnTimedApplication::Longest &l = app.longest();
    phases[phase] = std::max(phases[phase], l.wallMs);
    if (l.wallMs > longest) {
      longest = l.wallMs;
      longestCpu = l.cpuMs;
      longestWhat = name + QStringLiteral(": ") + l.what;
    }
    const TurnTimedApplication::Longest &c = app.mostCpu();
    phasesCpu[phase] = std::max(phasesCpu[phase], c.cpuMs);
    if (c.cpuMs > mostCpu) {
      mostCpu = c.cpuMs;
      mostCpuWhat = name + QStringLiteral(": ") + c.what;
    }
    app.resetLongest();
  };
  QWidget window;
  auto *stack = new QStackedLayout(&window);
  stack->addWidget(new ScreenBackground(&window));  // the page below
  window.resize(1400, 900);
  window.show();
  bench::runLoopFor(500);
  for (auto _ : state) {
    app.resetLongest();
    std::unique_ptr<CompanyDetailsScreen> screen;
    bench::timedTurn(QStringLiteral("construction"), [&] {
      screen = std::make_unique<CompanyDetailsScreen>(CompanyDetailsScreen::resolveCompany(ticker, {}), &window);
      stack->addWidget(screen.get());
      stack->setCurrentWidget(screen.get());
    });
    std::fprintf(stderr, "page constructed\n");
    if (!bench::runLoopUntil([&] { return screen->view()->header()->nameText() != ticker; }, 10000)) {
      std::fprintf(stderr, "the company's name did not arrive in 10 s\n");
    }
    bench::runLoopFor(kSettleMs);
    phaseDone(0, QStringLiteral("open"));
    for (int k = 1; k <= kCompanyDetailTabCount; ++k) {
      const int tab = k % kCompanyDetailTabCount;  // 1 .. 8, then back to 0
      bench::timedTurn(QStringLiteral("tab tap"), [&] { screen->view()->selectTab(tab); });
      bench::runLoopFor(kSettleMs);
      phaseDone(std::size_t(1 + tab), QStringLiteral("tab %1").arg(tab));
      std::fprintf(stderr, "tab %d: %.1f ms (the most CPU in one turn %.1f ms)\n", tab, phases[std::size_t(1 + tab)],
                   phasesCpu[std::size_t(1 + tab)]);
    }
    bench::timedTurn(QStringLiteral("teardown"), [&] { screen.reset(); });
    bench::runLoopFor(200);
    phaseDone(phases.size() - 1, QStringLiteral("teardown"));
    std::fprintf(stderr, "teardown: %.1f ms\n", phases.back());
  }
  state.counters["longest_turn_ms"] = longest;
  state.counters["frame_ms"] = bench::kFrameMs;  // the floor: one frame
  state.counters["longest_turn_cpu_ms"] = longestCpu;
  state.counters["open_ms"] = phases[0];
  for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) state.counters["tab" + std::to_string(tab) + "_ms"] = phases[std::size_t(1 + tab)];
  state.counters["teardown_ms"] = phases.back();
  state.counters["most_cpu_turn_ms"] = mostCpu;
  state.counters["open_cpu_ms"] = phasesCpu[0];
  for (int tab = 0; tab < kCompanyDetailTabCount; ++tab)
    state.counters["tab" + std::to_string(tab) + "_cpu_ms"] = phasesCpu[std::size_t(1 + tab)];
  std::printf("company page: longest UI turn %.1f ms (%.1f ms CPU) in %s\n", longest, longestCpu, longestWhat.toUtf8().constData());
  std::printf("company page: most CPU in one UI turn %.1f ms in %s\n", mostCpu, mostCpuWhat.toUtf8().constData());
}
BENCHMARK(BM_CompanyPage)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
