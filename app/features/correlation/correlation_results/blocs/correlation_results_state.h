#pragma once

#include "features/correlation/correlation_results/services/correlation_results_service.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <variant>

namespace tarvolo {

struct CorrelationResultsInitialV2 {
  bool operator==(const CorrelationResultsInitialV2 &) const = default;
};

struct CorrelationResultsLoadingV2 {
  QString message;
  bool operator==(const CorrelationResultsLoadingV2 &) const = default;
};

// The search's data. The lists are implicitly shared: a state copied for
// each step of a run copies no candles.
struct CorrelationResultsLoadedV2 {
  QString ticker;
  Company company;
  ChartCandles candles;  // the company's daily candles of the last 180 days
  QList<Correlation> correlations;  // largest absolute beta first
  QMap<QString, ChartCandles> correlationCandles;
  ChartCandles futureCandles;
  ChartCandles bullishFutureCandles;
  ChartCandles bearishFutureCandles;
  QList<HistogramBin> histogramData;
  QList<double> moves;
  QList<QColor> colors;
  bool startTapped = false;
  QString strategy = QStringLiteral("close_spearman");
  QStringList finishedCorrelationTickers;
  QStringList tickers;
  int bullishCorrelations = 0;
  int bearishCorrelations = 0;
  int allCorrelationsCount = 0;
  double bullishMove = 0;
  double bearishMove = 0;
  bool isLoading = false;
  std::optional<QString> currentLoadingTicker;
  std::optional<int> currentLoadingIndex;

  // The replaceable fields; a field given as none keeps its value.
  struct Changes {
    std::optional<QList<Correlation>> correlations = std::nullopt;
    std::optional<QMap<QString, ChartCandles>> correlationCandles = std::nullopt;
    std::optional<ChartCandles> futureCandles = std::nullopt;
    std::optional<ChartCandles> bullishFutureCandles = std::nullopt;
    std::optional<ChartCandles> bearishFutureCandles = std::nullopt;
    std::optional<QList<HistogramBin>> histogramData = std::nullopt;
    std::optional<QList<double>> moves = std::nullopt;
    std::optional<QList<QColor>> colors = std::nullopt;
    std::optional<bool> startTapped = std::nullopt;
    std::optional<QStringList> finishedCorrelationTickers = std::nullopt;
    std::optional<int> bullishCorrelations = std::nullopt;
    std::optional<int> bearishCorrelations = std::nullopt;
    std::optional<int> allCorrelationsCount = std::nullopt;
    std::optional<double> bullishMove = std::nullopt;
    std::optional<double> bearishMove = std::nullopt;
    std::optional<bool> isLoading = std::nullopt;
    std::optional<QString> currentLoadingTicker = std::nullopt;
    std::optional<int> currentLoadingIndex = std::nullopt;
  };
  // Always a plain loaded state (a partial update's message is dropped).
  CorrelationResultsLoadedV2 copyWith(const Changes &changes) const;

  bool operator==(const CorrelationResultsLoadedV2 &) const = default;
};

struct CorrelationResultsPartialUpdateV2 : CorrelationResultsLoadedV2 {
  QString progressMessage;
  bool operator==(const CorrelationResultsPartialUpdateV2 &) const = default;
};

struct CorrelationResultsStrategyChangedV2 : CorrelationResultsLoadedV2 {
  bool operator==(const CorrelationResultsStrategyChangedV2 &) const = default;
};

struct CorrelationResultsErrorV2 {
  QString message;
  std::optional<QString> code;
  std::exception_ptr error;
  bool operator==(const CorrelationResultsErrorV2 &) const = default;
};

using CorrelationResultsState =
    std::variant<CorrelationResultsInitialV2, CorrelationResultsLoadingV2, CorrelationResultsLoadedV2,
                 CorrelationResultsPartialUpdateV2, CorrelationResultsStrategyChangedV2, CorrelationResultsErrorV2>;

// The loaded data of a loaded, partial-update or strategy-changed state;
// nullptr for the others.
const CorrelationResultsLoadedV2 *loadedOf(const CorrelationResultsState &state);

}  // namespace tarvolo
