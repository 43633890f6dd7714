/*
 * Turns yearly paths and daily candles into the numbers, names and colours a chart draws, with no
 * widgets involved. computeSeasonalityChart is the full route: candles are grouped by month, the
 * years of paths and candles are merged and cut to the period, and those years then select both
 * the monthly moves and the paths. Year lists run newest first throughout, and the cut and the
 * line styles depend on that order. The smaller public functions expose single steps over the same
 * helpers.
 */
#include "features/seasonality/widgets/seasonality_chart_data.h"

#include "features/seasonality/models/month_run.h"
#include "style/palette.h"
#include "style/series_palette.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace tarvolo {

const std::vector<std::pair<QString, QString>> &seasonalityPeriods() {
  static const std::vector<std::pair<QString, QString>> periods = {
      {QStringLiteral("3y"), QStringLiteral("3 Years")},
      {QStringLiteral("5y"), QStringLiteral("5 Years")},
      {QStringLiteral("10y"), QStringLiteral("10 Years")},
      {QStringLiteral("all"), QStringLiteral("All Time")},
  };
  return periods;
}

namespace {
// Candles arrive in date order: sorting (and so copying the shared list) only
// when they do not keeps a recompute linear in the candles.
void sortByDate(SeasonalityCandles &candles) {
  const auto earlier = [](const Candle &a, const Candle &b) { return a.date < b.date; };
  // Checked through a const view, because a non-const begin() on a shared QList would already copy
  // it.
  if (!std::is_sorted(std::as_const(candles).begin(), std::as_const(candles).end(), earlier))
    std::stable_sort(candles.begin(), candles.end(), earlier);
}
}  // namespace

namespace {

// Each (year, month) of the candles with its first and last close, in date
// order: one pass over the candles, read in place (a copy of thousands of
// candle records cost more than the whole chart). Only candles out of order
// are sorted, in a copy.
using MonthCloses = std::map<std::pair<int, int>, std::pair<double, double>>;
MonthCloses monthCloses(const SeasonalityCandles &candles) {
  MonthCloses out;
  std::pair<int, int> lastKey{0, 0};
  // Points at the current month's entry, so most candles need no lookup. Later insertions do not
  // move a std::map's entries, so it stays valid.
  std::pair<double, double> *last = nullptr;
  std::optional<DateTime> previous;
  MonthRun run;
  for (const Candle &c : candles) {
    // At the first step back in time the groups so far are dropped and the work restarts on a
    // sorted copy, which has no such step, so this recurses once at most.
    if (previous && c.date < *previous) {
      SeasonalityCandles sorted = candles;
      sortByDate(sorted);
      return monthCloses(sorted);
    }
    previous = c.date;
    const std::pair<int, int> key = run.monthOf(c.date);
    if (last && key == lastKey) {
      // The first close stays and the last is overwritten: closes of 100, 104 and 110 in a month
      // leave {100, 110}.
      last->second = c.close;
      continue;
    }
    auto [it, added] = out.try_emplace(key, c.close, c.close);
    if (!added) it->second.second = c.close;
    last = &it->second;
    lastKey = key;
  }
  return out;
}

// The most recent years of `years` up to `currentYear`, newest first, cut to the period.
QList<int> periodYears(const std::set<int, std::greater<>> &years, const QString &period, int currentYear) {
  QList<int> out;
  for (int y : years)
    if (y <= currentYear) out.push_back(y);
  // Counts years that have data, not calendar years: "3y" over 2025, 2024, 2022, 2021 and 2020
  // with currentYear 2024 keeps 2024, 2022 and 2021. An unknown key gives -1, which cuts nothing.
  const int keep = period == QLatin1String("3y") ? 3 : period == QLatin1String("5y") ? 5 : period == QLatin1String("10y") ? 10 : -1;
  if (keep >= 0 && out.size() > keep) out.resize(keep);
  return out;
}

// The descending set is what lets periodYears keep the newest years by cutting the tail.
std::set<int, std::greater<>> pathYears(const YearlyPaths &paths) {
  std::set<int, std::greater<>> years;
  for (auto it = paths.begin(); it != paths.end(); ++it) years.insert(it.key());
  return years;
}

// A null `years` takes every year. A move runs from the month's first close to its last, and years
// weigh equally: 100 to 110 is 10, 200 to 190 is -5, so the month's value is 2.5.
std::array<MonthlyValue, 12> averagesOf(const MonthCloses &groups, const QList<int> *years) {
  std::array<std::vector<double>, 12> moves;
  std::set<int> chosen;
  if (years) chosen.insert(years->begin(), years->end());
  for (const auto &[key, closes] : groups) {
    if (years && !chosen.count(key.first)) continue;
    const double a = closes.first, b = closes.second;
    // Leaves out a month that starts at zero or below, where a percentage has no meaning; written
    // as a negation, it rejects NaN as well.
    if (!(a > 0)) continue;
    moves[std::size_t(key.second - 1)].push_back((b - a) / a * 100);
  }
  std::array<MonthlyValue, 12> out;
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (int m = 0; m < 12; ++m) {
    out[std::size_t(m)].month = english.monthName(m + 1, QLocale::ShortFormat);
    const std::vector<double> &list = moves[std::size_t(m)];
    // A month with no moves keeps an unset value, distinct from a mean of 0, and avoids dividing
    // by zero.
    if (!list.empty()) {
      double sum = 0;
      for (double v : list) sum += v;
      out[std::size_t(m)].value = sum / double(list.size());
    }
  }
  return out;
}

}  // namespace

