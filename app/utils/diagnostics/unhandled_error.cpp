/*
 * Hands errors to one process-wide sink behind a mutex. Both report functions copy the sink under
 * the lock and call it after unlocking, so a sink may report or replace itself without deadlock; a
 * report that has already copied the old sink still calls it.
 */
#include "utils/diagnostics/unhandled_error.h"

#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <mutex>

namespace tarvolo {

namespace {
struct UnhandledErrorSinkSlot {
  std::mutex mutex;
  UnhandledErrorSink sink;
};

UnhandledErrorSinkSlot &unhandledErrorSinkSlot() {
  static UnhandledErrorSinkSlot slot;
  return slot;
}
}  // namespace

void setUnhandledErrorSink(UnhandledErrorSink sink) {
  auto &slot = unhandledErrorSinkSlot();
  std::lock_guard lock(slot.mutex);
  slot.sink = std::move(sink);
}

void reportHandledError(const std::exception_ptr &error, const QString &stackTrace) {
  UnhandledErrorSink sink;
  {
    auto &slot = unhandledErrorSinkSlot();
    std::lock_guard lock(slot.mutex);
    sink = slot.sink;
  }
  // Frames 0 and 1 are currentStackTrace and this function.
  if (sink) sink(error, stackTrace.isEmpty() ? currentStackTrace(2) : stackTrace);
}

void reportUnhandledError(const QString &context, const std::exception_ptr &error, const QString &stackTrace) {
  // Logged before the sink is looked up, so the line appears with or without one.
  logger().error(context, exceptionMessage(error));
  UnhandledErrorSink sink;
  {
    auto &slot = unhandledErrorSinkSlot();
    std::lock_guard lock(slot.mutex);
    sink = slot.sink;
  }
  // Skips this function's own frame: the stack starts at the caller.
  if (sink) sink(error, stackTrace.isEmpty() ? currentStackTrace(2) : stackTrace);
}

}  // namespace tarvolo
