#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tarvolo {

// Runs `work` once on a pool thread and resumes the awaiting coroutine on its
// own thread with the value, or with the exception the work threw (QFuture
// only carries QException subclasses, so the error travels as a pointer).
// `work` must own everything it reads (values moved or copied in, or shared
// read-only data); the caller's thread never blocks.
template <typename F>
auto runInWorker(F work) -> QCoro::Task<std::invoke_result_t<F &>> {
  using T = std::invoke_result_t<F &>;
  // Held by pointer: the future hands out copies of its result, and a large
  // value (a decoded chain) must not be copied on the caller's thread.
  struct Outcome {
    std::shared_ptr<T> value;
    std::exception_ptr error;
  };
  QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable {
    Outcome outcome;
    try {
      outcome.value = std::make_shared<T>(work());
    } catch (...) {
      outcome.error = std::current_exception();
    }
    return outcome;
  });
  Outcome outcome = co_await future;
  if (outcome.error) std::rethrow_exception(outcome.error);
  co_return std::move(*outcome.value);
}

}  // namespace tarvolo
