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

}  // namespace tarvolo
