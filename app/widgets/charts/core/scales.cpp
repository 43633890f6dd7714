/*
 * Picks round axis steps and turns them into tick positions, for plain numbers and for calendar
 * time, and formats time ticks as text. The numeric half rests on niceStep: niceRange widens a
 * range to whole steps, niceTicks lists the multiples inside one. The time half takes a step from
 * a table, rounds the start down to a local calendar boundary and walks forward from there.
 * Nothing is kept between calls.
 */
#include "widgets/charts/core/scales.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <cmath>

namespace tarvolo::charts {

double niceStep(double span, int maxCount) {
  if (!std::isfinite(span) || span <= 0) return 1;
  if (maxCount < 1) maxCount = 1;
  const double raw = span / maxCount;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  // A span of 97 in at most 5 parts gives raw 19.4 and magnitude 10; 1 x 10 is too small, so the
  // step is 20. The 1e-9 slack keeps a raw step that rounding pushed just above a candidate from
  // jumping to the next one.
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * magnitude >= raw * (1 - 1e-9)) return m * magnitude;
  }
  return 10 * magnitude;
}

NiceRange niceRange(double min, double max, int maxCount) {
  if (!std::isfinite(min) || !std::isfinite(max)) return {};
  if (min > max) std::swap(min, max);
  if (min == max) {
    // A zero span would leave both ends equal whenever the value is a whole step; 50 becomes
    // 45..55 first, and 0 becomes -1..1.
    const double pad = min == 0 ? 1 : std::abs(min) * 0.1;
    min -= pad;
    max += pad;
  }
  const double step = niceStep(max - min, maxCount);
  // 3..97 with maxCount 5 has step 20 and becomes 0..100. Since both ends move outward, the result
  // can hold more than maxCount steps: 19..101 becomes 0..120, six steps of 20.
  return {std::floor(min / step + 1e-9) * step, std::ceil(max / step - 1e-9) * step, step};
}

std::vector<double> niceTicks(double min, double max, int maxCount) {
  std::vector<double> out;
  if (!std::isfinite(min) || !std::isfinite(max) || min > max) return out;
  const double step = niceStep(max - min, maxCount);
  const double first = std::ceil(min / step - 1e-9) * step;
  for (int i = 0;; ++i) {
    // Multiplying from the first tick keeps rounding errors from adding up as they would with
    // repeated addition.
    const double v = first + i * step;
    if (v > max + step * 1e-9 || i > 1000) break;
    // A tick that rounding left a hair away from zero is stored as exactly 0.
    out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
  }
  return out;
}

