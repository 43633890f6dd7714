// The whole options scan of a ten-company watchlist against the demo backend
// (its own process, serving the large chain profile: 35 expirations x 300
// strikes, each company at its own volatility level), through the search
// results holder with all sixteen strategies enabled: chain downloads,
// decodes in workers, one worker per strategy search, merges on this thread.
//
// Counters: "cpu_ms_per_company" (process CPU time, workers included, over
// the companies), "wall_ms_per_company", "trades" found, "lanes" (companies
// scanned at once), "ui_stall_ms", the longest this thread went without
// serving a 1 ms timer during the scan, and "ui_busy_ms", the most CPU time
// this thread spent between two ticks of that timer: the work that held it.
// Both must stay under a frame, 16 ms; on a machine shared with other work
// the wall-clock stall also counts the time the thread waited to be run.
#include "features/options/search_results/blocs/search_results_cubit.h"
#include "services/trading/strategy_filter_options_cache.h"
#include "generators/market_generators.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "services/api/api_client.h"
#include "features/options/search_results/services/search_results_service.h"
#include "services/user/user_service.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/diagnostics/guarded_application.h"
#include "environment/environment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

using namespace tarvolo;

// Whole watchlist scans are timed against a backend started as a child process. The set-up runs
// once: it starts the backend, points the environment at it, signs in and fills the watchlist;
// both lane settings then share it. Each iteration builds a new cubit, loads its data and runs one
// search, and the counters cover the search alone. Coroutines are driven from plain code by
// scanBenchRun, whose nested event loop also delivers the timer ticks that measure how long this
// thread was held up.
constexpr int kScanBenchCompanies = 10;

class ScanBenchPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("1.0.0"), QStringLiteral("1")};
  }
};

// Blocks until the task has ended and returns its value or rethrows its exception. A driver
// coroutine awaits the task and writes into the locals here, which stay alive because the function
// does not return before done is set.
template <typename T>
T scanBenchRun(QCoro::Task<T> task) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr error;
  std::optional<T> result;
  // The lambda needs a name: its captures live in the closure object, which has to outlast the
  // coroutine while that is suspended.
  auto drive = [&]() -> QCoro::Task<> {
    try {
      result.emplace(co_await std::move(task));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto driver = drive();
  // A task that never suspends is finished before this line, and its quit() came when no loop was
  // running and had no effect. Without the test, exec() would then wait forever.
  if (!done) loop.exec();
  // This has to come before the result is read, since a task that threw leaves the optional empty.
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

void scanBenchRunVoid(QCoro::Task<> task) {
  // Wraps the task in one that returns 0, so the version with a value can run it. The task is
  // passed as a parameter and so moves into the coroutine's own frame; a capture would be lost
  // with the temporary lambda.
  scanBenchRun([](QCoro::Task<> t) -> QCoro::Task<int> {
    co_await std::move(t);
    co_return 0;
  }(std::move(task)));
}

double threadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// User plus system time of all threads in this process, so decode and search workers count while
// the backend, a separate process, does not.
double processCpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The demo backend program next to this one, serving large chains.
struct ScanBenchBackend {
  QProcess process;
  QString baseUrl;
  quint64 seed = 1;

  bool start() {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/demo-backend");
    process.start(program, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet"), QStringLiteral("--seed"),
                            QString::number(seed), QStringLiteral("--chain-profile"), QStringLiteral("large")});
    if (!process.waitForStarted(10000) || !process.waitForReadyRead(10000)) return false;
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const qsizetype at = line.indexOf(QStringLiteral("http://"));
    if (at < 0) return false;
    baseUrl = line.mid(at);
    return true;
  }
  ~ScanBenchBackend() {
    process.terminate();
    process.waitForFinished(5000);
  }
};

// A blocking POST: the nested loop runs until the reply has finished. The body is copied out
// before the local manager, which owns the reply, goes away.
QByteArray scanBenchPost(const QString &url, const QByteArray &body) {
  QNetworkAccessManager network;
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
  QNetworkReply *reply = network.post(request, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  const QByteArray answer = reply->readAll();
  reply->deleteLater();
  return answer;
}

// The backend is declared before the service, so it is destroyed after it. ready turns true only
// at the end of the constructor; if the backend fails to start it stays false and the benchmark is
// skipped.
struct ScanBenchSetup {
  ScanBenchBackend backend;
  std::unique_ptr<SearchResultsService> service;
  bool ready = false;

  ScanBenchSetup() {
    if (!backend.start()) {
      std::fprintf(stderr, "bench_options_scan: cannot start bin/demo-backend\n");
      return;
    }
    // The in-memory stores and the base addresses are put in place before the environment's init()
    // runs. The secure store is also kept in a local pointer, because the token is written to that
    // same store further down.
    auto &registry = platform::PlatformRegistry::instance();
    auto secure = std::make_shared<platform::MemorySecureStore>();
    registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
    registry.provide<platform::SecureStore>(secure);
    registry.provide<platform::PackageInfoProvider>(std::make_shared<ScanBenchPackageInfo>());
    for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE", "TARVOLO_WEB_BASE"}) {
      qputenv(name, backend.baseUrl.toUtf8());
    }
    scanBenchRunVoid(Environment::instance().init());
    const Json token = Json::parse(scanBenchPost(backend.baseUrl + QStringLiteral("/__demo/tokens"), R"({"userId": "bench-user"})").toStdString());
    // The token is accepted either inside a "data" object or at the top level of the answer.
    const Json &data = token.contains("data") ? token["data"] : token;
    secure->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), QString::fromStdString(data["token"].get<std::string>()));

    // The watchlist: the demo's first ten companies.
    UserService &users = UserService::instance();
    // Whatever the profile already lists is removed first, so that the watchlist ends up with the
    // ten companies the benchmark later checks for. The loop walks a local copy of the user, which
    // the removals do not alter.
    const User user = scanBenchRun(users.getProfile());
    for (const QString &ticker : user.watchlist) scanBenchRun(users.removeFromWatchlist(ticker));
    for (int i = 0; i < kScanBenchCompanies; ++i) scanBenchRun(users.addToWatchlist(demo::MarketGenerator::tickerFor(i)));

    CompanyScanSources sources = CompanyScanSources::defaults();
    const auto seed = static_cast<std::uint32_t>(backend.seed);
    // Replaces only the company source: companies are generated in this process, from the same
    // seed the backend was started with, instead of being fetched.
    sources.company = [seed](QString ticker) -> QCoro::Task<std::optional<Company>> {
      std::optional<Company> company = demo::MarketGenerator(seed).companyFor(ticker);
      company->candles.reset();
      company->updatedAt = DateTime::now();  // as the backend stamps what it sends
      co_return company;
    };
    service = std::make_unique<SearchResultsService>(std::move(sources), std::make_shared<StrategyFilterOptionsCache>());
    ready = true;
  }
};

