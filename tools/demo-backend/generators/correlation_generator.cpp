/*
 * Finds the stretches of one ticker's history that move most like the latest candles of another.
 * The last closes of the main series form the pattern, which is slid over the other series and
 * compared by rank correlation. The strongest windows that do not overlap are kept, and for each
 * the beta of returns and the price change that followed are worked out. Both candle lists must
 * run from oldest to newest.
 */
#include "generators/correlation_generator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvolo::demo {

namespace {

// Trading days in the 30 calendar days after a window.
constexpr int kFollowingCandles = 21;

// Equal values share the mean of their positions: {3, 1, 3} gives {1.5, 0, 1.5}. Ranks start at 0,
// which is fine because a correlation ignores a constant shift.
std::vector<double> ranks(const std::vector<double> &values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<double> out(values.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    const double rank = (double(i) + double(j)) / 2;
    for (std::size_t k = i; k <= j; ++k) out[order[k]] = rank;
    i = j + 1;
  }
  return out;
}

double pearson(const std::vector<double> &a, const std::vector<double> &b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  const double ma = std::accumulate(a.begin(), a.begin() + long(n), 0.0) / double(n);
  const double mb = std::accumulate(b.begin(), b.begin() + long(n), 0.0) / double(n);
  double cov = 0, va = 0, vb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    cov += (a[i] - ma) * (b[i] - mb);
    va += (a[i] - ma) * (a[i] - ma);
    vb += (b[i] - mb) * (b[i] - mb);
  }
  // A flat series has no variance and would divide by zero; it counts as uncorrelated.
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

std::vector<double> returnsOf(const std::vector<double> &closes) {
  std::vector<double> out;
  // One entry fewer than the closes; a previous close of 0 gives a return of 0.
  for (std::size_t i = 1; i < closes.size(); ++i) out.push_back(closes[i - 1] != 0 ? closes[i] / closes[i - 1] - 1 : 0);
  return out;
}

double round4(double v) { return std::round(v * 1e4) / 1e4; }

}  // namespace

// Just the order of the closes matters, so tickers at very different price levels can be compared.
double rankCorrelation(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size() || a.size() < 2) return 0;
  return pearson(ranks(a), ranks(b));
}

// The slope of y's returns against x's: if y moves twice as much as x at each step, the beta is 2.
// A flat x gives 0.
double returnsBeta(const std::vector<double> &x, const std::vector<double> &y) {
  const std::vector<double> rx = returnsOf(x), ry = returnsOf(y);
  const std::size_t n = std::min(rx.size(), ry.size());
  if (n < 2) return 0;
  const double mx = std::accumulate(rx.begin(), rx.begin() + long(n), 0.0) / double(n);
  const double my = std::accumulate(ry.begin(), ry.begin() + long(n), 0.0) / double(n);
  double cov = 0, var = 0;
  for (std::size_t i = 0; i < n; ++i) {
    cov += (rx[i] - mx) * (ry[i] - my);
    var += (rx[i] - mx) * (rx[i] - mx);
  }
  return var > 0 ? cov / var : 0;
}

Json correlationMatches(const QString &ticker, const std::vector<Candle> &main, const QString &secondTicker,
                        const std::vector<Candle> &other, int timeframe, const QString &strategy, int count) {
  Json betas = Json::array();
  // The other series must also hold the candles after a window, or no growth could be measured. A
  // timeframe of 2 passes, but has a single return and so a beta of 0.
  if (timeframe < 2 || int(main.size()) < timeframe || int(other.size()) < timeframe + kFollowingCandles) return betas;
  std::vector<double> pattern;
  for (auto it = main.end() - timeframe; it != main.end(); ++it) pattern.push_back(it->close);
  std::vector<double> closes;
  closes.reserve(other.size());
  for (const Candle &c : other) closes.push_back(c.close);
  // The same ticker never matches its own latest window.
  const int last = int(other.size()) - timeframe - kFollowingCandles;
  struct Window {
    int start = 0;
    double correlation = 0;
  };
  std::vector<Window> windows;
  for (int s = 0; s <= last; ++s) {
    const std::vector<double> window(closes.begin() + s, closes.begin() + s + timeframe);
    windows.push_back({s, rankCorrelation(pattern, window)});
  }
  // Sorted by strength regardless of sign, so a mirrored movement ranks as high as a similar one.
  // On a tie the earlier window comes first.
  std::stable_sort(windows.begin(), windows.end(),
                   [](const Window &a, const Window &b) { return std::abs(a.correlation) > std::abs(b.correlation); });
  std::vector<int> picked;
  for (const Window &w : windows) {
    if (int(picked.size()) >= count) break;
    // Neighbouring starts correlate almost alike and would fill the result with one episode. With
    // a timeframe of 20, a pick at 40 rules out starts 21 to 59, so fewer than count matches may
    // come back.
    const bool overlaps = std::any_of(picked.begin(), picked.end(), [&](int s) { return std::abs(s - w.start) < timeframe; });
    if (overlaps) continue;
    picked.push_back(w.start);
    const int end = w.start + timeframe - 1;
    const std::vector<double> window(closes.begin() + w.start, closes.begin() + w.start + timeframe);
    const double beta = returnsBeta(pattern, window);
    const double endClose = closes[std::size_t(end)];
    const double after = closes[std::size_t(end + kFollowingCandles)];
    // The change the other ticker really made after its window, in percent: 50 to 55 gives 10.
    const double growth = endClose != 0 ? (after / endClose - 1) * 100 : 0;
    const DateTime startDate = other[std::size_t(w.start)].date;
    const DateTime endDate = other[std::size_t(end)].date;
    Json match = Json::object();
    match["symbol"] = ticker.toStdString();
    match["second_ticker"] = secondTicker.toStdString();
    match["start_date"] = startDate.toIso8601();
    match["end_date"] = endDate.toIso8601();
    // The date is 30 calendar days on, while the growth is read 21 candles on, so the two can
    // differ by some days.
    match["target_date"] = endDate.addDays(30).toIso8601();
    match["correlation_strategy"] = strategy.toStdString();
    match["index"] = w.start;
    match["length"] = timeframe;
    match["beta"] = round4(beta);
    match["abs_beta"] = round4(std::abs(beta));
    // This is the rank correlation that ordered the windows; beta above is the slope of returns
    // and may even differ in sign.
    match["ta_beta"] = round4(w.correlation);
    match["abs_ta_beta"] = round4(std::abs(w.correlation));
    match["prediction_growth_percent"] = round4(growth);
    // Both flags are false when the growth is exactly 0. They use the unrounded value.
    match["prediction_bullish"] = growth > 0;
    match["prediction_bearish"] = growth < 0;
    betas.push_back(std::move(match));
  }
  return betas;
}

}  // namespace tarvolo::demo
