#include "support/async_test.h"
#include "utils/async/shared_request.h"
#include "utils/async/stop_scope.h"

#include <stop_token>
#include <vector>

#include <QCoro/QCoroTimer>
#include <QString>
#include <gtest/gtest.h>

using namespace tarvolo;
using namespace std::chrono_literals;

namespace {

// Every waiter gets the whole result, also the ones after the first: a
// waiter must copy the shared value, never take it.
TEST(SharedRequestTest, EveryWaiterGetsTheWholeResult) {
  int runs = 0;
  auto request = SharedRequest<QString>::start([&runs]() -> QCoro::Task<QString> {
    ++runs;
    co_await QCoro::sleepFor(20ms);
    co_return QStringLiteral("answer");
  });
  auto first = request->wait();
  auto second = request->wait();
  EXPECT_EQ(tarvolo::testing::runTask(std::move(first)), QStringLiteral("answer"));
  EXPECT_EQ(tarvolo::testing::runTask(std::move(second)), QStringLiteral("answer"));
  EXPECT_EQ(tarvolo::testing::runTask(request->wait()), QStringLiteral("answer"));  // after it ended
  EXPECT_EQ(runs, 1);
}

// The shared work stops once every waiter's load has stopped; while one
// waiter still wants it, or one waits outside any load, it runs on.
TEST(SharedRequestTest, TheWorkStopsOnlyWhenEveryWaiterHasStopped) {
  struct Case {
    const char *name;
    int waiters;        // waiters inside a load lane
    int stopped;        // of those, how many stop
    bool keeper;        // one more waiter outside any lane
    bool workStopped;
  };
  const Case cases[] = {
      {"all stop", 2, 2, false, true},
      {"one still waits", 2, 1, false, false},
      {"a waiter outside any load", 1, 1, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    bool sawStop = false;
    auto request = SharedRequest<int>::start([&sawStop]() -> QCoro::Task<int> {
      const std::stop_token stop = currentStopToken();
      for (int i = 0; i < 20 && !stop.stop_requested(); ++i) co_await QCoro::sleepFor(5ms);
      sawStop = stop.stop_requested();
      co_return 1;
    });
    std::vector<std::stop_source> loads(static_cast<std::size_t>(c.waiters));
    std::vector<QCoro::Task<int>> waits;
    for (std::stop_source &load : loads) {
      StopScope scope(load.get_token());
      waits.push_back(request->wait());
    }
    if (c.keeper) waits.push_back(request->wait());
    for (int i = 0; i < c.stopped; ++i) loads[static_cast<std::size_t>(i)].request_stop();
    for (QCoro::Task<int> &wait : waits) EXPECT_EQ(tarvolo::testing::runTask(std::move(wait)), 1);
    EXPECT_EQ(sawStop, c.workStopped);
  }
}

}  // namespace
