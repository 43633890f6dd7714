#pragma once

#include <QObject>
#include <QPointer>
#include <QCoro/QCoroTask>

#include <utility>

namespace tarvolo {

// Non-template base of every state holder: carries the change signal so that
// screens can connect without knowing the state type.
class CubitBase : public QObject {
  Q_OBJECT
 public:
  explicit CubitBase(QObject *parent = nullptr) : QObject(parent) {}
  ~CubitBase() override = default;

  bool isClosed() const { return closed_; }

 Q_SIGNALS:
  void stateChanged();
  void closedChanged();

 protected:
  void markClosed() {
    if (!closed_) {
      closed_ = true;
      Q_EMIT closedChanged();
    }
  }

 private:
  bool closed_ = false;
};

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
