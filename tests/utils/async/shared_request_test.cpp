#include "support/async_test.h"
#include "utils/async/shared_request.h"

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

}  // namespace
