// A load lane's answer, failure and the holder that went before either came:
// the value reaches the state, a failure the handler once, and nothing of a
// closed or destroyed holder is touched; no value is freed twice.
#include "state/safe_cubit.h"
#include "support/async_test.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

// Counts how many values live and how many were destroyed more often than made.
struct Tally {
  int live = 0;
  int overDestroyed = 0;
};

// A value that tells its tally when it is made and when it goes.
class Counted {
 public:
  Counted(Tally *tally, int value) : tally_(tally), value_(value) { ++tally_->live; }
  Counted(const Counted &other) : tally_(other.tally_), value_(other.value_) { ++tally_->live; }
  Counted &operator=(const Counted &) = default;
  ~Counted() {
    if (--tally_->live < 0) ++tally_->overDestroyed;
  }
  int value() const { return value_; }

 private:
  Tally *tally_;
  int value_;
};

struct Probe {
  int value = 0;
  bool operator==(const Probe &) const = default;
};

class ProbeCubit : public SafeCubit<Probe> {
 public:
  ProbeCubit() : SafeCubit<Probe>(Probe{}) {}
  int failures = 0;
  QString lastFailure;

  // Loads `later(tally, value, fail)` on the lane; the value goes into the state.
  QCoro::Task<> run(Tally *tally, int value, bool fail) {
    auto start = [tally, value, fail] { return later(tally, value, fail); };
    auto apply = [this](Counted counted) { emit(Probe{counted.value()}); };
    auto failed = [this](const LoadError &error) {
      ++failures;
      try {
        std::rethrow_exception(error.error);
      } catch (const std::exception &e) {
        lastFailure = QString::fromUtf8(e.what());
      }
      emit(Probe{-1});
    };
    const LoadFailure how(QStringLiteral("Probe failed: "));
    co_await loadOn(0, start, apply, failed, how);
  }

  QCoro::Task<bool> runVoid(bool fail) {
    auto start = [fail] { return laterVoid(fail); };
    auto apply = [] {};
    auto failed = [this](const LoadError &) { ++failures; };
    const LoadFailure how(QStringLiteral("Probe failed: "));
    const bool done = co_await loadOn(1, start, apply, failed, how);
    co_return done;
  }

  static QCoro::Task<Counted> later(Tally *tally, int value, bool fail) {
    co_await QCoro::sleepFor(5ms);
    if (fail) throw std::runtime_error("backend down");
    co_return Counted(tally, value);
  }

  static QCoro::Task<> laterVoid(bool fail) {
    co_await QCoro::sleepFor(5ms);
    if (fail) throw std::runtime_error("backend down");
  }
};

}  // namespace

TEST(LoadLaneEnds, ValueFailureAndAHolderThatWent) {
  enum class End { open, closed, destroyed };
  struct GuardedCase {
    const char *name;
    bool fail;
    End end;
    int state;      // the holder's state afterwards (when it is still there)
    int failures;   // how often the failure handler ran
  };
  const std::vector<GuardedCase> cases = {
      {"a value goes into the state", false, End::open, 7, 0},
      {"a failure runs the handler once", true, End::open, -1, 1},
      {"a value after close is dropped", false, End::closed, 0, 0},
      {"a failure after close touches nothing", true, End::closed, 0, 0},
      {"a value after destruction is dropped", false, End::destroyed, 0, 0},
      {"a failure after destruction touches nothing", true, End::destroyed, 0, 0},
  };
  for (const GuardedCase &c : cases) {
    SCOPED_TRACE(c.name);
    Tally tally;
    auto cubit = std::make_unique<ProbeCubit>();
    bool finished = false;
    auto body = [&]() -> QCoro::Task<> {
      co_await cubit->run(&tally, 7, c.fail);
      finished = true;
    };
    QCoro::Task<> running = body();
    if (c.end == End::closed) cubit->closeNow();
    ProbeCubit *raw = cubit.get();
    if (c.end == End::destroyed) cubit.reset();
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    if (c.end != End::destroyed) {
      EXPECT_EQ(raw->state().value, c.state);
      EXPECT_EQ(raw->failures, c.failures);
      if (c.failures) {
        EXPECT_EQ(raw->lastFailure, QStringLiteral("backend down"));
      }
    }
    EXPECT_EQ(tally.live, 0);  // every value made was freed ...
    EXPECT_EQ(tally.overDestroyed, 0);  // ... and none twice
  }
}

TEST(LoadLaneEnds, ATaskWithoutValueTellsWhetherItSucceeded) {
  ProbeCubit cubit;
  EXPECT_TRUE(runTask(cubit.runVoid(false)));
  EXPECT_FALSE(runTask(cubit.runVoid(true)));
  EXPECT_EQ(cubit.failures, 1);
  cubit.closeNow();
  EXPECT_FALSE(runTask(cubit.runVoid(true)));
  EXPECT_EQ(cubit.failures, 1);
}
