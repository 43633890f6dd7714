// Start to first window paint: the Tarvolo program as its host starts it
// (the application object, the main window, the plug-ins, the app's entry and
// its splash) against a bare Qt Widgets window holding a QLabel, both started
// as new processes (`startup_probe` and `startup_probe_bare`, bench/startup_probe)
// in the same run, one after the other. Goal: at most 1.5 times the bare window.
//
// Counters: "app_ms" and "bare_ms" (medians of the runs, process start to the
// first paint flushed), "app_min_ms", "bare_min_ms", "ratio_to_bare_window"
// (median over median). The platform is the environment's (QT_QPA_PLATFORM;
// offscreen when unset). The app's settings and data live in a folder of this
// run, shared by its iterations, as for a user who has started it before.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString probePath(const QString &mode) {
  return QCoreApplication::applicationDirPath() + (mode == u"bare" ? QStringLiteral("/startup_probe_bare") : QStringLiteral("/startup_probe"));
}

QProcessEnvironment probeEnvironment(const QString &home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
  return env;
}

// Milliseconds from the start of the process to its "painted" line; negative
// when it failed.
double startToFirstPaint(const QString &mode, const QProcessEnvironment &env, QString *error) {
  QProcess probe;
  probe.setProcessEnvironment(env);
  probe.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer timer;
  timer.start();
  probe.start(probePath(mode), {});
  double ms = -1;
  while (probe.waitForReadyRead(20000) || probe.canReadLine()) {
    if (!probe.canReadLine()) continue;
    const QByteArray line = probe.readLine().trimmed();
    if (line.startsWith("painted ")) {
      ms = double(timer.nsecsElapsed()) / 1e6;
      break;
    }
  }
  if (!probe.waitForFinished(20000)) probe.kill();
  if (ms < 0 && error) *error = QString::fromLocal8Bit(probe.readAllStandardError()).left(2000);
  return ms;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartToFirstPaint(benchmark::State &state) {
  QTemporaryDir home;
  QDir(home.path()).mkpath(QStringLiteral("runtime"));
  QFile::setPermissions(home.path() + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QProcessEnvironment env = probeEnvironment(home.path());
  std::vector<double> app, bare;
  QString error;
  // One start of each first: the system's caches (the library pages, the
  // fonts) are then warm for both.
  startToFirstPaint(QStringLiteral("app"), env, &error);
  startToFirstPaint(QStringLiteral("bare"), env, &error);
  for (auto _ : state) {
    const double a = startToFirstPaint(QStringLiteral("app"), env, &error);
    const double b = startToFirstPaint(QStringLiteral("bare"), env, &error);
    if (a < 0 || b < 0) {
      state.SkipWithError(("the probe did not paint: " + error.toStdString()).c_str());
      return;
    }
    app.push_back(a);
    bare.push_back(b);
    state.SetIterationTime(a / 1000);
  }
  state.counters["app_ms"] = median(app);
  state.counters["bare_ms"] = median(bare);
  state.counters["app_min_ms"] = *std::min_element(app.begin(), app.end());
  state.counters["bare_min_ms"] = *std::min_element(bare.begin(), bare.end());
  state.counters["ratio_to_bare_window"] = median(bare) > 0 ? median(app) / median(bare) : 0;
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
