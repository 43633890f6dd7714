#pragma once

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <map>
#include <utility>

namespace tarvolo {

class CubitBase;

// A holder's claim on one request of one lane (a load, a reload, a toggle,
// a sign-in). A newer request of the same lane supersedes it, and closing or
// destroying the holder ends it: from then on isCurrent() is false and the
// request's answer is dropped. While the newest ticket of a lane lives, the
// lane counts as running; it ends when that ticket is destroyed (the
// coroutine that holds it returns) or finish() is called.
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
  // Ends the request early (its lane stops running); the ticket stays current
  // until a newer request starts.
  void finish();

 private:
  friend class CubitBase;
  RequestTicket(CubitBase *holder, int lane, quint64 generation);

  QPointer<CubitBase> holder_;
  int lane_ = 0;
  quint64 generation_ = 0;
  bool finished_ = true;
};

// Non-template base of every state holder: carries the change signal so that
// screens can connect without knowing the state type.
class CubitBase : public QObject {
  Q_OBJECT
 public:
  explicit CubitBase(QObject *parent = nullptr) : QObject(parent) {}
  ~CubitBase() override = default;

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
  // request of the lane is superseded.
  RequestTicket startRequest(int lane = 0) {
    Lane &entry = lanes_[lane];
    ++entry.generation;
    entry.running = true;
    return RequestTicket(this, lane, entry.generation);
  }

  void markClosed() {
    if (!closed_) {
      closed_ = true;
      Q_EMIT closedChanged();
    }
  }

 private:
  friend class RequestTicket;
  struct Lane {
    quint64 generation = 0;
    bool running = false;
  };
  bool isNewest(int lane, quint64 generation) const {
    auto it = lanes_.find(lane);
    return it != lanes_.end() && it->second.generation == generation;
  }
  void endRequest(int lane, quint64 generation) {
    if (isNewest(lane, generation)) lanes_[lane].running = false;
  }

  bool closed_ = false;
  std::map<int, Lane> lanes_;
};

inline RequestTicket::RequestTicket(CubitBase *holder, int lane, quint64 generation)
    : holder_(holder), lane_(lane), generation_(generation), finished_(false) {}

inline RequestTicket &RequestTicket::operator=(RequestTicket &&other) noexcept {
  if (this == &other) return *this;
  finish();
  holder_ = other.holder_;
  lane_ = other.lane_;
  generation_ = other.generation_;
  finished_ = other.finished_;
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
