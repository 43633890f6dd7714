#pragma once

#include <QString>

#include <exception>

namespace tarvolo {

// The current call stack as text, one frame a line.
QString currentStackTrace(int skipFrames = 1);

// Type name and message of a caught exception (std::exception or anything else).
QString exceptionTypeName(const std::exception_ptr &error);
QString exceptionMessage(const std::exception_ptr &error);
// The dynamic type name of an exception object (e.g. "tarvolo::ApiException").
QString exceptionTypeName(const std::exception &error);

// A runtime error raised when the app is used in a wrong state ("state error").
class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace tarvolo
