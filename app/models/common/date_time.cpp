#include "models/common/date_time.h"

#include <QTimeZone>

#include <atomic>
#include <ctime>

namespace tarvolo {

namespace {

constexpr std::int64_t kUsPerSecond = 1000000;
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t &y, int &m, int &d) {
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// The range of representable instants: 100,000,000 days either side of the epoch.
constexpr std::int64_t kMaxMicros = 100000000LL * kSecondsPerDay * kUsPerSecond;

// Microseconds of the given fields read as UTC, with carry-over of every field;
// empty beyond the representable range.
std::optional<std::int64_t> fieldsToMicrosChecked(const DateTimeFields &f) {
  const std::int64_t monthIndex = static_cast<std::int64_t>(f.month) - 1;
  if (f.year > 10000000 || f.year < -10000000) return std::nullopt;
  const std::int64_t year = f.year + floorDiv(monthIndex, 12);
  const std::int64_t month = floorMod(monthIndex, 12) + 1;
  const __int128 days = static_cast<__int128>(daysFromCivil(year, month, 1)) + (static_cast<std::int64_t>(f.day) - 1);
  const __int128 seconds = days * kSecondsPerDay + static_cast<__int128>(f.hour) * 3600 + static_cast<__int128>(f.minute) * 60 + f.second;
  const __int128 us = seconds * kUsPerSecond + f.microsecond;
  if (us > kMaxMicros || us < -kMaxMicros) return std::nullopt;
  return static_cast<std::int64_t>(us);
}

std::int64_t fieldsToMicros(const DateTimeFields &f) {
  const auto us = fieldsToMicrosChecked(f);
  if (us) return *us;
  return f.year < 0 ? -kMaxMicros : kMaxMicros;
}

DateTimeFields microsToFields(std::int64_t us) {
  DateTimeFields f;
  const std::int64_t seconds = floorDiv(us, kUsPerSecond);
  f.microsecond = static_cast<int>(us - seconds * kUsPerSecond);
  const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
  const std::int64_t secOfDay = seconds - days * kSecondsPerDay;
  civilFromDays(days, f.year, f.month, f.day);
  f.hour = static_cast<int>(secOfDay / 3600);
  f.minute = static_cast<int>(secOfDay / 60 % 60);
  f.second = static_cast<int>(secOfDay % 60);
  return f;
}

// ---- local time zone offsets, cached per UTC day -------------------------------

std::atomic<int> gZoneGeneration{0};

std::int64_t systemOffsetAt(std::int64_t utcSeconds) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm out{};
  if (!localtime_r(&t, &out)) return 0;
  return out.tm_gmtoff;
}

// The offset is cached for a UTC day when it is the same at both ends of that
// day (no transition inside); days with a transition are computed every time.
std::int64_t localOffsetAt(std::int64_t utcSeconds) {
  struct Entry {
    std::int64_t day = 0;
    std::int64_t offset = 0;
    int generation = -1;
  };
  thread_local Entry cache[16];
  const std::int64_t day = floorDiv(utcSeconds, kSecondsPerDay);
  Entry &e = cache[static_cast<std::size_t>(floorMod(day, 16))];
  const int gen = gZoneGeneration.load(std::memory_order_relaxed);
  if (e.generation == gen && e.day == day) return e.offset;
  const std::int64_t start = systemOffsetAt(day * kSecondsPerDay);
  const std::int64_t end = systemOffsetAt(day * kSecondsPerDay + kSecondsPerDay - 1);
  if (start != end) return systemOffsetAt(utcSeconds);
  e = Entry{day, start, gen};
  return start;
}

std::int64_t localOffsetAtMicros(std::int64_t us) { return localOffsetAt(floorDiv(us, kUsPerSecond)); }

void appendDigits(std::string &out, std::int64_t v, int width) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int i = n; i < width; ++i) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int twoDigits(std::string_view s, std::size_t p) { return (s[p] - '0') * 10 + (s[p + 1] - '0'); }

struct Parsed {
  DateTimeFields fields;
  bool hasZone = false;
  std::int64_t offsetMinutes = 0;
};

