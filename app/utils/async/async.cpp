#include "utils/async/async.h"

#include "utils/diagnostics/unhandled_error.h"

namespace tarvolo {

namespace {
QCoro::Task<> guarded(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportUnhandledError(QStringLiteral("Unhandled error in background task: "), std::current_exception());
  }
}

QCoro::Task<> guardedCall(std::function<QCoro::Task<>()> start) {
  try {
    co_await start();
  } catch (...) {
    reportUnhandledError(QStringLiteral("Unhandled error in background task: "), std::current_exception());
  }
}
}  // namespace

void fireAndForget(QCoro::Task<> task) {
  // The guarded coroutine starts eagerly and owns the inner task; dropping the
  // outer handle lets it finish on its own.
  [[maybe_unused]] auto running = guarded(std::move(task));
}

void fireAndForget(std::function<QCoro::Task<>()> start) {
  [[maybe_unused]] auto running = guardedCall(std::move(start));
}

}  // namespace tarvolo
