#pragma once

#include <QDateTime>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// Broken-down calendar fields of a date-time in its own zone.
struct DateTimeFields {
  std::int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;  // 0..999999
  bool operator==(const DateTimeFields &) const = default;
};

// An instant with microsecond resolution, tagged as local time or as UTC. Two
// values are equal when they name the same instant with the same tag; ordering
// compares the instants only.
class DateTime {
 public:
  DateTime() = default;

  static DateTime now();     // local
  static DateTime nowUtc();
  static DateTime fromMicrosecondsSinceEpoch(std::int64_t us, bool isUtc = false) { return DateTime(us, isUtc); }

  // Calendar fields out of range are carried over (month 13 is January of the
  // next year, second 60 the next minute), as the ISO reader needs.
  static DateTime fromUtcFields(const DateTimeFields &f);
  static DateTime fromLocalFields(const DateTimeFields &f);
  static DateTime utc(std::int64_t year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0, int microsecond = 0) {
    return fromUtcFields({year, month, day, hour, minute, second, microsecond});
  }
  static DateTime local(std::int64_t year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0, int microsecond = 0) {
    return fromLocalFields({year, month, day, hour, minute, second, microsecond});
  }

  // ISO-8601 text as the records accept it: "2024-03-01", "20240301",
  // "2024-03-01 10:00", "2024-03-01T10:00:00.123456Z", "...+02:00", signed
  // six-digit years. Without a zone the text is local time; with Z or an offset
  // the result is the UTC instant. Empty when the text does not match.
  static std::optional<DateTime> parseIso8601(std::string_view text);
  // The same reader without its shortcut for the "YYYY-MM-DDTHH:MM:SS(.f)(Z)"
  // layout the backend writes (the tests compare the two).
  static std::optional<DateTime> parseIso8601General(std::string_view text);

  // "YYYY-MM-DDTHH:MM:SS.mmm", three more digits when the microseconds are not
  // zero, "Z" for UTC; years outside 0..9999 as a sign and six digits.
  std::string toIso8601() const;
  QString toIso8601String() const { return QString::fromStdString(toIso8601()); }

  std::int64_t microsecondsSinceEpoch() const { return us_; }
  std::int64_t millisecondsSinceEpoch() const;
  bool isUtc() const { return utc_; }
  DateTime toUtc() const { return DateTime(us_, true); }
  DateTime toLocal() const { return DateTime(us_, false); }
  DateTimeFields fields() const;  // in its own zone
  // Offset of this value's zone from UTC at this instant, in seconds.
  std::int64_t utcOffsetSeconds() const;

  DateTime addMicroseconds(std::int64_t us) const { return DateTime(us_ + us, utc_); }
  DateTime addSeconds(std::int64_t s) const { return addMicroseconds(s * 1000000); }
  DateTime addDays(std::int64_t d) const { return addSeconds(d * 86400); }
  bool isBefore(const DateTime &o) const { return us_ < o.us_; }
  bool isAfter(const DateTime &o) const { return us_ > o.us_; }
  bool isAtSameMomentAs(const DateTime &o) const { return us_ == o.us_; }

  std::chrono::sys_time<std::chrono::microseconds> timePoint() const {
    return std::chrono::sys_time<std::chrono::microseconds>(std::chrono::microseconds(us_));
  }
  static DateTime fromTimePoint(std::chrono::system_clock::time_point tp, bool isUtc = false);

  // Display and Qt API edges (millisecond precision).
  QDateTime toQDateTime() const;
  static DateTime fromQDateTime(const QDateTime &dt);

  bool operator==(const DateTime &) const = default;
  std::weak_ordering operator<=>(const DateTime &o) const {
    return us_ < o.us_ ? std::weak_ordering::less : us_ > o.us_ ? std::weak_ordering::greater : std::weak_ordering::equivalent;
  }

  // Call after the process's time zone changed (tests that set TZ).
  static void localZoneChanged();

 private:
  DateTime(std::int64_t us, bool utc) : us_(us), utc_(utc) {}
  std::int64_t us_ = 0;  // microseconds since 1970-01-01T00:00:00Z
  bool utc_ = false;
};

}  // namespace tarvolo
