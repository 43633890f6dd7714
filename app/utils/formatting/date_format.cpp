/*
 * Writes dates in fixed English patterns, or gives the caller's empty text when the date is
 * invalid or its year is out of bounds. The optional and range forms end in the plain-date
 * overload, which itself passes the styles with a clock time on to the date-time overload.
 */
#include "utils/formatting/date_format.h"

#include <QLocale>
#include <QTime>

namespace tarvolo {

namespace {

QString pattern(DateStyle style) {
  switch (style) {
    case DateStyle::medium: return QStringLiteral("MMM d, yyyy");
    case DateStyle::mediumPadded: return QStringLiteral("MMM dd, yyyy");
    case DateStyle::iso: return QStringLiteral("yyyy-MM-dd");
    case DateStyle::monthYear: return QStringLiteral("MMM yyyy");
    case DateStyle::monthShortYear: return QStringLiteral("MMM yy");
    case DateStyle::numeric: return QStringLiteral("MM/dd/yyyy");
    case DateStyle::monthDay: return QStringLiteral("MMM d");
    case DateStyle::time: return QStringLiteral("HH:mm");
    case DateStyle::dateTime: return QStringLiteral("MMM d, yyyy HH:mm");
  }
  // Reached only by a value outside the enum, which then reads like `medium`.
  return QStringLiteral("MMM d, yyyy");
}

const QLocale &english() {
  static const QLocale locale(QLocale::English, QLocale::UnitedStates);
  return locale;
}

}  // namespace

bool isShowableDate(const QDate &date) { return date.isValid() && date.year() >= 1800 && date.year() <= 2500; }

QString formatDate(const QDate &date, DateStyle style, const QString &empty) {
  if (!isShowableDate(date)) return empty;
  // A bare date has no clock to fill HH:mm, so it is given midnight: March 5, 2024 as dateTime
  // reads "Mar 5, 2024 00:00".
  if (style == DateStyle::time || style == DateStyle::dateTime) return formatDate(QDateTime(date, QTime(0, 0)), style, empty);
  return english().toString(date, pattern(style));
}

QString formatDate(const QDateTime &date, DateStyle style, const QString &empty) {
  if (!date.isValid() || !isShowableDate(date.date())) return empty;
  return english().toString(date, pattern(style));
}

QString formatDate(const std::optional<QDate> &date, DateStyle style, const QString &empty) {
  return date ? formatDate(*date, style, empty) : empty;
}

QString formatDateRange(const QDate &first, const QDate &last, DateStyle style, const QString &empty) {
  // Both ends are checked before joining; otherwise one bad end would give "N/A - Mar 5, 2024".
  if (!isShowableDate(first) || !isShowableDate(last)) return empty;
  return formatDate(first, style, empty) + QStringLiteral(" - ") + formatDate(last, style, empty);
}

}  // namespace tarvolo