QList<int> selectPeriodYears(const YearlyPaths &paths, const SeasonalityCandles &candles, const QString &period,
                             int currentYear) {
  std::set<int, std::greater<>> years = pathYears(paths);
  // The set merges a year found in both sources, so it counts once towards the period.
  for (const auto &[key, closes] : monthCloses(candles)) years.insert(key.first);
  return periodYears(years, period, currentYear);
}

QList<std::pair<int, QList<double>>> filterYearlyReturns(const YearlyPaths &paths, const QList<int> &years) {
  QList<std::pair<int, QList<double>>> out;
  for (int y : years)
    if (paths.contains(y)) out.push_back({y, paths.value(y)});
  return out;
}

// A year's return is the last value of its path, so a year still running gives its return so far;
// an empty path gets no entry.
QMap<int, double> computeAnnualReturns(const QList<std::pair<int, QList<double>>> &paths) {
  QMap<int, double> out;
  for (const auto &[year, path] : paths)
    if (!path.isEmpty()) out.insert(year, path.back());
  return out;
}

QString monthOfDay(int day) {
  // Day 1 is January 1 and day 32 is February 1. The leap year makes day 60 February 29, and day
  // 365 falls on December 30.
  const QDate date = QDate(2024, 1, 1).addDays(day - 1);
  return QLocale(QLocale::English, QLocale::UnitedStates).monthName(date.month(), QLocale::ShortFormat);
}

std::array<MonthlyValue, 12> computeMonthlyAverages(const SeasonalityCandles &candles) {
  return averagesOf(monthCloses(candles), nullptr);
}

// Paths of 2, 4, 6 and 4, 8 give 3, 6, 6: the last index is reached by the first path alone. The
// longest path reaches every index of the loop, so `n` is at least 1.
QList<double> computeAveragePath(const QList<std::pair<int, QList<double>>> &paths) {
  QList<double> out;
  qsizetype longest = 0;
  for (const auto &p : paths) longest = std::max(longest, p.second.size());
  for (qsizetype i = 0; i < longest; ++i) {
    double sum = 0;
    int n = 0;
    for (const auto &p : paths) {
      if (p.second.size() > i) {
        sum += p.second[i];
        ++n;
      }
    }
    out.push_back(sum / n);
  }
  return out;
}

std::optional<int> dayOfIndex(int index) {
  // Index 0 is day 1, index 2 is day 4 (2.9 rounds to 3) and index 251 is day 365; index 252 would
  // be day 366 and gives none.
  const int day = int(std::round(index * kTradingDayScale)) + 1;
  if (day > kDaysInYear) return std::nullopt;
  return day;
}

QColor yearColor(int position) {
  return style::series_palette::kYearColors[position % style::series_palette::kYearColorCount].toQColor();
}

// The average comes first, when there is one, then the years in the order of `paths`.
std::vector<SeasonalityLine> buildLineSeries(const QList<std::pair<int, QList<double>>> &paths, const QList<double> &average) {
  std::vector<SeasonalityLine> out;
  const auto pointsOf = [](SeasonalityLine &line, const QList<double> &values) {
    for (int i = 0; i < int(values.size()); ++i) {
      const std::optional<int> day = dayOfIndex(i);
      // Days only grow with the index, so the first one past the year's end stops the line.
      if (!day) break;
      line.days.push_back(*day);
      line.values.push_back(values[i]);
    }
  };
  if (!average.isEmpty()) {
    SeasonalityLine line;
    line.name = QStringLiteral("Average");
    line.color = style::palette::kBlue400.toQColor();
    line.width = 3;
    pointsOf(line, average);
    out.push_back(std::move(line));
  }
  for (int k = 0; k < int(paths.size()); ++k) {
    SeasonalityLine line;
    line.name = QString::number(paths[k].first);
    line.year = paths[k].first;
    QColor c = yearColor(k);
    // The first path, the newest year when they come from filterYearlyReturns, is drawn stronger
    // and wider than the rest.
    c.setAlphaF(k == 0 ? 0.75f : 0.45f);
    line.color = c;
    line.width = k == 0 ? 2.5 : 2;
    pointsOf(line, paths[k].second);
    out.push_back(std::move(line));
  }
  return out;
}

SeasonalityChartData computeSeasonalityChart(const YearlyPaths &paths, const SeasonalityCandles &candles,
                                             const QString &period, int currentYear) {
  SeasonalityChartData out;
  // One pass over the candles gives their years and the monthly moves.
  const MonthCloses groups = monthCloses(candles);
  std::set<int, std::greater<>> years = pathYears(paths);
  for (const auto &[key, closes] : groups) years.insert(key.first);
  out.years = periodYears(years, period, currentYear);
  const QList<std::pair<int, QList<double>>> cut = filterYearlyReturns(paths, out.years);
  // Judged by years, not paths: with candles alone the chart is not empty, and has monthly values
  // but no lines.
  out.empty = out.years.isEmpty();
  if (out.empty) return out;
  // Uses all the selected years, including those without a path, which `cut` lacks.
  out.months = averagesOf(groups, &out.years);
  out.lines = buildLineSeries(cut, computeAveragePath(cut));
  out.annualReturns = computeAnnualReturns(cut);
  return out;
}

}  // namespace tarvolo
