#pragma once

#include "features/seasonality/blocs/seasonality_state.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tarvolo {

// 252 trading days drawn over 365 calendar days.
inline constexpr double kTradingDayScale = 365.0 / 252.0;
inline constexpr int kDaysInYear = 365;

// The period keys with their labels, in order.
const std::vector<std::pair<QString, QString>> &seasonalityPeriods();

// The most recent years of the data (paths and candles) up to `currentYear`,
// newest first: 3, 5 or 10 of them, or all for "all" or any other key.
QList<int> selectPeriodYears(const YearlyPaths &paths, const SeasonalityCandles &candles, const QString &period,
                             int currentYear);
// The selected years that have a path, newest first.
QList<std::pair<int, QList<double>>> filterYearlyReturns(const YearlyPaths &paths, const QList<int> &years);
QMap<int, double> computeAnnualReturns(const QList<std::pair<int, QList<double>>> &paths);

struct MonthlyValue {
  QString month;                // "Jan" .. "Dec"
  std::optional<double> value;  // the mean move of the month; none without data
  bool operator==(const MonthlyValue &) const = default;
};
std::array<MonthlyValue, 12> computeMonthlyAverages(const SeasonalityCandles &candles);
// Per trading-day index, the mean of the paths that reach it.
QList<double> computeAveragePath(const QList<std::pair<int, QList<double>>> &paths);

// The day (1..365) a path's index is drawn at; none past the year's end.
std::optional<int> dayOfIndex(int index);
// "Jan" for days 1 to 31 and so on, in the leap year 2024.
QString monthOfDay(int day);

// One line of the lines view.
struct SeasonalityLine {
  QString name;  // "Average" or the year
  std::optional<int> year;
  std::vector<double> days;
  std::vector<double> values;
  QColor color;
  double width = 2;
};
std::vector<SeasonalityLine> buildLineSeries(const QList<std::pair<int, QList<double>>> &paths, const QList<double> &average);
// The colour of the year at `position` (0: the newest), cycling after ten.
QColor yearColor(int position);

// What a chart draws for one ticker and period, computed once: a view
// toggle reuses it.
struct SeasonalityChartData {
  QList<int> years;
  std::array<MonthlyValue, 12> months;
  std::vector<SeasonalityLine> lines;
  QMap<int, double> annualReturns;
  bool empty = true;
};
SeasonalityChartData computeSeasonalityChart(const YearlyPaths &paths, const SeasonalityCandles &candles,
                                             const QString &period, int currentYear);

}  // namespace tarvolo
