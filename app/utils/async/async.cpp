#include "utils/async/async.h"

#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

namespace tarvolo {

namespace {
QCoro::Task<> guarded(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    auto error = std::current_exception();
    Environment::instance().logger().error(QStringLiteral("Unhandled error in background task: "),
                                           exceptionMessage(error));
    Environment::instance().captureException(error);
  }
}

QCoro::Task<> guardedCall(std::function<QCoro::Task<>()> start) {
  try {
    co_await start();
  } catch (...) {
    auto error = std::current_exception();
    Environment::instance().logger().error(QStringLiteral("Unhandled error in background task: "),
                                           exceptionMessage(error));
    Environment::instance().captureException(error);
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
