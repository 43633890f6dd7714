#include "async_test.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace tarvolo::testing;

namespace {

// Waits for something that never happens, reporting how long the wait took.
qint64 waitForNothing(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  const bool held = spinUntil([] { return false; }, timeoutMs);
  EXPECT_FALSE(held);
  return clock.elapsed();
}

void eventuallyNever(int timeoutMs) {
  const bool never = false;
  EXPECT_EVENTUALLY_WITHIN(timeoutMs, never);
}

}  // namespace

TEST(WaitHelpers, AWaitThatNeverComesTrueFailsWithinItsTimeOut) {
  qint64 elapsed = -1;
  EXPECT_NONFATAL_FAILURE(elapsed = waitForNothing(80), "did not hold within 80 ms");
  // It waited the whole time-out, and not much longer (a wait that never ends
  // would be stopped by the test's time-out instead).
  EXPECT_GE(elapsed, 80);
  EXPECT_LT(elapsed, 80 + 10000);
}

TEST(WaitHelpers, TheFailureNamesTheConditionWaitedFor) {
  EXPECT_NONFATAL_FAILURE(eventuallyNever(30), "waited for: never");
}

TEST(WaitHelpers, AWaitThatComesTrueLaterPasses) {
  bool ready = false;
  QTimer::singleShot(20, [&] { ready = true; });
  EXPECT_TRUE(spinUntil([&] { return ready; }, 5000));
  ready = false;
  QTimer::singleShot(20, [&] { ready = true; });
  EXPECT_EVENTUALLY(ready);
}

TEST(WaitHelpers, PollingForSomethingThatMustNotHappenDoesNotFail) {
  EXPECT_FALSE(pollUntil([] { return false; }, 30));
}
