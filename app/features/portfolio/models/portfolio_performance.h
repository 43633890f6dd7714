#pragma once

#include "models/common/date_time.h"
#include "models/market/candle_model.h"
#include "models/portfolio/portfolio_dashboard_model.h"
#include "style/style_types.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvolo {

struct PortfolioSeriesPoint {
  DateTime date;
  double value = 0;
  bool operator==(const PortfolioSeriesPoint &) const = default;
};

struct PortfolioPerformanceSeries {
  QString name;
  style::Argb color;
  std::vector<PortfolioSeriesPoint> points;
};

struct PortfolioBenchmarkData {
  std::vector<PortfolioSeriesPoint> spy;
  std::vector<PortfolioSeriesPoint> vt;
};

// A dated performance point (points without a date are left out).
struct PortfolioDatedPoint {
  DateTime date;
  double value = 0;
  double investedCapital = 0;
};

// The dashboard's points that carry a date, earliest first.
std::vector<PortfolioDatedPoint> sortedPerformancePoints(const std::vector<PortfolioPerformancePoint> &points);

// The candle period for the age of the earliest point: up to 180 days "6m",
// 365 "1y", 730 "2y", 1825 "5y", beyond "100y".
QString benchmarkCandlePeriod(const std::vector<PortfolioDatedPoint> &sorted, const DateTime &now = DateTime::now());

// One benchmark bought and sold on the portfolio's own cash flows: candles
// sorted once, then one forward walk; a point priced at 0 or less is skipped;
// units never fall below 0.
std::vector<PortfolioSeriesPoint> buildPerformanceSeries(const std::vector<PortfolioDatedPoint> &sorted, std::vector<Candle> candles);

// "Portfolio Value", "Invested Capital", then "SPY" and "VT" when they have points.
std::vector<PortfolioPerformanceSeries> buildChartSeries(const std::vector<PortfolioDatedPoint> &sorted,
                                                         const PortfolioBenchmarkData &benchmarks);

// Shows or hides one series; the last shown series stays shown.
QSet<QString> toggleSeries(QSet<QString> hidden, const QString &name, const QStringList &allNames);

// "+$120.00" for 0 or more, "-$40.00" otherwise.
QString portfolioChangeText(const std::optional<QString> &currency, double change);
// "12.30% vs invested capital".
QString portfolioChangePctText(double pct);

}  // namespace tarvolo
