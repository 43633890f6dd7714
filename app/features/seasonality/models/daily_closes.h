#pragma once

#include "features/seasonality/services/seasonality_service.h"

#include <QList>

#include <cstdint>

namespace tarvolo {

// One trading day as the seasonality figures read it: the date (microseconds
// since the epoch), its calendar year and month in the date's own zone, and
// the close. 24 bytes against a whole candle record's 600 and more, so even
// 50 years of them stay in the caches between recomputes.
struct DailyClose {
  std::int64_t micros = 0;
  std::int32_t year = 0;
  std::int32_t month = 0;  // 1..12
  double close = 0;
  bool operator==(const DailyClose &) const = default;
};

// A ticker's days in date order (candles out of order are stably sorted by
// date), made once when its candles arrive; every recompute reads only this.
using DailyCloses = QList<DailyClose>;
DailyCloses dailyClosesOf(const SeasonalityCandles &candles);

}  // namespace tarvolo
