#pragma once

#include <QCoro/QCoroTask>

#include "utils/async/stop_scope.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// One piece of work that any number of callers wait for: it starts once, and
// each waiter gets its result (a copy) or its failure. The services' caches
// keep one per key while it runs, so overlapping callers share one request.
template <typename T>
class SharedRequest : public std::enable_shared_from_this<SharedRequest<T>> {
 public:
  // Starts `work` at once (it runs until its first wait before this returns).
  // The work is everybody's: it runs outside the caller's stop scope, so that
  // one waiter's cancelled request does not end it for the others.
  static std::shared_ptr<SharedRequest> start(std::function<QCoro::Task<T>()> work) {
    std::shared_ptr<SharedRequest> request(new SharedRequest());
    StopScope everybodys{std::stop_token()};
    [[maybe_unused]] auto running = drive(request, std::move(work));
    return request;
  }

  bool isDone() const { return done_; }

  // The result, or the failure rethrown.
  QCoro::Task<T> wait() {
    std::shared_ptr<SharedRequest> self = this->shared_from_this();
    co_await Awaiter{self.get()};
    if (self->error_) std::rethrow_exception(self->error_);
    // A copy for each waiter: QCoro's co_return moves from a non-const lvalue.
    co_return T(*self->value_);
  }

 private:
  SharedRequest() = default;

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
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(request->waiters_, {});
    for (std::coroutine_handle<> waiter : waiters) waiter.resume();
  }

  std::optional<T> value_;
  std::exception_ptr error_;
  bool done_ = false;
  std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace tarvolo
