#include "constants/app_constants.h"
#include "state/base_state.h"
#include "state/safe_cubit.h"
#include "support/async_test.h"
#include "support/open_cubit.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace tarvolo;
using namespace std::chrono_literals;

namespace {

struct Counter {
  int value = 0;
  bool operator==(const Counter &) const = default;
};

class CounterCubit : public SafeCubit<Counter> {
 public:
  CounterCubit() : SafeCubit<Counter>(Counter{}) {}
  using SafeCubit<Counter>::emit;
  int deliveries = 0;

  // How a delayed emit ended, seen from outside the holder.
  enum class Resumed { notYet, holderGone, emitted };

  // Waits, then emits: the late emit must do nothing once the holder is closed
  // or gone. `resumed` (may be null) outlives the holder and tells how it ended.
  QCoro::Task<> delayedSet(int v, Resumed *resumed = nullptr) {
    CubitGuard<CounterCubit> guard(this);
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5ms);
    co_await timer;
    if (!guard.alive()) {
      if (resumed) *resumed = Resumed::holderGone;
      co_return;
    }
    emit(Counter{v});
    if (resumed) *resumed = Resumed::emitted;
  }
};

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

// Only a holder changes its own state: outside code has no emit to call.
template <typename Holder, typename State>
concept EmitsFromOutside = requires(Holder &holder, State state) { holder.emit(state); };
static_assert(!EmitsFromOutside<SafeCubit<Counter>, Counter>);

TEST(SafeCubit, EmissionRules) {
  CounterCubit cubit;
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] { ++cubit.deliveries; });

  cubit.emit(Counter{0});  // equal to the initial state, but nothing emitted yet: delivered
  EXPECT_EQ(cubit.deliveries, 1);
  cubit.emit(Counter{0});  // equal to the current state: dropped
  EXPECT_EQ(cubit.deliveries, 1);
  cubit.emit(Counter{1});
  EXPECT_EQ(cubit.deliveries, 2);
  EXPECT_EQ(cubit.state().value, 1);

  QCoro::waitFor(cubit.close());
  cubit.emit(Counter{2});  // after close: ignored, no error
  EXPECT_EQ(cubit.deliveries, 2);
  EXPECT_EQ(cubit.state().value, 1);
  EXPECT_TRUE(cubit.isClosed());
}

TEST(SafeCubit, ClosedWhileACoroutineIsSuspended) {
  CounterCubit open;
  CounterCubit closed;
  auto openTask = open.delayedSet(7);
  auto closedTask = closed.delayedSet(7);
  closed.closeNow();
  spin(30);
  EXPECT_EQ(open.state().value, 7);  // the late emit does arrive at a holder still open
  EXPECT_EQ(closed.state().value, 0);
}

TEST(SafeCubit, DestroyedWhileACoroutineIsSuspended) {
  // The coroutine resumes after its holder is gone and sees it through the
  // guard (under AddressSanitizer, touching the dead holder would also fail).
  auto resumed = CounterCubit::Resumed::notYet;
  auto cubit = std::make_unique<CounterCubit>();
  { auto task = cubit->delayedSet(7, &resumed); }
  cubit.reset();
  ASSERT_TRUE(tarvolo::testing::spinUntil([&] { return resumed != CounterCubit::Resumed::notYet; }, 2000));
  EXPECT_EQ(resumed, CounterCubit::Resumed::holderGone);
}

namespace {

// A single-class state that changes by copying: its copy with the same fields
// is dropped, a copy with another value goes out.
struct ListWidgetState : BaseState {
  QString filter;
  int page = 0;
  ListWidgetState copyWith(int nextPage) const {
    ListWidgetState next = *this;
    next.page = nextPage;
    return next;
  }
  bool operator==(const ListWidgetState &) const = default;
};

}  // namespace

TEST(SafeCubit, SingleClassStatesCompareByTheirFields) {
  ListWidgetState initial;
  initial.filter = QStringLiteral("tech");
  tarvolo::testing::OpenCubit<SafeCubit<ListWidgetState>> cubit(initial);
  int deliveries = 0;
  QObject::connect(&cubit, &CubitBase::stateChanged, &cubit, [&] { ++deliveries; });
  cubit.emit(cubit.state().copyWith(1));
  cubit.emit(cubit.state().copyWith(1));  // a new object with equal fields: dropped
  cubit.emit(cubit.state().copyWith(2));
  EXPECT_EQ(deliveries, 2);
  EXPECT_EQ(cubit.state().page, 2);
  EXPECT_EQ(cubit.state().filter, QStringLiteral("tech"));
}

