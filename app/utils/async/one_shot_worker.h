#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include "utils/async/stop_scope.h"
#include "utils/async/worker_pool.h"

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarvolo {

// What a one-shot worker hands back: its value by pointer (the future hands
// out copies of its result, and a large value such as a decoded chain must
// not be copied on the caller's thread), or the exception it threw (QFuture
// only carries QException subclasses).
template <typename T>
struct WorkerOutcome {
  std::shared_ptr<T> value;
  std::exception_ptr error;
};

template <typename T>
void releaseInWorker(std::shared_ptr<T> value);

// Resumes the awaiting coroutine on its own thread with the worker's value,
// or rethrows the worker's exception there.
// A stop of `stop` meanwhile drops the value: the caller gets OperationCancelled.
template <typename T>
QCoro::Task<T> awaitWorker(QFuture<WorkerOutcome<T>> future, std::stop_token stop = {}) {
  WorkerOutcome<T> outcome = co_await future;
  if (stop.stop_requested()) {
    releaseInWorker(std::move(outcome.value));
    throw OperationCancelled();
  }
  if (outcome.error) std::rethrow_exception(outcome.error);
  co_return std::move(*outcome.value);
}

template <typename F>
struct WorkerResult {
  using type = std::invoke_result_t<F &>;
};
template <typename F>
  requires std::is_invocable_v<F &, std::stop_token>
struct WorkerResult<F> {
  using type = std::invoke_result_t<F &, std::stop_token>;
};

// Runs `work` once on a thread of `workerPool()`; the caller's thread never blocks.
// `work` must own everything it reads (values moved or copied in, or shared
// read-only data). Not a coroutine itself, so the work's type never becomes
// part of a coroutine frame.
//
// The task stops with the current stop token (StopScope): a work that takes
// a std::stop_token is handed it to end early (throwing OperationCancelled),
// one that has not begun when it fires does not run, and a value that comes
// after it is dropped.
template <typename F>
auto runInWorker(F work) -> QCoro::Task<typename WorkerResult<F>::type> {
  using T = typename WorkerResult<F>::type;
  std::stop_token stop = currentStopToken();
  // The work (and what it holds) is dropped on the worker as soon as it has
  // run: the pool keeps the stored call until the future goes, on the
  // caller's thread. It lives on the heap: GCC 12 takes the members of a
  // reset std::optional inside the stored call for uninitialised
  // (-Wmaybe-uninitialized on a std::stop_token in the work).
  QFuture<WorkerOutcome<T>> future = QtConcurrent::run(&workerPool(), [work = std::make_unique<F>(std::move(work)), stop]() mutable {
    WorkerOutcome<T> outcome;
    try {
      throwIfStopped(stop);
      if constexpr (std::is_invocable_v<F &, std::stop_token>) {
        outcome.value = std::make_shared<T>((*work)(stop));
      } else {
        outcome.value = std::make_shared<T>((*work)());
      }
    } catch (...) {
      outcome.error = std::current_exception();
    }
    work.reset();
    return outcome;
  });
  return awaitWorker<T>(std::move(future), std::move(stop));
}

// Drops `value` on a pool thread when this is its last reference: a large
// value (a chain of tens of thousands of options) takes milliseconds to free.
template <typename T>
void releaseInWorker(std::shared_ptr<T> value) {
  if (!value) return;
  if (value.use_count() > 1) return;  // another owner frees it
  [[maybe_unused]] const QFuture<void> done = QtConcurrent::run(&workerPool(), [value = std::move(value)]() mutable { value.reset(); });
}

}  // namespace tarvolo
