/*
 * Lets benchmarks run application code under a real event loop, time the UI thread's turns and
 * talk to a demo backend. The application object times each outermost event it delivers, and
 * timedTurn() does the same for a direct call; both feed the same two records, the longest turn by
 * wall time and the one with the most CPU time. The other helpers start the backend on a port of
 * its own, sign in against it and prepare theme, fonts and background before measuring. The
 * application must be constructed before timedTurn() is used.
 */
#include "support/app_bench_support.h"

#include "environment/environment.h"
#include "models/common/json.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "services/session/secure_storage_token_storage.h"
#include "themes/app_theme_dark.h"
#include "themes/apply_theme.h"
#include "themes/font_loader.h"
#include "widgets/backgrounds/screen_background.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <time.h>

#if defined(__linux__)
#include <csignal>
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cstdio>

namespace tarvolo::bench {

namespace {

TurnTimedApplication *gApplication = nullptr;

// CPU time of the calling thread alone, so a difference of two readings leaves out waiting and
// other threads' work. Both readings must come from the same thread.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// TARVOLO_BENCH_LOG_TURNS_OVER_MS=N prints every turn longer than N ms.
double logTurnsOverMs() {
  // Read once, at the first call. Unset gives -1, which switches logging off; 0, or text that is
  // not a number, logs every turn that takes any time.
  static const double over =
      qEnvironmentVariableIsSet("TARVOLO_BENCH_LOG_TURNS_OVER_MS") ? qEnvironmentVariable("TARVOLO_BENCH_LOG_TURNS_OVER_MS").toDouble() : -1;
  return over;
}

// A turn with its span on the monotonic clock, to match against a profile
// recorded with `perf record -k CLOCK_MONOTONIC`.
void logTurn(double wallMs, double cpuMs, const QString &what) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The start is worked back from the end: a 20 ms turn ending at 5 s prints as 4.980000-5.000000
  // s.
  const double endS = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
  std::fprintf(stderr, "turn %.1f ms (%.1f CPU): %s, %.6f-%.6f s\n", wallMs, cpuMs, what.toUtf8().constData(), endS - wallMs / 1000.0,
               endS);
}

class BenchPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("1.0.0"), QStringLiteral("1")};
  }
};

}  // namespace

TurnTimedApplication::TurnTimedApplication(int &argc, char **argv) : GuardedApplication(argc, argv) { gApplication = this; }

TurnTimedApplication &TurnTimedApplication::instance() { return *gApplication; }

bool TurnTimedApplication::notify(QObject *receiver, QEvent *event) {
  // Only the UI thread's turns are timed. Other threads (the network's, the
  // pool's) deliver events through here too; counting them in the same depth
  // lost updates, so that the UI thread's nested events were timed as turns.
  if (QThread::currentThread() != thread()) return GuardedApplication::notify(receiver, event);
  // An event delivered while another is being handled is already part of the outer turn's time;
  // timing it again would count it twice.
  if (depth_ > 0) {
    ++depth_;
    const bool handled = GuardedApplication::notify(receiver, event);
    --depth_;
    return handled;
  }
  ++depth_;
  const double cpu = threadCpuMs();
  QElapsedTimer wall;
  wall.start();
  const QEvent::Type type = event->type();
  const double logOverMs = logTurnsOverMs();
  // Taken before delivery, because handling the event may delete the receiver that the log line
  // names.
  const char *receiverClass = logOverMs >= 0 && receiver ? receiver->metaObject()->className() : "";
  const QString receiverName = logOverMs >= 0 && receiver ? receiver->objectName() : QString();
  const bool handled = GuardedApplication::notify(receiver, event);
  const double wallMs = double(wall.nsecsElapsed()) / 1e6;
  --depth_;
  if (logOverMs >= 0 && wallMs > logOverMs)
    logTurn(wallMs, threadCpuMs() - cpu,
            QStringLiteral("event %1 to %2 %3").arg(int(type)).arg(QString::fromLatin1(receiverClass), receiverName));
  const double cpuMs = threadCpuMs() - cpu;
  // The event's name is looked up only for a turn that sets a record, which keeps the cost of
  // ordinary turns low.
  if (wallMs > longest_.wallMs || cpuMs > mostCpu_.cpuMs) {
    const char *name = QEvent::staticMetaObject.enumerator(QEvent::staticMetaObject.indexOfEnumerator("Type")).valueToKey(type);
    // The receiver may be gone (a deferred delete): its class is not read then.
    countTurn(wallMs, cpuMs, QString::fromLatin1(name ? name : "event") + QStringLiteral(" #") + QString::number(int(type)));
  }
  return handled;
}

