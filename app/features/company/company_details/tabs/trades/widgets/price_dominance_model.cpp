/*
 * Prepares the data of a price chart with buy and sell bands. dailyPrices reduces candles to one
 * per local day, dominancePoints gives each of those days an interpolated ratio and a direction,
 * and dominanceSegments joins neighbouring days of one direction into bands. The functions share
 * no state and pass plain vectors on. The days must be in ascending order, because the walk
 * through the ratio series moves forward and does not go back.
 */
#include "features/company/company_details/tabs/trades/widgets/price_dominance_model.h"

#include "features/company/company_details/tabs/trades/blocs/company_trades_state.h"

#include <algorithm>
#include <map>

namespace tarvolo {

namespace {

constexpr std::int64_t kDominanceDaySeconds = 24 * 60 * 60;
constexpr std::int64_t kDominanceUsPerSecond = 1000000;

// Whole-number division drops fractions of a second, so a gap of 0.9 seconds counts as 0. The
// callers test for less than 1 to catch such gaps.
std::int64_t wholeSecondsBetween(const DateTime &from, const DateTime &to) {
  return (to.microsecondsSinceEpoch() - from.microsecondsSinceEpoch()) / kDominanceUsPerSecond;
}

}  // namespace

std::vector<Candle> dailyPrices(const std::vector<Candle> &candles, TradingSummaryRange range, const DateTime &now) {
  std::map<DateTime, const Candle *> byDay;
  for (const Candle &candle : candles) {
    const DateTime day = localMidnightOf(candle.date);
    auto [it, inserted] = byDay.emplace(day, &candle);
    // A candle at the same moment as the stored one replaces it, so of exact duplicates the last
    // in the input wins. The map holds pointers into the input, which stays unchanged here.
    if (!inserted && !candle.date.isBefore(it->second->date)) it->second = &candle;
  }
  std::vector<Candle> out;
  out.reserve(byDay.size());
  for (const auto &[day, candle] : byDay) out.push_back(*candle);
  std::stable_sort(out.begin(), out.end(), [](const Candle &a, const Candle &b) { return a.date < b.date; });
  // The cut comes after the choice of each day's candle, so it judges a day by its latest candle.
  // A range without a start keeps all days.
  if (const std::optional<DateTime> start = tradingSummaryRangeStart(range, now)) {
    std::erase_if(out, [&](const Candle &c) { return c.date.isBefore(*start); });
  }
  return out;
}

std::vector<DominancePoint> dominancePoints(const std::vector<Candle> &dailyPrices, std::vector<TradingRatioPoint> series) {
  std::stable_sort(series.begin(), series.end(),
                   [](const TradingRatioPoint &a, const TradingRatioPoint &b) { return a.date < b.date; });
  std::vector<DominancePoint> out;
  out.reserve(dailyPrices.size());
  std::size_t i = 0;
  for (const Candle &candle : dailyPrices) {
    DominancePoint point;
    point.date = localMidnightOf(candle.date);
    point.price = candle.close;
    if (!series.empty() && !point.date.isBefore(series.front().date) && !point.date.isAfter(series.back().date)) {
      while (i + 1 < series.size() && series[i + 1].date.isBefore(point.date)) ++i;
      // series[i] is now the last entry before this day, or the first entry when the day falls
      // exactly on it.
      double ratio = series[i].ratio;
      if (!point.date.isAtSameMomentAs(series[i].date) && i + 1 < series.size()) {
        const std::int64_t gap = wholeSecondsBetween(series[i].date, series[i + 1].date);
        // Entries less than a second apart keep the earlier ratio; dividing by their gap could
        // mean dividing by zero.
        if (gap >= 1) {
          const double elapsed = static_cast<double>(wholeSecondsBetween(series[i].date, point.date));
          // With 0.5 on the 1st and 0.9 on the 5th, the 3rd is halfway and gets 0.7. Its score is
          // 2 x 0.7 - 1 = 0.4, which reads "More buys".
          ratio = ratio + (series[i + 1].ratio - ratio) * elapsed / static_cast<double>(gap);
        }
      }
      point.ratio = ratio;
      point.score = 2 * ratio - 1;
    }
    if (point.score && *point.score > 0) {
      point.direction = DominanceDirection::buy;
      point.dominance = QStringLiteral("More buys");
    } else if (point.score && *point.score < 0) {
      point.direction = DominanceDirection::sell;
      point.dominance = QStringLiteral("More sells");
    } else {
      // Balanced days and days without a ratio share this direction, so neither gets a band; the
      // text alone tells them apart.
      point.direction = DominanceDirection::even;
      point.dominance = point.score ? QStringLiteral("Even") : QStringLiteral("N/A");
    }
    out.push_back(std::move(point));
  }
  return out;
}

std::int64_t dominanceStepSeconds(const std::vector<DominancePoint> &points) {
  if (points.size() < 2) return kDominanceDaySeconds;
  const std::int64_t step = wholeSecondsBetween(points[points.size() - 2].date, points.back().date);
  return step < 1 ? kDominanceDaySeconds : step;
}

std::vector<DominanceSegment> dominanceSegments(const std::vector<DominancePoint> &points) {
  std::vector<DominanceSegment> out;
  if (points.size() < 2) return out;
  const std::int64_t step = dominanceStepSeconds(points);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const DominancePoint &point = points[k];
    if (point.direction == DominanceDirection::even) continue;
    // A band runs to the next point's date, and the last one is extended by the step. If the
    // points end with a Friday and a Monday, the step is three days and Monday's band is three
    // days wide.
    DominanceSegment segment{point.date, k + 1 < points.size() ? points[k + 1].date : point.date.addSeconds(step),
                             point.direction};
    // Four daily points of buy, buy, even, buy give one band over the first two days and another
    // over the fourth. The even day leaves a gap, so the ends do not meet and the bands stay
    // apart.
    if (!out.empty() && out.back().direction == segment.direction && out.back().end.isAtSameMomentAs(segment.start)) {
      out.back().end = segment.end;
    } else {
      out.push_back(segment);
    }
  }
  std::erase_if(out, [](const DominanceSegment &s) { return wholeSecondsBetween(s.start, s.end) < 1; });
  return out;
}

}  // namespace tarvolo
