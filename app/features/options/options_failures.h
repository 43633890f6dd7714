#pragma once

#include "environment/environment.h"
#include "utils/diagnostics/stack_trace.h"

#include <QString>

#include <exception>

namespace tarvolo {

// The option screens' services and holders: an error line ("Failed to ...: "
// and the failure) and a crash report with the stack.
inline void logAndReportFailure(const QString &line, const std::exception_ptr &failure) {
  Environment &env = Environment::instance();
  env.logger().error(line, exceptionMessage(failure));
  env.captureException(failure, currentStackTrace());
}

}  // namespace tarvolo
