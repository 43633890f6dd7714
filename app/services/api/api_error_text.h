#pragma once

#include <QString>

#include <exception>

namespace tarvolo {

class ApiException;

// The sentence a screen shows for a failed backend call, chosen by the
// failure's code (compared exactly): the connection, time-out, sign-in,
// permission, not-found, rate-limit and server texts; any other code gives
// the failure's own message unchanged.
QString describeApiException(const ApiException &exception);

// The same for any failure: an ApiException by its code, any other error
// by its text form ("Something went wrong. Please try again." when it has
// none).
QString describeFailure(const std::exception_ptr &error);

// The text of a failure with the type name and a bracketed code taken off the
// front, each at most once: "ApiException:", then "Exception:" or "Error:",
// then "[CODE]" (with the white space after each), trimmed. An ApiException
// reads as its message and, when known, " (HTTP status)".
QString cleanFailureText(const QString &text);
// The same for a caught failure (its text form; an unknown one reads `fallback`).
QString cleanFailureText(const std::exception_ptr &error, const QString &fallback);

}  // namespace tarvolo
