#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace tarvolo::testing {

// Runs a coroutine to its end by spinning the event loop, and returns its
// result or rethrows its exception (QCoro::waitFor loses exceptions). A task
// still running after `limit` aborts the test program: its frame points into
// this function and cannot be left behind.
template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(120)) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr error;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  auto drive = [&]() -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
      } else {
        result.emplace(co_await std::move(task));
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto driver = drive();
  if (!done) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(limit);
    loop.exec();
  }
  if (!done) {
    std::fprintf(stderr, "runTask: the task did not finish within %lld ms\n", static_cast<long long>(limit.count()));
    std::abort();
  }
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// One step of a test's wait on the event loop: handles the events pending
// (deferred deletions included), then sleeps until the next event or at most
// `sliceMs`, so a condition nothing signals (a worker thread's result) is
// still looked at that often. processEvents alone returns at once when
// nothing is pending: a wait built on it spun a core, which under two jobs
// took that core from the test beside it.
class EventWaiter {
 public:
  explicit EventWaiter(int sliceMs = 5) {
    tick_.setInterval(sliceMs);
    tick_.start();
  }
  void step() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  QTimer tick_;
};

// Runs the event loop for `ms` (at least one step), deferred deletions included.
inline void spinEventsFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  EventWaiter waiter;
  do waiter.step();
  while (timer.elapsed() < ms);
}

// Runs the event loop, deferred deletions included, until `done` holds or
// `timeoutMs` has passed; returns `done()`. Never fails the test: for waits
// whose outcome the test checks itself, such as something that must not
// happen (`EXPECT_FALSE(pollUntil(...))`).
inline bool pollUntil(const std::function<bool()> &done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  EventWaiter waiter;
  while (!done() && timer.elapsed() < timeoutMs) waiter.step();
  return done();
}

// pollUntil for something the test needs: a wait that times out fails the
// test at the caller's line, so a result dropped by the caller cannot pass a
// wait that never came true. Returns whether `done` holds, for
// ASSERT_TRUE(spinUntil(...)) where the test cannot go on without it.
// The caller's place comes from __builtin_FILE and __builtin_LINE, which a
// default argument takes at the call, as std::source_location::current()
// does; the sanitizer build's clang 14 has no std::source_location with
// libstdc++ 12 (it lacks the builtin that class needs).
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000, const char *file = __builtin_FILE(),
                      int line = __builtin_LINE()) {
  if (pollUntil(done, timeoutMs)) return true;
  ADD_FAILURE_AT(file, line) << "spinUntil: the condition waited for here did not hold within " << timeoutMs << " ms";
  return false;
}

// The same with the condition's text in the failure: EXPECT_EVENTUALLY(x),
// ASSERT_EVENTUALLY(x), and with a time-out in milliseconds
// EXPECT_EVENTUALLY_WITHIN(ms, x) and ASSERT_EVENTUALLY_WITHIN(ms, x).
#define TARVOLO_EVENTUALLY_(assertion, ms, ...) \
  assertion(::tarvolo::testing::pollUntil([&]() -> bool { return static_cast<bool>(__VA_ARGS__); }, ms)) << "waited for: " #__VA_ARGS__
#define EXPECT_EVENTUALLY(...) TARVOLO_EVENTUALLY_(EXPECT_TRUE, 5000, __VA_ARGS__)
#define ASSERT_EVENTUALLY(...) TARVOLO_EVENTUALLY_(ASSERT_TRUE, 5000, __VA_ARGS__)
#define EXPECT_EVENTUALLY_WITHIN(ms, ...) TARVOLO_EVENTUALLY_(EXPECT_TRUE, ms, __VA_ARGS__)
#define ASSERT_EVENTUALLY_WITHIN(ms, ...) TARVOLO_EVENTUALLY_(ASSERT_TRUE, ms, __VA_ARGS__)

// Spins the event loop for `duration` (lets queued work run).
inline void spinFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tarvolo::testing
