#include "services/api/api_error_text.h"

#include <QRegularExpression>

namespace tarvolo {

QString describeApiException(const ApiException &exception) {
  const QString &code = exception.code();
  if (code == QLatin1String("NETWORK_ERROR")) return QStringLiteral("Please check your internet connection");
  if (code == QLatin1String("TIMEOUT")) return QStringLiteral("Request timed out. Please try again");
  if (code == QLatin1String("UNAUTHORIZED")) return QStringLiteral("Please sign in to continue");
  if (code == QLatin1String("FORBIDDEN")) return QStringLiteral("You do not have permission to perform this action");
  if (code == QLatin1String("NOT_FOUND")) return QStringLiteral("The requested resource was not found");
  if (code == QLatin1String("RATE_LIMIT")) return QStringLiteral("Too many requests. Please try again later");
  if (code == QLatin1String("SERVER_ERROR")) return QStringLiteral("Server error. Please try again later");
  return exception.message();
}

QString cleanFailureText(const QString &text) {
  static const QRegularExpression typeName(QStringLiteral("^ApiException:\\s*"));
  static const QRegularExpression prefix(QStringLiteral("^(Exception|Error):\\s*"));
  static const QRegularExpression code(QStringLiteral("^\\[[^\\]]+\\]\\s*"));
  QString out = text;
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
    return cleanFailureText(e.toString());
  } catch (const std::exception &e) {
    return cleanFailureText(QString::fromUtf8(e.what()));
  } catch (...) {
  }
  return fallback;
}

}  // namespace tarvolo