// Everything after the year, as the pattern
// -?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$
// Past the year every optional piece is decided by its first character, so no
// backtracking is needed here.
bool matchAfterYear(std::string_view s, std::size_t p, Parsed &out) {
  const std::size_t n = s.size();
  auto digits2 = [&](std::size_t at) { return at + 1 < n && isDigit(s[at]) && isDigit(s[at + 1]); };
  if (p < n && s[p] == '-') ++p;
  if (!digits2(p)) return false;
  out.fields.month = twoDigits(s, p);
  p += 2;
  if (p < n && s[p] == '-') ++p;
  if (!digits2(p)) return false;
  out.fields.day = twoDigits(s, p);
  p += 2;
  if (p == n) return true;
  if (s[p] != ' ' && s[p] != 'T') return false;
  ++p;
  if (!digits2(p)) return false;
  out.fields.hour = twoDigits(s, p);
  p += 2;
  // minutes
  if (p < n && (s[p] == ':' || isDigit(s[p]))) {
    if (s[p] == ':') ++p;
    if (!digits2(p)) return false;
    out.fields.minute = twoDigits(s, p);
    p += 2;
    // seconds
    if (p < n && (s[p] == ':' || isDigit(s[p]))) {
      if (s[p] == ':') ++p;
      if (!digits2(p)) return false;
      out.fields.second = twoDigits(s, p);
      p += 2;
      if (p < n && (s[p] == '.' || s[p] == ',')) {
        ++p;
        const std::size_t start = p;
        while (p < n && isDigit(s[p])) ++p;
        if (p == start) return false;
        int micro = 0;
        for (std::size_t i = 0; i < 6; ++i) {
          micro = micro * 10 + (start + i < p ? s[start + i] - '0' : 0);
        }
        out.fields.microsecond = micro;
      }
    }
  }
  if (p == n) return true;
  // zone
  if (s[p] == ' ') ++p;
  if (p >= n) return false;
  if (s[p] == 'z' || s[p] == 'Z') {
    out.hasZone = true;
    return p + 1 == n;
  }
  if (s[p] != '+' && s[p] != '-') return false;
  const int sign = s[p] == '-' ? -1 : 1;
  ++p;
  if (!digits2(p)) return false;
  std::int64_t minutes = twoDigits(s, p) * 60;
  p += 2;
  if (p < n && (s[p] == ':' || isDigit(s[p]))) {
    if (s[p] == ':') ++p;
    if (!digits2(p)) return false;
    minutes += twoDigits(s, p);
    p += 2;
  }
  if (p != n) return false;
  out.hasZone = true;
  out.offsetMinutes = sign * minutes;
  return true;
}

}  // namespace

DateTime DateTime::now() { return fromTimePoint(std::chrono::system_clock::now(), false); }
DateTime DateTime::nowUtc() { return fromTimePoint(std::chrono::system_clock::now(), true); }

DateTime DateTime::fromTimePoint(std::chrono::system_clock::time_point tp, bool isUtc) {
  return DateTime(std::chrono::duration_cast<std::chrono::microseconds>(tp.time_since_epoch()).count(), isUtc);
}

DateTime DateTime::fromUtcFields(const DateTimeFields &f) { return DateTime(fieldsToMicros(f), true); }

DateTime DateTime::fromLocalFields(const DateTimeFields &f) {
  const std::int64_t wall = fieldsToMicros(f);
  const std::int64_t wallSeconds = floorDiv(wall, kUsPerSecond);
  // Two steps settle the offset; an ambiguous wall time (clocks set back) takes
  // the earlier instant. Inside a gap (clocks set forward) the offset from
  // before the jump is used, so the wall time moves forward by the gap.
  const std::int64_t off1 = localOffsetAt(wallSeconds);
  const std::int64_t off2 = localOffsetAt(wallSeconds - off1);
  std::int64_t off = off2;
  if (off1 != off2) {
    const std::int64_t off3 = localOffsetAt(wallSeconds - off2);
    if (off3 != off2) off = std::min(off1, off2);
  }
  return DateTime(wall - off * kUsPerSecond, false);
}

std::int64_t DateTime::millisecondsSinceEpoch() const { return floorDiv(us_, 1000); }

std::int64_t DateTime::utcOffsetSeconds() const { return utc_ ? 0 : localOffsetAtMicros(us_); }

DateTimeFields DateTime::fields() const { return microsToFields(us_ + utcOffsetSeconds() * kUsPerSecond); }