// The records are independent. After a turn of 30 ms wall and 5 ms CPU, then one of 20 and 18, the
// first is the longest and the second has the most CPU time. A tie keeps the earlier turn.
void TurnTimedApplication::countTurn(double wallMs, double cpuMs, const QString &what) {
  if (wallMs > longest_.wallMs) longest_ = {wallMs, cpuMs, what};
  if (cpuMs > mostCpu_.cpuMs) mostCpu_ = {wallMs, cpuMs, what};
}

void timedTurn(const QString &what, const std::function<void()> &work) {
  TurnTimedApplication &app = TurnTimedApplication::instance();
  const double cpu = threadCpuMs();
  QElapsedTimer wall;
  wall.start();
  app.enterOuterTurn();
  // The work has to return normally: an exception would skip leaving the outer turn and recording
  // it.
  work();
  app.leaveOuterTurn();
  const double wallMs = double(wall.nsecsElapsed()) / 1e6;
  const double cpuMs = threadCpuMs() - cpu;
  if (logTurnsOverMs() >= 0 && wallMs > logTurnsOverMs()) logTurn(wallMs, cpuMs, what);
  app.countTurn(wallMs, cpuMs, what);
}

void runLoopFor(int ms) {
  QEventLoop loop;
  // The loop is the timer's context object, so the timer cannot fire into a loop that is already
  // gone.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The condition is tested before any waiting, so one that already holds returns true without
// running the loop. After that it is polled about every 5 ms, with events handled in between.
bool runLoopUntil(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    runLoopFor(5);
  }
  return true;
}

// Asks the backend to end and gives it 5 s before killing it. This also ends a backend whose
// start() returned false after the process was launched.
DemoBackendProcess::~DemoBackendProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) process_.kill();
}

bool DemoBackendProcess::start(const QStringList &arguments) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/demo-backend");
  // Errors pass through to the bench's own stderr, leaving stdout for the line that carries the
  // address.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#if defined(__linux__)
  // The backend ends with the bench, even when the bench aborts.
  process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
  // Port 0 leaves the choice of a free port to the system, so the address is only known from what
  // the backend prints.
  process_.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--quiet")} + arguments);
  if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(20000)) return false;
  const QString line = QString::fromUtf8(process_.readLine()).trimmed();
  const qsizetype at = line.indexOf(QStringLiteral("http://"));
  if (at < 0) return false;
  baseUrl_ = line.mid(at);
  return true;
}

// Blocks the caller but keeps its event loop turning. No error is reported: finished comes after a
// failure too, and the answer is then whatever body arrived, possibly empty.
QByteArray sendAndWait(const QByteArray &method, const QString &url, const QByteArray &body) {
  QNetworkAccessManager network;
  QNetworkRequest request{QUrl(url)};
  if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
  QNetworkReply *reply = network.sendCustomRequest(request, method, body);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A reply that has already finished will not signal again, so waiting for it would never end.
  if (!reply->isFinished()) loop.exec();
  const QByteArray answer = reply->readAll();
  reply->deleteLater();
  return answer;
}

// The in-memory stores and the base addresses are in place before the environment is initialised.
// The token goes in last, through the pointer kept to the registered secure store.
void signInAgainstDemo(const QString &baseUrl, const QString &userId) {
  auto &registry = platform::PlatformRegistry::instance();
  auto secure = std::make_shared<platform::MemorySecureStore>();
  registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
  registry.provide<platform::SecureStore>(secure);
  registry.provide<platform::PackageInfoProvider>(std::make_shared<BenchPackageInfo>());
  for (const char *name : {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE", "TARVOLO_WEB_BASE"}) {
    qputenv(name, baseUrl.toUtf8());
  }
  awaitOnLoop(Environment::instance().init());
  const QByteArray answer = sendAndWait("POST", baseUrl + QStringLiteral("/__demo/tokens"),
                                        QByteArray(R"({"userId": ")") + userId.toUtf8() + QByteArray("\"}"));
  const Json token = Json::parse(answer.toStdString());
  // Accepts the token wrapped, as {"data": {"token": "x"}}, or at the top level, as {"token":
  // "x"}.
  const Json &data = token.contains("data") ? token["data"] : token;
  secure->setValue(QString::fromLatin1(SecureStorageTokenStorage::kTokenKey), QString::fromStdString(data["token"].get<std::string>()));
}

void startLikeTheApp(QApplication &app, QSize window) {
  applyTheme(app, AppThemeDark::theme());
  ScreenBackground::preload(true, window, 1.0);
  loadBundledFonts();
  QWidget probe;  // a widget of the dark theme, to ask which picture it paints
  // The result is ignored: if the picture is not ready within 2 s, the bench goes on without it.
  runLoopUntil([&] { return ScreenBackground::isPictureReady(&probe); }, 2000);
}

}  // namespace tarvolo::bench
