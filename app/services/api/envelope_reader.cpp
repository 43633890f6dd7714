#include "services/api/envelope_reader.h"

#include "services/api/api_exception.h"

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
  if (success.isBool() && success.boolean()) return envelope.member("data");
  const JsonView error = envelope.member("error");
  if (!error.isMissing() && !error.isObject()) throw unreadable(status);
  throw ApiException(textOr(error, "code", QStringLiteral("API_ERROR"), status),
                     textOr(error, "message", QStringLiteral("Request failed"), status), status);
}

}  // namespace tarvolo