namespace {

// The layout the backend writes, "YYYY-MM-DDTHH:MM:SS", a fraction of any
// length and an optional Z, read at fixed positions. Returns false for any
// other text, which the general matcher then reads; for the texts it accepts
// the result is the general matcher's (a four-digit year followed by '-'
// takes no more digits, and such a year is always in range).
bool parseFixedLayout(std::string_view s, DateTimeFields &f, bool &utc) {
  const std::size_t n = s.size();
  if (n < 19) return false;
  const char *c = s.data();
  const auto d = [c](std::size_t i) { return static_cast<unsigned>(c[i] - '0'); };
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
    if (d(i) > 9) return false;
  }
  if (c[4] != '-' || c[7] != '-' || (c[10] != 'T' && c[10] != ' ') || c[13] != ':' || c[16] != ':') return false;
  std::size_t p = 19;
  int micro = 0;
  if (p < n && (c[p] == '.' || c[p] == ',')) {
    ++p;
    const std::size_t start = p;
    while (p < n && d(p) <= 9) {
      if (p - start < 6) micro = micro * 10 + static_cast<int>(d(p));
      ++p;
    }
    if (p == start) return false;
    for (std::size_t i = p - start; i < 6; ++i) micro *= 10;
  }
  if (p == n) utc = false;
  else if (p + 1 == n && (c[p] == 'Z' || c[p] == 'z')) utc = true;
  else return false;
  f.year = static_cast<std::int64_t>(d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3));
  f.month = static_cast<int>(d(5) * 10 + d(6));
  f.day = static_cast<int>(d(8) * 10 + d(9));
  f.hour = static_cast<int>(d(11) * 10 + d(12));
  f.minute = static_cast<int>(d(14) * 10 + d(15));
  f.second = static_cast<int>(d(17) * 10 + d(18));
  f.microsecond = micro;
  return true;
}

}  // namespace

std::optional<DateTime> DateTime::parseIso8601(std::string_view s) {
  DateTimeFields f;
  bool utc = false;
  if (parseFixedLayout(s, f, utc)) return utc ? fromUtcFields(f) : fromLocalFields(f);
  return parseIso8601General(s);
}

std::optional<DateTime> DateTime::parseIso8601General(std::string_view s) {
  std::size_t p = 0;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    ++p;
  }
  std::size_t yearDigits = 0;
  while (p + yearDigits < s.size() && isDigit(s[p + yearDigits]) && yearDigits < 6) ++yearDigits;
  if (yearDigits < 4) return std::nullopt;
  // The year takes as many digits as it can (up to six) while the rest still
  // matches, as a greedy pattern would.
  for (std::size_t len = yearDigits; len >= 4; --len) {
    Parsed parsed;
    if (!matchAfterYear(s, p + len, parsed)) continue;
    std::int64_t year = 0;
    for (std::size_t i = 0; i < len; ++i) year = year * 10 + (s[p + i] - '0');
    parsed.fields.year = negative ? -year : year;
    if (parsed.hasZone) parsed.fields.minute -= static_cast<int>(parsed.offsetMinutes);
    // Beyond the representable range the text reads as no date.
    if (!fieldsToMicrosChecked(parsed.fields)) return std::nullopt;
    return parsed.hasZone ? fromUtcFields(parsed.fields) : fromLocalFields(parsed.fields);
  }
  return std::nullopt;
}

std::string DateTime::toIso8601() const {
  const DateTimeFields f = fields();
  std::string out;
  out.reserve(32);
  if (f.year >= 0 && f.year <= 9999) {
    appendDigits(out, f.year, 4);
  } else {
    out.push_back(f.year < 0 ? '-' : '+');
    appendDigits(out, f.year < 0 ? -f.year : f.year, 6);
  }
  out.push_back('-');
  appendDigits(out, f.month, 2);
  out.push_back('-');
  appendDigits(out, f.day, 2);
  out.push_back('T');
  appendDigits(out, f.hour, 2);
  out.push_back(':');
  appendDigits(out, f.minute, 2);
  out.push_back(':');
  appendDigits(out, f.second, 2);
  out.push_back('.');
  appendDigits(out, f.microsecond / 1000, 3);
  if (f.microsecond % 1000 != 0) appendDigits(out, f.microsecond % 1000, 3);
  if (utc_) out.push_back('Z');
  return out;
}

QDateTime DateTime::toQDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), utc_ ? Qt::UTC : Qt::LocalTime);
}

DateTime DateTime::fromQDateTime(const QDateTime &dt) {
  return DateTime(dt.toMSecsSinceEpoch() * 1000, dt.timeSpec() == Qt::UTC);
}

void DateTime::localZoneChanged() {
  tzset();
  gZoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace tarvolo
