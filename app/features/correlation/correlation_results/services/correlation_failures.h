#pragma once

#include "utils/async/stop_scope.h"

#include <QString>

#include <exception>

namespace tarvolo::correlation_failures {

// The failure's own text, for the error lines.
inline QString text(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// True for the stop of a superseded or closed run.
inline bool isStop(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const OperationCancelled &) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tarvolo::correlation_failures
