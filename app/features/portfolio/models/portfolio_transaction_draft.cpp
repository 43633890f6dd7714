#include "features/portfolio/models/portfolio_transaction_draft.h"

#include "services/api/api_error_text.h"
#include "services/api/api_exception.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace tarvolo {

QString portfolioErrorText(const std::exception_ptr &error, const QString &fallback) {
  if (const ApiException *e = apiExceptionOf(error)) {
    // A refusal reads as the backend's message with its HTTP status
    // ("Request failed (HTTP 400)"), never with the exception's type or
    // code; a failure without a status (no connection) as the message alone.
    QString text = e->message().trimmed();
    if (text.isEmpty()) return fallback;
    if (e->statusCode()) text += QStringLiteral(" (HTTP %1)").arg(*e->statusCode());
    return text;
  }
  const QString text = cleanFailureText(error, fallback);
  return text.isEmpty() ? fallback : text;
}

QString leadingDecimalText(const QString &text, int decimals) {
  const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d{0,%1}").arg(decimals));
  const QRegularExpressionMatch match = pattern.match(text);
  return match.hasMatch() ? match.captured(0) : QString();
}

QString prefillNumberText(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return {};
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
  QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

std::optional<double> readFormNumber(const QString &text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace tarvolo
