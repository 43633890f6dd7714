/*
 * Prepares the portfolio performance chart. sortedPerformancePoints() gives the date-ordered
 * points that the other steps rely on: they choose the candle period, drive the benchmark
 * simulation and become the value and invested lines. The remaining functions handle series
 * visibility and the change texts.
 */
#include "features/portfolio/models/portfolio_performance.h"

#include "style/portfolio_palette.h"
#include "utils/formatting/number_format.h"
#include "utils/formatting/portfolio_format.h"

#include <algorithm>
#include <cmath>

namespace tarvolo {

std::vector<PortfolioDatedPoint> sortedPerformancePoints(const std::vector<PortfolioPerformancePoint> &points) {
  std::vector<PortfolioDatedPoint> out;
  out.reserve(points.size());
  for (const PortfolioPerformancePoint &p : points)
    if (p.date) out.push_back({*p.date, p.value, p.investedCapital});
  // Stable, so points sharing a date keep their incoming order.
  std::stable_sort(out.begin(), out.end(), [](const PortfolioDatedPoint &a, const PortfolioDatedPoint &b) { return a.date < b.date; });
  return out;
}

QString benchmarkCandlePeriod(const std::vector<PortfolioDatedPoint> &sorted, const DateTime &now) {
  if (sorted.empty()) return QStringLiteral("6m");
  const std::int64_t micros = now.microsecondsSinceEpoch() - sorted.front().date.microsecondsSinceEpoch();
  // Part days are cut off, so 180 days and 12 hours still gives "6m". A first point in the future
  // is measured by its distance.
  const std::int64_t days = std::llabs(micros / (std::int64_t(86'400) * 1'000'000));
  if (days <= 180) return QStringLiteral("6m");
  if (days <= 365) return QStringLiteral("1y");
  if (days <= 730) return QStringLiteral("2y");
  if (days <= 1825) return QStringLiteral("5y");
  return QStringLiteral("100y");
}

std::vector<PortfolioSeriesPoint> buildPerformanceSeries(const std::vector<PortfolioDatedPoint> &sorted, std::vector<Candle> candles) {
  std::vector<PortfolioSeriesPoint> line;
  if (candles.empty()) return line;
  std::stable_sort(candles.begin(), candles.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  std::size_t cursor = 0;
  double units = 0;
  double previousInvested = 0;
  line.reserve(sorted.size());
  // The cursor only moves forward, so points must be sorted. Each uses the last candle not after
  // it, or the first candle if the point is earlier than all of them.
  for (const PortfolioDatedPoint &point : sorted) {
    while (cursor + 1 < candles.size() && !(point.date < candles[cursor + 1].date)) ++cursor;
    const Candle &candle = candles[cursor];
    const double price = candle.adjClose ? *candle.adjClose : candle.close;
    // Written as a negation so that NaN is skipped too. previousInvested stays as it was, so the
    // skipped point's cash flow is traded at the next usable price.
    if (!(price > 0) || !std::isfinite(price)) continue;
    // Only the change in invested capital trades. 1000 at a price of 100 buys 10 units; a rise to
    // 1550 at 110 adds 5, so that point is worth 1650.
    units += (point.investedCapital - previousInvested) / price;
    if (units < 0) units = 0;
    line.push_back({point.date, price * units});
    previousInvested = point.investedCapital;
  }
  return line;
}

std::vector<PortfolioPerformanceSeries> buildChartSeries(const std::vector<PortfolioDatedPoint> &sorted,
                                                         const PortfolioBenchmarkData &benchmarks) {
  PortfolioPerformanceSeries value{QStringLiteral("Portfolio Value"), style::palette::kPortfolioAccent, {}};
  PortfolioPerformanceSeries invested{QStringLiteral("Invested Capital"), style::palette::kPortfolioExposure, {}};
  for (const PortfolioDatedPoint &p : sorted) {
    value.points.push_back({p.date, p.value});
    invested.points.push_back({p.date, p.investedCapital});
  }
  std::vector<PortfolioPerformanceSeries> out{std::move(value), std::move(invested)};
  // An empty benchmark is left out entirely, so it adds no nameless or blank line to the chart.
  if (!benchmarks.spy.empty()) out.push_back({QStringLiteral("SPY"), style::palette::kPortfolioEtf, benchmarks.spy});
  if (!benchmarks.vt.empty()) out.push_back({QStringLiteral("VT"), style::palette::kPortfolioOtherAsset, benchmarks.vt});
  return out;
}

QSet<QString> toggleSeries(QSet<QString> hidden, const QString &name, const QStringList &allNames) {
  int shown = 0;
  // Counts only names in the chart, so leftover hidden names do not affect the rule.
  for (const QString &n : allNames)
    if (!hidden.contains(n)) ++shown;
  if (hidden.contains(name)) {
    hidden.remove(name);
  } else if (shown > 1) {
    hidden.insert(name);
  }
  return hidden;
}

QString portfolioChangeText(const std::optional<QString> &currency, double change) {
  // Only the plus is added here; a negative change relies on the formatter for its sign.
  return (change >= 0 ? QStringLiteral("+") : QString()) + formatPortfolioMoney(currency, change);
}

QString portfolioChangePctText(double pct) {
  return formatNumber(pct, {.decimals = 2, .grouping = false, .empty = QStringLiteral("--")}) + QStringLiteral("% vs invested capital");
}

}  // namespace tarvolo
