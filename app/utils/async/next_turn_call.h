#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace tarvolo {

// One call of `run` on a later turn of the event loop, however often it is
// asked for before that turn comes; dropped when `owner` goes. Keep it as a
// member of `owner` (or of something `owner` outlives).
class NextTurnCall {
 public:
  NextTurnCall(QObject *owner, std::function<void()> run) : owner_(owner), run_(std::move(run)) {}
  NextTurnCall(const NextTurnCall &) = delete;
  NextTurnCall &operator=(const NextTurnCall &) = delete;

  void request() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, owner_, [this] {
      pending_ = false;
      run_();
    });
  }
  bool pending() const { return pending_; }

 private:
  QObject *owner_;
  std::function<void()> run_;
  bool pending_ = false;
};

}  // namespace tarvolo
