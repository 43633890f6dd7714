#pragma once

#include "services/api/api_exception.h"

namespace tarvolo {

// What a failed call means, told apart by status and code only: a message may
// hold "401" or "404" by chance (a trace id).
inline bool isUnauthorized(const ApiException &error) {
  return error.statusCode() == 401 || error.code() == QLatin1String("UNAUTHORIZED");
}

inline bool isNotFound(const ApiException &error) {
  return error.statusCode() == 404 || error.code() == QLatin1String("NOT_FOUND");
}

}  // namespace tarvolo
