/*
 * Turns candles into compact date-and-close rows in one pass, noting whether any date steps back.
 * Only then is the result sorted, and rows with equal timestamps keep their incoming order.
 */
#include "features/seasonality/models/daily_closes.h"

#include "features/seasonality/models/month_run.h"

#include <algorithm>

namespace tarvolo {

DailyCloses dailyClosesOf(const SeasonalityCandles &candles) {
  DailyCloses out;
  out.reserve(candles.size());
  MonthRun run;
  bool ordered = true;
  for (const Candle &c : candles) {
    const std::int64_t micros = c.date.microsecondsSinceEpoch();
    if (!out.isEmpty() && micros < out.back().micros) ordered = false;
    const auto [year, month] = run.monthOf(c.date);
    out.push_back({micros, year, month, c.close});
  }
  if (!ordered)
    std::stable_sort(out.begin(), out.end(), [](const DailyClose &a, const DailyClose &b) { return a.micros < b.micros; });
  return out;
}

}  // namespace tarvolo