namespace {

// A holder whose loads answer after a delay of the caller's choice: each
// load takes a ticket, and an answer whose ticket is no longer current is
// dropped.
class LoadingCubit : public SafeCubit<Counter> {
 public:
  LoadingCubit() : SafeCubit<Counter>(Counter{}) {}
  using SafeCubit<Counter>::startRequest;
  int applied = 0;
  int dropped = 0;

  QCoro::Task<> load(int value, std::chrono::milliseconds answerAfter) {
    RequestTicket ticket = startRequest();
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(answerAfter);
    co_await timer;
    if (!ticket.isCurrent()) {
      ++dropped;  // the holder outlives its loads in these tests
      co_return;
    }
    ++applied;
    emit(Counter{value});
  }
};

}  // namespace

TEST(RequestTicket, ALateAnswerOfAnOlderRequestIsDropped) {
  LoadingCubit cubit;
  auto first = cubit.load(1, 80ms);   // asked first, answered last
  auto second = cubit.load(2, 5ms);
  EXPECT_TRUE(cubit.isRequestRunning());
  ASSERT_TRUE(tarvolo::testing::spinUntil([&] { return cubit.applied + cubit.dropped == 2; }, 2000));
  EXPECT_EQ(cubit.state().value, 2);  // the second request's state stays
  EXPECT_EQ(cubit.applied, 1);
  EXPECT_EQ(cubit.dropped, 1);
  EXPECT_FALSE(cubit.isRequestRunning());
}

TEST(RequestTicket, LanesAreIndependentAndAnEndedRequestStaysCurrent) {
  LoadingCubit cubit;
  RequestTicket load = cubit.startRequest(0);
  RequestTicket toggle = cubit.startRequest(1);
  EXPECT_TRUE(load.isCurrent());
  EXPECT_TRUE(toggle.isCurrent());
  load.finish();
  EXPECT_FALSE(cubit.isRequestRunning(0));
  EXPECT_TRUE(cubit.isRequestRunning(1));
  EXPECT_TRUE(load.isCurrent());  // its answer still counts until a newer one starts

  // An older ticket ending does not end the newer request of its lane.
  RequestTicket older = cubit.startRequest(1);
  RequestTicket newer = cubit.startRequest(1);
  EXPECT_FALSE(toggle.isCurrent());
  EXPECT_FALSE(older.isCurrent());
  older.finish();
  { RequestTicket moved = std::move(toggle); }
  EXPECT_TRUE(cubit.isRequestRunning(1));
  RequestTicket kept = std::move(newer);  // moving hands the claim over
  EXPECT_TRUE(kept.isCurrent());
  EXPECT_FALSE(newer.isCurrent());
  kept.finish();
  EXPECT_FALSE(cubit.isRequestRunning(1));
}

TEST(RequestTicket, ClosingOrDestroyingTheHolderEndsEveryTicket) {
  LoadingCubit closed;
  auto pending = closed.load(5, 20ms);
  closed.closeNow();
  EXPECT_FALSE(closed.isRequestRunning());
  ASSERT_TRUE(tarvolo::testing::spinUntil([&] { return closed.dropped == 1; }, 2000));
  EXPECT_EQ(closed.state().value, 0);

  auto holder = std::make_unique<LoadingCubit>();
  RequestTicket ticket = holder->startRequest();
  holder.reset();
  EXPECT_FALSE(ticket.isCurrent());
  ticket.finish();  // the holder is gone: nothing to tell, nothing touched
}

TEST(AppConstants, GraphColors) {
  const auto &colors = AppConstants::graphColors();
  ASSERT_EQ(colors.size(), 19u);
  EXPECT_EQ(colors.front().rgba(), 0xFFC5EE43u);
  EXPECT_EQ(colors.back().rgba(), 0xFF9BF6FFu);
  EXPECT_EQ(&colors, &AppConstants::graphColors());
}
