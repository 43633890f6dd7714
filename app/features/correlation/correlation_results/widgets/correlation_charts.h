#pragma once

#include "features/correlation/correlation_results/services/correlation_results_service.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace tarvolo {

// The pattern window on the company's chart: the last 70 candles (the
// backend's timeframe), up to now.
inline constexpr int kPatternCandles = 70;
// The company's chart shows at most this many of the newest candles.
inline constexpr int kMainChartCandles = 170;
// The predicted-price chart's history.
inline constexpr int kPredictionHistory = 90;
// The moves charts show at most this many matches.
inline constexpr int kMovesChartMatches = 10;

// [from, until] in milliseconds: from the 70th candle from the end (the
// first candle when there are fewer), until `nowMs`; without candles the
// 40 days before now.
std::pair<qint64, qint64> patternBand(const ChartCandles &candles, qint64 nowMs);
// The newest kMainChartCandles candles.
ChartCandles mainChartCandles(const ChartCandles &candles);

enum class PredictionType { historical, bullish, bearish };
struct PredictionRow {
  int dayOffset = 0;
  double price = 0;
  PredictionType type = PredictionType::historical;
  QString label;
  bool operator==(const PredictionRow &) const = default;
};
// The history (normalised to 100 at its first candle) and one 30-day line
// per scenario group of the ten matches of largest absolute beta. Sorts a
// copy of `correlations`.
std::vector<PredictionRow> predictionRows(const QString &ticker, const ChartCandles &candles,
                                          const QList<Correlation> &correlations);
// The group key of a move: round(g / 5) x 5, halves away from zero.
int scenarioGroup(double growthPercent);

enum class MovesSelection { bullish, bearish, all };
struct MoveRow {
  int index = 0;
  double close = 0;
  QString code;    // second ticker "_" start year
  QString ticker;  // second ticker " (" start year ")"
  bool operator==(const MoveRow &) const = default;
};
// The ten matches of largest absolute beta of the selection, by target date.
// Works on a copy: the state's list keeps its order.
std::vector<MoveRow> futureMovesData(const QList<Correlation> &correlations, MovesSelection selection);

// The bar label of a histogram bin: its label, a line break, the count and
// " move" or " moves".
QString histogramBarLabel(const HistogramBin &bin);

// The chart widgets (built anew from each state).
QWidget *buildMovesDistributionChart(const QList<HistogramBin> &bins, QWidget *parent);
QWidget *buildPredictionChart(const QString &ticker, const ChartCandles &candles, const QList<Correlation> &correlations,
                              QWidget *parent);
// An empty box when there are no rows.
QWidget *buildMovesChart(const std::vector<MoveRow> &rows, const QList<QColor> &colors, QWidget *parent);

}  // namespace tarvolo
