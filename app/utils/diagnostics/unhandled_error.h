#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace tarvolo {

// Where an error that nobody caught ends: the coroutines started by
// fireAndForget and the application's event handlers hand theirs here. The
// sink is the crash reporter's hand-over, installed by the environment when
// it is first used; without a sink the error is only logged.
using UnhandledErrorSink = std::function<void(const std::exception_ptr &error, const QString &stackTrace)>;

// Replaces the sink; empty: errors are only logged.
void setUnhandledErrorSink(UnhandledErrorSink sink);

// Logs `context` followed by the error's message as an error line, then hands
// the error with `stackTrace` (the caller's stack when empty) to the sink.
void reportUnhandledError(const QString &context, const std::exception_ptr &error, const QString &stackTrace = {});

// Hands a failure that a holder caught (and logged itself) to the same sink.
void reportHandledError(const std::exception_ptr &error, const QString &stackTrace = {});

}  // namespace tarvolo
