#pragma once

#include "services/api/api_exception.h"

#include <QString>

#include <exception>

namespace tarvolo {

// The sentence a screen shows for a failed backend call, chosen by the
// exception's code compared exactly: NETWORK_ERROR, TIMEOUT, UNAUTHORIZED,
// FORBIDDEN, NOT_FOUND, RATE_LIMIT and SERVER_ERROR have fixed sentences;
// any other code gives the exception's own message unchanged.
QString describeApiException(const ApiException &exception);

// The text of a failure with the type name and a bracketed code taken off the
// front, each at most once: "ApiException:", then "Exception:" or "Error:",
// then "[CODE]" (with the white space after each), trimmed. An ApiException
// reads as its message and, when known, " (HTTP status)".
QString cleanFailureText(const QString &text);
// The same for a caught failure (its text form; an unknown one reads `fallback`).
QString cleanFailureText(const std::exception_ptr &error, const QString &fallback);

}  // namespace tarvolo
