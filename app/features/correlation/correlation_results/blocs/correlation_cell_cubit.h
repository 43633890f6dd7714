#pragma once

#include "features/correlation/correlation_results/services/correlation_results_service.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <variant>

namespace tarvolo {

struct CorrelationCellInitial {
  bool operator==(const CorrelationCellInitial &) const = default;
};
struct CorrelationCellCalculating {
  ChartCandles candles;
  bool operator==(const CorrelationCellCalculating &) const = default;
};
struct CorrelationCellCalculated {
  ChartCandles candles;  // the display window
  bool operator==(const CorrelationCellCalculated &) const = default;
};
struct CorrelationCellError {
  QString message;
  ChartCandles candles;
  bool operator==(const CorrelationCellError &) const = default;
};
using CorrelationCellState =
    std::variant<CorrelationCellInitial, CorrelationCellCalculating, CorrelationCellCalculated, CorrelationCellError>;

// The display window of one match: at most this many candles.
inline constexpr int kCorrelationCellWindow = 170;

// [from, to) of the display window within `count` filtered candles whose
// first candle at or after the match's start is `anchor` (-1: none).
struct CellWindow {
  int from = 0;
  int to = 0;
  bool operator==(const CellWindow &) const = default;
};
CellWindow correlationCellWindow(int count, int anchor);

// The candles strictly after start - 60 days and strictly before
// target + 30 days, in order.
ChartCandles filterCellCandles(const ChartCandles &candles, const Correlation &correlation);

// One row's holder: cuts the display window of its match out of the
// comparison ticker's candles, after a short pause that lets the row show
// its progress first. It takes its inputs once.
class CorrelationCellCubit : public SafeCubit<CorrelationCellState> {
  Q_OBJECT
 public:
  using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  static constexpr std::chrono::milliseconds kPause{500};

  // Starts calculating at once.
  CorrelationCellCubit(ChartCandles candles, Correlation correlation, Sleeper sleeper = {}, QObject *parent = nullptr);

  const Correlation &correlation() const { return correlation_; }
  QCoro::Task<> calculate();

 private:
  ChartCandles candles_;
  Correlation correlation_;
  Sleeper sleeper_;
};

}  // namespace tarvolo