// Built on the first call, which comes from a running benchmark and so after main has created the
// application that the process and the event loops need.
ScanBenchSetup &scanBenchSetup() {
  static ScanBenchSetup setup;
  return setup;
}

void BM_WatchlistScan(benchmark::State &state) {
  ScanBenchSetup &setup = scanBenchSetup();
  if (!setup.ready) {
    state.SkipWithError("the demo backend did not start");
    return;
  }
  double cpuMs = 0;
  double wallMs = 0;
  double worstStallMs = 0;
  double worstBusyMs = 0;
  std::size_t trades = 0;
  int lanes = 0;
  for (auto _ : state) {
    SearchResultsCubit::Dependencies d;
    d.scanner = setup.service.get();
    d.maxConcurrentCompanies = static_cast<int>(state.range(0));
    SearchResultsCubit cubit(d);
    scanBenchRunVoid(cubit.loadInitialData());
    // The per-company figures divide by the fixed count of ten, so a scan over a shorter list or
    // fewer strategies would give misleading numbers; the run is skipped instead.
    if (cubit.state().companies.size() != kScanBenchCompanies || cubit.state().userStrategies.size() != 16) {
      state.SkipWithError("the watchlist or the strategies did not load");
      return;
    }
    // Read back from the cubit because the benchmark argument may be 0, which is not itself a
    // number of lanes.
    lanes = cubit.maxConcurrentCompanies();

    // The UI thread's longest gap between two ticks of a 1 ms timer.
    QElapsedTimer sinceTick;
    double longestGapMs = 0;
    double longestBusyMs = 0;
    double cpuAtTick = threadCpuMilliseconds();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    // The slot runs on this thread, so a tick can only arrive once the thread is back in its event
    // loop. Work that holds the thread for 20 ms shows up as a gap of about that length, and its
    // CPU share as busy time.
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
      longestGapMs = std::max(longestGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
      sinceTick.restart();
      const double cpu = threadCpuMilliseconds();
      longestBusyMs = std::max(longestBusyMs, cpu - cpuAtTick);
      cpuAtTick = cpu;
    });
    const double cpuStart = processCpuMilliseconds();
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    // Taken again just before the probe starts; otherwise the first tick would also be charged
    // with the CPU time spent setting up the timer and the clocks.
    cpuAtTick = threadCpuMilliseconds();
    probe.start();
    scanBenchRunVoid(cubit.search());
    probe.stop();
    wallMs += static_cast<double>(wall.nsecsElapsed()) / 1e6;
    cpuMs += processCpuMilliseconds() - cpuStart;
    // The timer's own 1 ms interval is taken off, so a longest gap of 5.3 ms counts as a stall of
    // 4.3 ms. Stall and busy time keep the worst of all iterations, while wall and CPU time are
    // summed and averaged below.
    worstStallMs = std::max(worstStallMs, longestGapMs - 1.0);
    worstBusyMs = std::max(worstBusyMs, longestBusyMs);
    trades = static_cast<std::size_t>(cubit.state().proposedTrades.size());
    if (cubit.state().searchFinishedForTickers.size() != kScanBenchCompanies) state.SkipWithError("the scan did not finish every company");
  }
  // At least 1, so the divisions below never divide by zero. With 3 runs and 6000 ms of CPU time,
  // a company costs 6000 / 3 / 10 = 200 ms.
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["cpu_ms_per_company"] = cpuMs / runs / kScanBenchCompanies;
  state.counters["wall_ms_per_company"] = wallMs / runs / kScanBenchCompanies;
  state.counters["ui_stall_ms"] = worstStallMs;
  state.counters["ui_busy_ms"] = worstBusyMs;
  state.counters["trades"] = static_cast<double>(trades);
  state.counters["lanes"] = lanes;
  std::printf("watchlist scan, %d at once: longest UI thread stall %.2f ms, of it busy %.2f ms (a frame is 16 ms); %.1f ms CPU per company\n",
              lanes, worstStallMs, worstBusyMs, cpuMs / runs / kScanBenchCompanies);
}

}  // namespace

int main(int argc, char **argv) {
  // Has to be set before the application object exists, since Qt chooses its platform plugin then.
  // A value already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  GuardedApplication app(argc, argv);
  Environment::instance().logger().setEnabled(false);
  // Real time is used because much of the work happens in worker threads, which this thread's CPU
  // time would miss.
  benchmark::RegisterBenchmark("WatchlistScan/large", BM_WatchlistScan)
      ->Arg(1)
      ->Arg(0)
      ->ArgName("lanes")
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // Initialize removes the flags it knows from argv, so whatever is left over is an unknown
  // argument and ends the program before any scan.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
