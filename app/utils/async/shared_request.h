#pragma once

#include <QCoro/QCoroTask>

#include "utils/async/stop_scope.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace tarvolo {

// One piece of work that any number of callers wait for: it starts once, and
// each waiter gets its result (a copy) or its failure. The services' caches
// keep one per key while it runs, so overlapping callers share one request.
//
// The work has a stop of its own: it fires once every waiter's stop token
// (the current one when it called wait) has fired, so a request that nobody
// waits for any more is aborted, and one that somebody still wants runs on.
// A waiter without a stop token (outside any load lane) keeps it running.
template <typename T>
class SharedRequest : public std::enable_shared_from_this<SharedRequest<T>> {
 public:
  // Starts `work` at once (it runs until its first wait before this returns),
  // under the request's own stop, not the caller's.
  static std::shared_ptr<SharedRequest> start(std::function<QCoro::Task<T>()> work) {
    std::shared_ptr<SharedRequest> request(new SharedRequest());
    StopScope everybodys{request->stop_.get_token()};
    [[maybe_unused]] auto running = drive(request, std::move(work));
    return request;
  }

  bool isDone() const { return done_; }
  // Every waiter has gone: the work is being stopped (a new caller starts another).
  bool isStopping() const { return stop_.stop_requested(); }

  // The result, or the failure rethrown. Counts the caller among the waiters
  // whose stop ends the work.
  QCoro::Task<T> wait() {
    std::shared_ptr<SharedRequest> self = this->shared_from_this();
    self->addWaiter(currentStopToken());
    // Named first: GCC 12 destroys a braced temporary made inside a co_await
    // operand twice.
    Awaiter finished{self.get()};
    co_await finished;
    if (self->error_) std::rethrow_exception(self->error_);
    // A copy for each waiter: QCoro's co_return moves from a non-const lvalue.
    co_return T(*self->value_);
  }

 private:
  SharedRequest() = default;

  void addWaiter(const std::stop_token &token) {
    if (done_) return;
    if (!token.stop_possible()) {
      ++keepers_;
      return;
    }
    ++stoppable_;
    std::weak_ptr<SharedRequest> weak = this->weak_from_this();
    stopWatches_.push_back(std::make_unique<std::stop_callback<std::function<void()>>>(token, std::function<void()>([weak] {
      if (auto self = weak.lock()) self->waiterStopped();
    })));
  }

  void waiterStopped() {
    ++stopped_;
    if (!done_ && keepers_ == 0 && stopped_ >= stoppable_) stop_.request_stop();
  }

  struct Awaiter {
    SharedRequest *request;  // kept alive by the waiting frame
    bool await_ready() const noexcept { return request->done_; }
    void await_suspend(std::coroutine_handle<> handle) { request->waiters_.push_back(handle); }
    void await_resume() const noexcept {}
  };

  static QCoro::Task<> drive(std::shared_ptr<SharedRequest> request, std::function<QCoro::Task<T>()> work) {
    try {
      request->value_.emplace(co_await work());
    } catch (...) {
      request->error_ = std::current_exception();
    }
    request->done_ = true;
    request->stopWatches_.clear();
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(request->waiters_, {});
    for (std::coroutine_handle<> waiter : waiters) waiter.resume();
  }

  std::optional<T> value_;
  std::exception_ptr error_;
  bool done_ = false;
  std::vector<std::coroutine_handle<>> waiters_;
  std::stop_source stop_;
  int keepers_ = 0;     // waiters without a stop token
  int stoppable_ = 0;   // waiters with one
  int stopped_ = 0;     // of those, the ones whose token fired
  std::vector<std::unique_ptr<std::stop_callback<std::function<void()>>>> stopWatches_;
};

}  // namespace tarvolo
