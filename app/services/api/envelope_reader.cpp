/*
 * Unwraps a backend answer into its data or an exception. withEnvelopeData checks the depth,
 * parses, and lets envelopeData judge the root before the caller's function sees the data.
 */
#include "services/api/envelope_reader.h"

#include "models/common/json_document.h"
#include "services/api/api_exception.h"
#include "services/api/json_depth.h"

#include <exception>

namespace tarvolo {

namespace {

UnreadableAnswerException unreadable(int status) {
  return UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), status);
}

QString textOr(const JsonView &object, std::string_view key, const QString &fallback, int status) {
  if (!object.isObject()) return fallback;
  const JsonView value = object.member(key);
  if (value.isMissing()) return fallback;
  if (!value.isText()) throw unreadable(status);
  return value.qtext();
}

}  // namespace

JsonView envelopeData(const JsonView &envelope, int status) {
  if (!envelope.isObject()) throw unreadable(status);
  const JsonView success = envelope.member("success");
  // A "success" holding the text "true" or the number 1 is no boolean and takes the failure path.
  if (success.isBool() && success.boolean()) return envelope.member("data");
  const JsonView error = envelope.member("error");
  if (!error.isMissing() && !error.isObject()) throw unreadable(status);
  // For example, an error of {"code": "LIMIT"} throws the code "LIMIT" with the message "Request
  // failed".
  throw ApiException(textOr(error, "code", QStringLiteral("API_ERROR"), status),
                     textOr(error, "message", QStringLiteral("Request failed"), status), status);
}

void withEnvelopeData(std::string_view text, int status, const std::function<void(const JsonView &data)> &use) {
  // Refused as every answer of the client is: reading it would recurse.
  if (jsonNestsDeeperThan(text))
    throw UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Response nested too deeply"), status);
  std::exception_ptr failure;
  withJsonDocument(text, [&](const JsonView &root) {
    JsonView data;
    try {
      data = envelopeData(root, status);
    } catch (const ApiException &) {
      // Keeping the current exception preserves its real type, so an UnreadableAnswerException is
      // still one when rethrown below.
      failure = std::current_exception();
      return;
    }
    // This stands outside the try, so an ApiException thrown by `use` is not held back in
    // `failure`.
    use(data);
  });
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tarvolo
