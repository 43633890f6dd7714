#pragma once

#include "models/actors/trading_activity_model.h"
#include "models/common/date_time.h"
#include "models/market/candle_model.h"
#include "services/company/analysis_service.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// One closing price a day: of several candles on one local calendar day the
// latest, oldest day first, cut to the range's start.
std::vector<Candle> dailyPrices(const std::vector<Candle> &candles, TradingSummaryRange range,
                                const DateTime &now = DateTime::now());

enum class DominanceDirection { buy, sell, even };

// A price day against the side's buy/sell dominance.
struct DominancePoint {
  DateTime date;  // the day, local midnight
  double price = 0;
  std::optional<double> ratio;  // buy share 0..1, none outside the series' span
  std::optional<double> score;  // 2 x ratio - 1
  DominanceDirection direction = DominanceDirection::even;
  QString dominance;  // "More buys", "Even", "More sells", "N/A"
  bool operator==(const DominancePoint &) const = default;
};

// A shaded band behind the price line.
struct DominanceSegment {
  DateTime start;
  DateTime end;
  DominanceDirection direction = DominanceDirection::buy;  // buy: green, sell: red
  bool operator==(const DominanceSegment &) const = default;
};

// The ratio series interpolated by whole seconds onto the price days.
std::vector<DominancePoint> dominancePoints(const std::vector<Candle> &dailyPrices,
                                            std::vector<TradingRatioPoint> series);
// One day with fewer than two points, else the last gap (one day when it is
// shorter than a second).
std::int64_t dominanceStepSeconds(const std::vector<DominancePoint> &points);
// Bands of buy or sell days, neighbours of one colour merged; none with fewer
// than two points.
std::vector<DominanceSegment> dominanceSegments(const std::vector<DominancePoint> &points);

}  // namespace tarvolo
