/*
 * Builds the one text that what() and toString() share, such as "ApiException: [NOT_FOUND] Gone
 * (HTTP 404)".
 */
#include "services/api/api_exception.h"

namespace tarvolo {

// The base class is initialised first, so describe reads code and message before the members below
// move them away.
ApiException::ApiException(QString code, QString message, std::optional<int> statusCode)
    : std::runtime_error(describe(code, message, statusCode).toStdString()),
      code_(std::move(code)),
      message_(std::move(message)),
      statusCode_(statusCode) {}

QString ApiException::describe(const QString &code, const QString &message, const std::optional<int> &statusCode) {
  QString text = QStringLiteral("ApiException: [") + code + QStringLiteral("] ") + message;
  if (statusCode) text += QStringLiteral(" (HTTP ") + QString::number(*statusCode) + QLatin1Char(')');
  return text;
}

QString ApiException::toString() const { return describe(code_, message_, statusCode_); }

}  // namespace tarvolo
