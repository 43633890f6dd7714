#pragma once

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include "state/load_failure.h"
#include "utils/async/stop_scope.h"

#include <climits>
#include <exception>
#include <optional>
#include <type_traits>
#include <map>
#include <stop_token>
#include <utility>

namespace tarvolo {

class CubitBase;

// A holder's claim on one request of one lane (a load, a reload, a toggle,
// a sign-in). A newer request of the same lane supersedes it, and closing or
// destroying the holder ends it: from then on isCurrent() is false, the
// request's answer is dropped and its stop token is triggered, so the work
// itself stops (the backend client aborts the request, a worker's task ends).
// While the newest ticket of a lane lives, the lane counts as running; it
// ends when that ticket is destroyed (the coroutine that holds it returns) or
// finish() is called.
class RequestTicket {
 public:
  RequestTicket() = default;
  RequestTicket(const RequestTicket &) = delete;
  RequestTicket &operator=(const RequestTicket &) = delete;
  RequestTicket(RequestTicket &&other) noexcept { *this = std::move(other); }
  RequestTicket &operator=(RequestTicket &&other) noexcept;
  ~RequestTicket() { finish(); }

  // The holder is open and no newer request of this lane has started.
  bool isCurrent() const;
  // Triggered when the request is superseded or its holder closes or goes.
  std::stop_token stopToken() const { return stop_; }
  // Ends the request early (its lane stops running); the ticket stays current
  // until a newer request starts.
  void finish();

 private:
  friend class CubitBase;
  RequestTicket(CubitBase *holder, int lane, quint64 generation, std::stop_token stop);

  QPointer<CubitBase> holder_;
  int lane_ = 0;
  quint64 generation_ = 0;
  bool finished_ = true;
  std::stop_token stop_;
};

// Non-template base of every state holder: carries the change signal so that
// screens can connect without knowing the state type.
class CubitBase : public QObject {
  Q_OBJECT
 public:
  explicit CubitBase(QObject *parent = nullptr) : QObject(parent) {}
  // Whatever is still in flight stops with the holder.
  ~CubitBase() override { stopAll(); }
  CubitBase(const CubitBase &) = delete;
  CubitBase &operator=(const CubitBase &) = delete;

  bool isClosed() const { return closed_; }

  // True while the newest request of `lane` has not ended.
  bool isRequestRunning(int lane = 0) const {
    auto it = lanes_.find(lane);
    return it != lanes_.end() && it->second.running && !closed_;
  }

 Q_SIGNALS:
  void stateChanged();
  void closedChanged();

 protected:
  // Starts a request on `lane` (the holder's own operations do): an older
  // request of the lane is superseded and stopped.
  RequestTicket startRequest(int lane = 0) {
    Lane &entry = lanes_[lane];
    ++entry.generation;
    entry.running = true;
    entry.stop.request_stop();
    entry.stop = std::stop_source();
    if (closed_) entry.stop.request_stop();
    return RequestTicket(this, lane, entry.generation, entry.stop.get_token());
  }

  // Starts a request that no other request supersedes (a like, a save, one
  // of several rows' loads); only the holder's close or end stops it.
  RequestTicket startDetachedRequest() { return startRequest(nextDetachedLane_--); }

  void markClosed() {
    if (!closed_) {
      closed_ = true;
      stopAll();
      Q_EMIT closedChanged();
    }
  }

 private:
  friend class RequestTicket;
  struct Lane {
    quint64 generation = 0;
    bool running = false;
    std::stop_source stop;
  };
  // Lanes below this one are detached requests' own.
  static constexpr int kDetachedLanes = INT_MIN / 2;
  bool isNewest(int lane, quint64 generation) const {
    auto it = lanes_.find(lane);
    return it != lanes_.end() && it->second.generation == generation;
  }
  void endRequest(int lane, quint64 generation) {
    if (!isNewest(lane, generation)) return;
    if (lane <= kDetachedLanes) {
      lanes_.erase(lane);  // used once: nothing to keep
    } else {
      lanes_[lane].running = false;
    }
  }
  void stopAll() {
    for (auto &entry : lanes_) entry.second.stop.request_stop();
  }

