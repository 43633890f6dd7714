#pragma once

// The app's date texts, in one place, in English whatever the system locale.
// A date that cannot be read (invalid, or outside the years 1800 to 2500: a
// zero or garbage time stamp) reads as the caller's empty text, "N/A" unless
// given.
//
//   formatDate(QDate(1980, 12, 12))                          "Dec 12, 1980"
//   formatDate(QDate(2024, 3, 5), DateStyle::mediumPadded)    "Mar 05, 2024"
//   formatDate(QDate(2024, 3, 5), DateStyle::iso)             "2024-03-05"
//   formatDateRange(QDate(2024, 1, 2), QDate(2024, 3, 5))    "Jan 2, 2024 - Mar 5, 2024"

#include "utils/formatting/number_format.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvolo {

enum class DateStyle {
  medium,        // "Dec 12, 1980"
  mediumPadded,  // "Dec 05, 1980"
  iso,           // "1980-12-05"
  monthYear,     // "Dec 1980"
  monthShortYear,  // "Dec 80" (a chart's date axis)
  numeric,       // "12/05/1980" (a form's date box)
  monthDay,      // "Dec 5"
  time,          // "14:05"
  dateTime,      // "Dec 5, 1980 14:05"
};

bool isShowableDate(const QDate &date);

QString formatDate(const QDate &date, DateStyle style = DateStyle::medium,
                   const QString &empty = QString::fromLatin1(kNotAvailable));
// A date-time in its own time zone (local or UTC, as it carries).
QString formatDate(const QDateTime &date, DateStyle style = DateStyle::medium,
                   const QString &empty = QString::fromLatin1(kNotAvailable));
QString formatDate(const std::optional<QDate> &date, DateStyle style = DateStyle::medium,
                   const QString &empty = QString::fromLatin1(kNotAvailable));

// "first - last"; one unreadable end makes the whole range read `empty`.
QString formatDateRange(const QDate &first, const QDate &last, DateStyle style = DateStyle::medium,
                        const QString &empty = QString::fromLatin1(kNotAvailable));

}  // namespace tarvolo
