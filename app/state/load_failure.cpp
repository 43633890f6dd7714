/*
 * Tells a failed load to the log and the crash reporter, and recognises failures that are merely a
 * stopped request.
 */
#include "state/load_failure.h"

#include "utils/async/stop_scope.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/diagnostics/unhandled_error.h"
#include "utils/logging/logger.h"

namespace tarvolo::load_detail {

void tell(const LoadFailure &how, const std::exception_ptr &error) {
  // Checked first, so an expected outcome skips both channels whatever `log` and `report` say.
  if (how.expected && how.expected(error)) return;
  const QString line = how.logLine.isEmpty() ? QStringLiteral("Load failed: ") : how.logLine;
  if (how.log) logger().error(line, exceptionMessage(error));
  if (how.report) reportHandledError(error, currentStackTrace(2));
}

bool isCancellation(const std::exception_ptr &error) {
  try {
    // Needs a non-null `error`; the type decides, not the text.
    std::rethrow_exception(error);
  } catch (const OperationCancelled &) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tarvolo::load_detail
