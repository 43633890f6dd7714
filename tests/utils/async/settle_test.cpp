#include "support/async_test.h"
#include "utils/async/settle.h"

#include <QCoro/QCoroTimer>
#include <QString>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tarvolo;
using namespace std::chrono_literals;

namespace {

QCoro::Task<QString> after(std::chrono::milliseconds wait, QString value, bool fails, bool *ended) {
  co_await QCoro::sleepFor(wait);
  *ended = true;
  if (fails) throw std::runtime_error(value.toStdString());
  co_return value;
}

// Tasks started together and settled in turn: each runs to its end, the
// ones that failed read as none, and the failure kept is the first in the
// order they are awaited, whichever failed first in time.
TEST(SettleTest, EveryTaskIsAwaitedAndTheFirstFailureIsKept) {
  bool endedA = false, endedB = false, endedC = false;
  const auto run = [&]() -> QCoro::Task<QString> {
    auto a = after(20ms, QStringLiteral("a"), false, &endedA);
    auto b = after(30ms, QStringLiteral("b failed"), true, &endedB);
    auto c = after(5ms, QStringLiteral("c failed"), true, &endedC);
    std::exception_ptr failure;
    const std::optional<QString> va = co_await settle(std::move(a), failure);
    const std::optional<QString> vb = co_await settle(std::move(b), failure);
    const std::optional<QString> vc = co_await settle(std::move(c), failure);
    QString seen = va.value_or(QStringLiteral("-")) + vb.value_or(QStringLiteral("-")) + vc.value_or(QStringLiteral("-"));
    try {
      if (failure) std::rethrow_exception(failure);
    } catch (const std::runtime_error &e) {
      seen += QLatin1Char(' ') + QString::fromUtf8(e.what());
    }
    co_return seen;
  };
  EXPECT_EQ(tarvolo::testing::runTask(run()), QStringLiteral("a-- b failed"));
  EXPECT_TRUE(endedA && endedB && endedC);
}

}  // namespace
