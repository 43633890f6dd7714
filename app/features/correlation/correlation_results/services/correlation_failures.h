#pragma once

#include "state/load_failure.h"
#include "utils/diagnostics/stack_trace.h"

#include <QString>

#include <exception>

namespace tarvolo::correlation_failures {

// The failure's own text, for the error lines.
inline QString text(const std::exception_ptr &error) { return exceptionMessage(error); }

// True for the stop of a superseded or closed run.
inline bool isStop(const std::exception_ptr &error) { return load_detail::isCancellation(error); }

}  // namespace tarvolo::correlation_failures