  bool closed_ = false;
  int nextDetachedLane_ = kDetachedLanes;
  std::map<int, Lane> lanes_;
};

inline RequestTicket::RequestTicket(CubitBase *holder, int lane, quint64 generation, std::stop_token stop)
    : holder_(holder), lane_(lane), generation_(generation), finished_(false), stop_(std::move(stop)) {}

inline RequestTicket &RequestTicket::operator=(RequestTicket &&other) noexcept {
  if (this == &other) return *this;
  finish();
  holder_ = other.holder_;
  lane_ = other.lane_;
  generation_ = other.generation_;
  finished_ = other.finished_;
  stop_ = std::move(other.stop_);
  other.holder_.clear();
  other.finished_ = true;
  return *this;
}

inline bool RequestTicket::isCurrent() const {
  return !holder_.isNull() && !holder_->isClosed() && holder_->isNewest(lane_, generation_);
}

inline void RequestTicket::finish() {
  if (finished_) return;
  finished_ = true;
  if (CubitBase *holder = holder_.data()) holder->endRequest(lane_, generation_);
}

// Wraps a `start` callable so that its work runs outside the holder's stop:
// a write (a save, a like, a sign-out) that the user asked for goes on to
// its end when the screen closes; only its answer is dropped.
template <class Start>
auto runsToTheEnd(Start start) {
  return [start = std::move(start)]() mutable {
    StopScope runsOn{std::stop_token()};
    return start();
  };
}

// A state holder: one current state, a change signal, emit and close.
// An emit after close() does nothing; a state equal to the current one is
// dropped once any state has been emitted (the first emit always goes out).
template <typename S>
class SafeCubit : public CubitBase {
 public:
  using State = S;

  explicit SafeCubit(S initial, QObject *parent = nullptr)
      : CubitBase(parent), state_(std::move(initial)) {}

  const S &state() const { return state_; }

 protected:
  // Only the holder itself changes its state; outside writers call the
  // holder's named operations.
  void emit(S next) {
    if (isClosed()) return;
    if (emitted_ && next == state_) return;
    state_ = std::move(next);
    emitted_ = true;
    Q_EMIT stateChanged();
  }

 public:
  // Holders that own timers, subscriptions or running work override this,
  // stop them first and then call the base.
  virtual QCoro::Task<> close() {
    markClosed();
    co_return;
  }

  // Synchronous form for destructors and tests.
  void closeNow() { markClosed(); }

 protected:
  // The load lane: the one road of a holder's request.
  //
  //   const auto apply = [this](QList<Trade> trades) { emit(TradesLoaded{std::move(trades)}); };
  //   const auto fail = [this](const LoadError &e) { emit(TradesError{e.userText}); };
  //   const auto start = [this] { return trading_.getTrades(); };
  //   co_await loadOn(kTradesLane, start, apply, fail, LoadFailure(QStringLiteral("Failed to load trades: ")));
  //
  // Takes a ticket on `lane` (an older request of the lane is superseded and
  // stopped), creates the work by calling `start()` with the ticket's stop
  // token as the current one (the backend client aborts its request when it
  // fires), awaits it and then, only while the ticket is current, hands the
  // value to `apply` (nothing for a Task<>), or tells the failure once (the
  // log and the crash reporter, as `how` says) and hands `fail` the text for
  // the screen, never the exception's own. A superseded or closed request's
  // answer, failure and stop are dropped without a word and without touching
  // the holder. True when the value was applied.
  //
  // Build the callables in locals before awaiting `loadOn` (GCC 12 destroys a
  // lambda made inside a co_await operand twice).
  template <class Start, class Apply, class Fail>
  QCoro::Task<bool> loadOn(int lane, Start start, Apply apply, Fail fail, LoadFailure how = {}) {
    return runTicket(startRequest(lane), std::move(start), std::move(apply), std::move(fail), std::move(how));
  }

  // The same for a single-class state with a loading flag and an error
  // field: sets `loading` and clears `error`, then on the answer clears
  // `loading` and lets `apply(S &next, value)` fill the copy that is emitted,
  // or clears `loading` and writes the screen's text into `error`.
  template <class Start, class Error, class Apply>
  QCoro::Task<bool> loadOn(int lane, Start start, bool S::*loading, Error S::*error, Apply apply, LoadFailure how = {}) {
    RequestTicket ticket = startRequest(lane);
    S next = state_;
    next.*loading = true;
    next.*error = Error{};
    emit(std::move(next));
    auto applyValue = [this, loading, apply = std::move(apply)](auto &&...value) mutable {
      S answered = state_;
      answered.*loading = false;
      apply(answered, std::forward<decltype(value)>(value)...);
      emit(std::move(answered));
    };
    auto failWith = [this, loading, error](const LoadError &failure) {
      S failed = state_;
      failed.*loading = false;
      failed.*error = failure.userText;
      emit(std::move(failed));
    };
    return runTicket(std::move(ticket), std::move(start), std::move(applyValue), std::move(failWith), std::move(how));
  }

