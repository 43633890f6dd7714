#pragma once

// The readers the data services hand to ApiClient for an answer's "data", and
// the reporting of a caught failure. A reader that throws makes the client
// fail with "PARSE_ERROR" ("Failed to parse response").

#include "models/common/json.h"
#include "services/api/api_client.h"
#include "models/common/json_errors.h"
#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"

#include <QString>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo::responses {

// `prefix`, the ticker as one encoded path segment, then `rest`.
inline QString tickerPath(const char *prefix, const QString &ticker, const char *rest) {
  return QLatin1String(prefix) + ApiClient::pathSegment(ticker) + QLatin1String(rest);
}

// Get options that carry only a query object.
inline ApiGetOptions withQuery(Json params) {
  ApiGetOptions options;
  options.queryParams = std::move(params);
  return options;
}

// "data" must be a list; it is taken unchanged.
inline Json list(const Json &data) {
  if (!data.is_array()) throw JsonTypeError("data", "a list");
  return data;
}

// "data" must be an object; it is taken unchanged.
inline Json object(const Json &data) {
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  return data;
}

// Any "data", unchanged.
inline Json any(const Json &data) { return data; }

// "data" is not read.
inline bool accepted(const Json &) { return true; }

// "data" must be an object, read as one record.
template <class R>
R record(const Json &data) {
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  return R::fromJson(data);
}

// "data" must be a list of objects; each becomes one record, in order.
template <class R>
std::vector<R> records(const Json &data) {
  if (!data.is_array()) throw JsonTypeError("data", "a list");
  std::vector<R> out;
  out.reserve(data.size());
  for (const Json &element : data) {
    if (!element.is_object()) throw JsonTypeError("data", "a list of objects");
    out.push_back(R::fromJson(element));
  }
  return out;
}

// Throws unless "data" is a list of objects.
inline void requireObjectList(const Json &data) {
  if (!data.is_array()) throw JsonTypeError("data", "a list");
  for (const Json &element : data)
    if (!element.is_object()) throw JsonTypeError("data", "a list of objects");
}

// "data" must be an object; an empty one gives none.
template <class R>
std::optional<R> optionalRecord(const Json &data) {
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  if (data.empty()) return std::nullopt;
  return R::fromJson(data);
}

// The text of a caught failure, as log lines show it.
inline QString failureText(const std::exception_ptr &error) { return exceptionMessage(error); }

// The failure's type name without its namespace ("ApiException").
inline QString failureTypeName(const std::exception_ptr &error) {
  const QString name = exceptionTypeName(error);
  const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
  return colon < 0 ? name : name.mid(colon + 2);
}

inline Logger &log() { return Environment::instance().logger(); }

// Whether the failure is the backend refusing the session (HTTP 401).
inline bool isUnauthorized(const std::exception_ptr &error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return e.statusCode() == 401 || e.code() == QLatin1String("UNAUTHORIZED");
  } catch (...) {
  }
  return false;
}

// Hands a caught failure with the current stack to the crash reporter. A
// refused session is no fault of the program (signing in again mends it): it
// goes to the log only.
inline void report(const std::exception_ptr &error) {
  if (isUnauthorized(error)) {
    log().info(QStringLiteral("Not reported: the backend refused the session: ") + failureText(error));
    return;
  }
  Environment::instance().captureException(error, currentStackTrace(2));
}

}  // namespace tarvolo::responses
