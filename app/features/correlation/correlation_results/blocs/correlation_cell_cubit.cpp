/*
 * Cuts the candles shown for one correlation match out of a longer series. The cubit announces
 * that it is calculating, pauses, filters the candles to the dates around the match, finds the
 * match's start among them and cuts a window around it. The filter and the window arithmetic are
 * free functions without state.
 */
#include "features/correlation/correlation_results/blocs/correlation_cell_cubit.h"

#include "utils/async/async.h"
#include "utils/logging/logger.h"

#include <QCoro/QCoroTimer>

#include <algorithm>

namespace tarvolo {

namespace {

QCoro::Task<> cellSleep(std::chrono::milliseconds wait) { co_await QCoro::sleepFor(wait); }

// 64 bits wide because 60 days are 5,184,000,000 ms, more than a 32-bit int holds.
constexpr qint64 kFilterDayMs = 86'400'000;

}  // namespace

// Aims at 40 candles before the anchor and 130 from it on. With 400 candles, anchor 200 gives
// [160, 330). Anchor 10 first gives [0, 140), is widened to [0, 155) and ends at [0, 170). Anchor
// 390 ends at [230, 400).
CellWindow correlationCellWindow(int c, int anchor) {
  if (c <= kCorrelationCellWindow) return {0, c};
  if (anchor < 0) anchor = c / 2;
  int from = std::clamp(anchor - 40, 0, c);
  int to = std::clamp(anchor + 130, 0, c);
  if (to - from < kCorrelationCellWindow) {
    const int missing = kCorrelationCellWindow - (to - from);
    from = std::clamp(from - missing / 2, 0, c);
    to = std::clamp(to + (missing - missing / 2), 0, c);
  }
  // Still short means that widening ran into an edge, so the full width is measured from that
  // edge.
  if (to - from < kCorrelationCellWindow) {
    if (from == 0) {
      to = std::min(kCorrelationCellWindow, c);
    } else if (to == c) {
      from = std::max(0, c - kCorrelationCellWindow);
    }
  }
  return {from, to};
}

ChartCandles filterCellCandles(const ChartCandles &candles, const Correlation &correlation) {
  const qint64 after = correlation.start_date.millisecondsSinceEpoch() - 60 * kFilterDayMs;
  const qint64 before = correlation.target_date.millisecondsSinceEpoch() + 30 * kFilterDayMs;
  ChartCandles out;
  for (const ChartCandle &c : candles)
    if (c.time > after && c.time < before) out.push_back(c);
  return out;
}

CorrelationCellCubit::CorrelationCellCubit(ChartCandles candles, Correlation correlation, Sleeper sleeper, QObject *parent)
    : SafeCubit(CorrelationCellInitial{}, parent),
      candles_(std::move(candles)),
      correlation_(std::move(correlation)),
      sleeper_(sleeper ? std::move(sleeper) : Sleeper(&cellSleep)) {
  fireAndForget(calculate());
}

QCoro::Task<> CorrelationCellCubit::calculate() {
  CubitGuard<CorrelationCellCubit> guard(this);
  emit(CorrelationCellCalculating{candles_});
  // A copy in the coroutine's frame keeps the callable alive during the pause even if the cubit
  // goes away.
  const Sleeper sleeper = sleeper_;
  co_await sleeper(kPause);
  // Nothing below suspends, so this one check covers all later use of the members.
  if (!guard.alive()) co_return;
  try {
    if (candles_.isEmpty()) {
      emit(CorrelationCellCalculated{});
      co_return;
    }
    debugConsole(QStringLiteral("CorrelationCell: Processing candles for ") + correlation_.second_ticker);
    const ChartCandles filtered = filterCellCandles(candles_, correlation_);
    debugConsole(QStringLiteral("Filtered candles to %1").arg(filtered.size()));
    if (filtered.isEmpty()) {
      emit(CorrelationCellCalculated{});
      co_return;
    }
    const qint64 start = correlation_.start_date.millisecondsSinceEpoch();
    // Taking the first hit as the match's start relies on candles in ascending time. If all lie
    // before the start, -1 makes the window centre on the middle.
    const auto at = std::find_if(filtered.begin(), filtered.end(), [&](const ChartCandle &c) { return c.time >= start; });
    const int anchor = at == filtered.end() ? -1 : int(at - filtered.begin());
    const CellWindow window = correlationCellWindow(int(filtered.size()), anchor);
    debugConsole(QStringLiteral("Final candle range: %1 to %2 (%3 candles)")
                     .arg(window.from)
                     .arg(window.to)
                     .arg(window.to - window.from));
    emit(CorrelationCellCalculated{filtered.mid(window.from, window.to - window.from)});
  } catch (const std::exception &error) {
    emit(CorrelationCellError{QStringLiteral("Failed to calculate candles: ") + QString::fromUtf8(error.what()), candles_});
  }
}

}  // namespace tarvolo