  // The same for a state with one loading flag and one optional error text
  // per section: `error` may be null (a section whose failure shows its
  // empty state), and `onFailure(S &next)` changes the copy that carries the
  // failure (clears the section's rows, typically) before it is emitted.
  template <class Start, class Apply, class OnFailure>
  QCoro::Task<bool> loadOn(int lane, Start start, bool S::*loading, std::optional<QString> S::*error, Apply apply,
                           OnFailure onFailure, LoadFailure how) {
    RequestTicket ticket = startRequest(lane);
    S next = state_;
    next.*loading = true;
    if (error) (next.*error).reset();
    emit(std::move(next));
    auto applyValue = [this, loading, apply = std::move(apply)](auto &&...value) mutable {
      S answered = state_;
      answered.*loading = false;
      apply(answered, std::forward<decltype(value)>(value)...);
      emit(std::move(answered));
    };
    auto failWith = [this, loading, error, onFailure = std::move(onFailure)](const LoadError &failure) mutable {
      S failed = state_;
      failed.*loading = false;
      if (error) failed.*error = failure.userText;
      onFailure(failed);
      emit(std::move(failed));
    };
    return runTicket(std::move(ticket), std::move(start), std::move(applyValue), std::move(failWith), std::move(how));
  }

  // A request that no other one supersedes (a like, a follow, a save, one
  // row's load among many): only the holder's close or end stops it.
  template <class Start, class Apply, class Fail>
  QCoro::Task<bool> callDetached(Start start, Apply apply, Fail fail, LoadFailure how = {}) {
    return runTicket(startDetachedRequest(), std::move(start), std::move(apply), std::move(fail), std::move(how));
  }

 private:
  template <class Start>
  struct StartResult {
    using type = std::invoke_result_t<Start &>;
  };
  template <class Start>
    requires std::is_invocable_v<Start &, std::stop_token>
  struct StartResult<Start> {
    using type = std::invoke_result_t<Start &, std::stop_token>;
  };

  template <class Start, class Apply, class Fail>
  QCoro::Task<bool> runTicket(RequestTicket ticket, Start start, Apply apply, Fail fail, LoadFailure how) {
    using TaskType = typename StartResult<Start>::type;
    using T = typename TaskType::value_type;
    // The work reads the stop token while it is created (tasks are eager). A
    // `start` that takes the token hands it on to the later requests of a
    // load made of several (see startUnder).
    std::optional<TaskType> task;
    {
      StopScope scope(ticket.stopToken());
      if constexpr (std::is_invocable_v<Start &, std::stop_token>) {
        task.emplace(start(ticket.stopToken()));
      } else {
        task.emplace(start());
      }
    }
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr failure;
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(*task);
        value = true;
      } else {
        value.emplace(co_await std::move(*task));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    task.reset();
    if (!ticket.isCurrent()) co_return false;  // superseded, closed or gone: not a word
    if (failure) {
      if (!load_detail::isCancellation(failure)) load_detail::tell(how, failure);
      fail(LoadError{failure, load_detail::userText(how)});
      co_return false;
    }
    if constexpr (std::is_void_v<T>) {
      apply();
    } else {
      apply(std::move(*value));
    }
    co_return true;
  }

 public:

 private:
  S state_;
  bool emitted_ = false;
};

// Guard for coroutines of a holder: check `alive()` after every co_await.
template <typename T>
class CubitGuard {
 public:
  explicit CubitGuard(T *cubit) : ptr_(cubit) {}
  bool alive() const { return !ptr_.isNull() && !ptr_->isClosed(); }
  T *operator->() const { return ptr_.data(); }
  T *get() const { return ptr_.data(); }

 private:
  QPointer<T> ptr_;
};

}  // namespace tarvolo
