/*
 * Sorts caught failures and words them for a screen. The functions that take a std::exception_ptr
 * test it for null before rethrowing, because rethrowing a null pointer is undefined, and then
 * pick the answer by catch type. describeFailure and the pointer form of cleanFailureText both
 * word an ApiException through describeApiException. They part on other types: the first gives one
 * fixed sentence, the second lets the text of a std::exception through once its prefixes are
 * stripped.
 */
#include "services/api/api_error_text.h"

#include "models/common/json_errors.h"
#include "services/api/api_exception.h"
#include "services/api/transport_errors.h"
#include "state/load_failure.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace tarvolo {

QString describeApiException(const ApiException &exception) {
  static const std::array<std::pair<const char *, const char *>, 7> kTexts{{
      {"NETWORK_ERROR", "Please check your internet connection"},
      {"TIMEOUT", "Request timed out. Please try again"},
      {"UNAUTHORIZED", "Please sign in to continue"},
      {"FORBIDDEN", "You do not have permission to perform this action"},
      {"NOT_FOUND", "The requested resource was not found"},
      {"RATE_LIMIT", "Too many requests. Please try again later"},
      {"SERVER_ERROR", "Server error. Please try again later"},
  }};
  // The whole code must match, case included: "TIMEOUT" finds its sentence, while
  // "RATE_LIMIT_EXCEEDED" matches no entry and falls through to the exception's own message.
  for (const auto &[code, text] : kTexts)
    if (exception.code() == QLatin1String(code)) return QString::fromLatin1(text);
  return exception.message();
}

const ApiException *apiExceptionOf(const std::exception_ptr &error) {
  if (!error) return nullptr;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return &e;  // the exception object belongs to `error`
  } catch (...) {
  }
  return nullptr;
}

bool isBackendFailure(const std::exception_ptr &error) {
  // This also covers UnreadableAnswerException, which derives from ApiException, so only
  // JsonReadError needs the second rethrow below.
  if (apiExceptionOf(error)) return true;
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const JsonReadError &) {
    return true;
  } catch (...) {
  }
  return false;
}

QString describeFailure(const std::exception_ptr &error) {
  if (!error) return QString::fromUtf8(kSomethingWentWrongText);
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return describeApiException(e);
  } catch (...) {
    // Any other failure's text is for the log, never for a screen.
  }
  return QString::fromUtf8(kSomethingWentWrongText);
}

bool isNoAnswer(const std::exception_ptr &error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    return e.code() == QLatin1String("NETWORK_ERROR") || e.code() == QLatin1String("TIMEOUT");
  } catch (const NetworkFailure &) {
    return true;
  } catch (const RequestTimeout &) {
    return true;
  } catch (...) {
  }
  return false;
}

QString cleanFailureText(const QString &text) {
  static const QRegularExpression typeName(QStringLiteral("^ApiException:\\s*"));
  static const QRegularExpression prefix(QStringLiteral("^(Exception|Error):\\s*"));
  static const QRegularExpression code(QStringLiteral("^\\[[^\\]]+\\]\\s*"));
  QString out = text;
  // The order follows how ApiException::describe builds its text, each pattern being anchored to
  // what is then the front: "ApiException: [TIMEOUT] Too slow" becomes "[TIMEOUT] Too slow", then
  // "Too slow". A trailing " (HTTP 504)" would stay.
  out.remove(typeName);
  out.remove(prefix);
  out.remove(code);
  return out.trimmed();
}

QString cleanFailureText(const std::exception_ptr &error, const QString &fallback) {
  if (!error) return fallback;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException &e) {
    // The code's sentence or the message alone: no type, code or status.
    const QString text = describeApiException(e).trimmed();
    // A message of blanks alone is empty after the trim and gives the fallback too.
    return text.isEmpty() ? fallback : text;
  } catch (const std::exception &e) {
    return cleanFailureText(QString::fromUtf8(e.what()));
  } catch (...) {
  }
  return fallback;
}

}  // namespace tarvolo
