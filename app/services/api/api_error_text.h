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

// The backend call's failure held by `error`, or null when it holds none (or
// nothing). The pointer lives as long as `error` does.
const ApiException *apiExceptionOf(const std::exception_ptr &error);

// True when `error` is a backend call's failure or an answer that could not be
// read: what a screen tells in its own words and the log records.
bool isBackendFailure(const std::exception_ptr &error);

// The same for any failure: an ApiException by its code, any other error
// "Something went wrong. Please try again." (its text belongs in the log).
QString describeFailure(const std::exception_ptr &error);

// True when the request got no answer at all: the network is down, the
// connection dropped or the deadline passed (an ApiException NETWORK_ERROR or
// TIMEOUT, a NetworkFailure, a RequestTimeout). A screen tells that apart
// from a refusal: the user's input was not the trouble.
bool isNoAnswer(const std::exception_ptr &error);

// The text of a failure with the type name and a bracketed code taken off the
// front, each at most once: "ApiException:", then "Exception:" or "Error:",
// then "[CODE]" (with the white space after each), trimmed.
QString cleanFailureText(const QString &text);
// The same for a caught failure's text form; an ApiException reads as
// describeApiException (never its type, code or HTTP status), an unknown
// failure or an empty text reads `fallback`.
QString cleanFailureText(const std::exception_ptr &error, const QString &fallback);

}  // namespace tarvolo
