#pragma once

// What the benchmarks of whole screens share: the demo backend as a process
// of its own (its work never runs on the measured thread), a signed-in app
// environment against it, and the length of the UI thread's turns.

#include "utils/diagnostics/guarded_application.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tarvolo::bench {

// The application object of a screen benchmark: every event it delivers at
// the outermost level (input, timers, network notifiers, queued calls, paint
// requests) is one turn of the UI thread, timed in wall-clock and thread CPU
// time. `countTurn` adds a stretch run outside the loop (a constructor the
// benchmark calls directly). With TARVOLO_BENCH_LOG_TURNS_OVER_MS set, each
// turn longer than that many milliseconds is printed with its receiver.
class TurnTimedApplication : public GuardedApplication {
 public:
  TurnTimedApplication(int &argc, char **argv);
  static TurnTimedApplication &instance();

  bool notify(QObject *receiver, QEvent *event) override;

  struct Longest {
    double wallMs = 0;
    double cpuMs = 0;
    QString what;  // the event type and the receiver's class
  };
  // The longest turn since the last reset.
  const Longest &longest() const { return longest_; }
  // The turn that took the most CPU time since the last reset: on a loaded
  // machine the wall time of a turn swings with the other processes.
  const Longest &mostCpu() const { return mostCpu_; }
  void resetLongest() {
    longest_ = {};
    mostCpu_ = {};
  }
  void countTurn(double wallMs, double cpuMs, const QString &what);
  // A stretch run outside the loop is one turn: the events it sends are
  // part of it, not turns of their own (nor timed one by one).
  void enterOuterTurn() { ++depth_; }
  void leaveOuterTurn() { --depth_; }

 private:
  int depth_ = 0;
  Longest longest_;
  Longest mostCpu_;
};

// Runs `work` as one turn of its own: timed and counted like an event.
void timedTurn(const QString &what, const std::function<void()> &work);

// Runs the event loop for `ms` milliseconds (the turns inside are counted).
void runLoopFor(int ms);
// Runs the event loop until `done` holds (checked every 5 ms) or `timeoutMs`
// passes; whether it held.
bool runLoopUntil(const std::function<bool()> &done, int timeoutMs);

// The demo backend program of this build (bin/demo-backend) on a free port.
class DemoBackendProcess {
 public:
  DemoBackendProcess() = default;
  ~DemoBackendProcess();
  // Starts it with these extra arguments; false when it did not come up.
  bool start(const QStringList &arguments = {});
  const QString &baseUrl() const { return baseUrl_; }

 private:
  QProcess process_;
  QString baseUrl_;
};

// Sends one request and waits for the whole answer body.
QByteArray sendAndWait(const QByteArray &method, const QString &url, const QByteArray &body = {});

// The app's platform layers in memory (preferences, secure store, package
// information), its backends pointed at `baseUrl`, the environment
// initialised, and a session of `userId` stored as the sign-in would.
void signInAgainstDemo(const QString &baseUrl, const QString &userId);

// What the app's start-up does before its first screen, behind the splash:
// the dark theme, the bundled fonts, and the screens' background picture
// decoded and scaled for a window of `window` (on a worker; this waits for it
// up to two seconds).
void startLikeTheApp(QApplication &app, QSize window = QSize(1400, 900));

// The floor of a UI turn: one frame at 60 Hz.
constexpr double kFrameMs = 1000.0 / 60.0;

// Awaits a task on the event loop.
template <typename T>
T awaitOnLoop(QCoro::Task<T> task) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr error;
  std::optional<T> result;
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
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

inline void awaitOnLoop(QCoro::Task<> task) {
  awaitOnLoop([](QCoro::Task<> t) -> QCoro::Task<int> {
    co_await std::move(t);
    co_return 0;
  }(std::move(task)));
}

}  // namespace tarvolo::bench