namespace {

struct StepChoice {
  TimeUnit unit;
  int count;
  double approxMs;
};

// Month and year are average lengths, used only to estimate how many steps fit; the ticks
// themselves move by real calendar units.
constexpr double kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
constexpr double kMonth = 30.44 * kDay, kYear = 365.25 * kDay;

// Must stay ordered from fine to coarse: timeTicks takes the first entry that fits and falls back
// to the last.
constexpr std::array<StepChoice, 22> kSteps = {{
    {TimeUnit::second, 1, kSecond},   {TimeUnit::second, 5, 5 * kSecond}, {TimeUnit::second, 15, 15 * kSecond},
    {TimeUnit::second, 30, 30 * kSecond}, {TimeUnit::minute, 1, kMinute}, {TimeUnit::minute, 5, 5 * kMinute},
    {TimeUnit::minute, 15, 15 * kMinute}, {TimeUnit::minute, 30, 30 * kMinute}, {TimeUnit::hour, 1, kHour},
    {TimeUnit::hour, 3, 3 * kHour},   {TimeUnit::hour, 6, 6 * kHour},     {TimeUnit::hour, 12, 12 * kHour},
    {TimeUnit::day, 1, kDay},         {TimeUnit::day, 2, 2 * kDay},       {TimeUnit::week, 1, 7 * kDay},
    {TimeUnit::month, 1, kMonth},     {TimeUnit::month, 3, 3 * kMonth},   {TimeUnit::month, 6, 6 * kMonth},
    {TimeUnit::year, 1, kYear},       {TimeUnit::year, 2, 2 * kYear},     {TimeUnit::year, 5, 5 * kYear},
    {TimeUnit::year, 10, 10 * kYear},
}};

// First boundary of `unit` x `count` at or after `t`.
QDateTime alignUp(const QDateTime &t, TimeUnit unit, int count) {
  // Fields are rounded down, so the result is at or before `t` and the caller steps forward from
  // it: 14:37 in steps of 15 minutes gives 14:30.
  const QDate d = t.date();
  const QTime tm = t.time();
  QDateTime a;
  switch (unit) {
    case TimeUnit::second: {
      const int s = tm.second() / count * count;
      a = QDateTime(d, QTime(tm.hour(), tm.minute(), s));
      break;
    }
    case TimeUnit::minute:
      a = QDateTime(d, QTime(tm.hour(), tm.minute() / count * count));
      break;
    case TimeUnit::hour:
      a = QDateTime(d, QTime(tm.hour() / count * count, 0));
      break;
    case TimeUnit::day:
    case TimeUnit::week:
      a = QDateTime(d, QTime(0, 0));
      if (unit == TimeUnit::week) a = a.addDays(-(d.dayOfWeek() - 1));  // Mondays
      break;
    case TimeUnit::month:
      // Months are counted from 0 for the division: August in steps of 3 gives 7 / 3 * 3 + 1 = 7,
      // July.
      a = QDateTime(QDate(d.year(), (d.month() - 1) / count * count + 1, 1), QTime(0, 0));
      break;
    case TimeUnit::year:
      a = QDateTime(QDate(d.year() / count * count, 1, 1), QTime(0, 0));
      break;
  }
  return a;
}

// Days and longer units move the calendar date, so ticks stay at local midnight when a clock
// change makes a day shorter or longer than 24 hours.
QDateTime advance(const QDateTime &t, TimeUnit unit, int count) {
  switch (unit) {
    case TimeUnit::second: return t.addSecs(count);
    case TimeUnit::minute: return t.addSecs(60LL * count);
    case TimeUnit::hour: return t.addSecs(3600LL * count);
    case TimeUnit::day: return t.addDays(count);
    case TimeUnit::week: return t.addDays(7LL * count);
    case TimeUnit::month: return t.addMonths(count);
    case TimeUnit::year: return t.addYears(count);
  }
  return t.addDays(1);
}

}  // namespace

TimeTicks timeTicks(std::int64_t minMs, std::int64_t maxMs, int maxCount, TimeUnit minUnit) {
  TimeTicks out;
  if (maxMs < minMs) return out;
  if (maxCount < 1) maxCount = 1;
  const double span = double(maxMs - minMs);
  StepChoice choice = kSteps.back();
  for (const StepChoice &s : kSteps) {
    // Relies on TimeUnit being declared from finest to coarsest.
    if (s.unit < minUnit) continue;
    // One day with maxCount 6: 3-hour steps would need 8, 6-hour steps need 4, so 6 hours is
    // chosen.
    if (span / s.approxMs <= maxCount) {
      choice = s;
      break;
    }
  }
  if (span / choice.approxMs > maxCount) {  // beyond the table: whole multiples of decades
    // 300 years with maxCount 5 gives 300 / 10 / 5 = 6 decades, a 60-year step.
    const int decades = int(std::ceil(span / kYear / 10.0 / maxCount));
    choice = {TimeUnit::year, 10 * decades, 10 * decades * kYear};
  }
  out.unit = choice.unit;
  out.count = choice.count;
  const QDateTime start = QDateTime::fromMSecsSinceEpoch(minMs);
  QDateTime t = alignUp(start, choice.unit, choice.count);
  while (t.toMSecsSinceEpoch() < minMs) t = advance(t, choice.unit, choice.count);
  for (int guard = 0; guard < 4 * maxCount + 4 && t.toMSecsSinceEpoch() <= maxMs; ++guard) {
    out.values.push_back(t.toMSecsSinceEpoch());
    t = advance(t, choice.unit, choice.count);
  }
  return out;
}

QString timeTickLabel(std::int64_t ms, TimeUnit unit) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
  // A fixed locale keeps month names in English whatever the system language.
  const QLocale c(QLocale::English, QLocale::UnitedStates);
  switch (unit) {
    case TimeUnit::year: return QString::number(t.date().year());
    case TimeUnit::month: return c.toString(t, QStringLiteral("MMM yyyy"));
    case TimeUnit::week:
    case TimeUnit::day: return c.toString(t, QStringLiteral("MMM d"));
    case TimeUnit::hour:
    case TimeUnit::minute: return c.toString(t, QStringLiteral("HH:mm"));
    case TimeUnit::second: return c.toString(t, QStringLiteral("HH:mm:ss"));
  }
  return {};
}

}  // namespace tarvolo::charts
