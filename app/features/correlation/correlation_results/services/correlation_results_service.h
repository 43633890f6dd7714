#pragma once

#include "models/actors/correlation_model.h"
#include "models/company/company_model.h"
#include "widgets/charts/candles/chart_candle.h"

#include <QCoro/QCoroTask>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolo {

class AnalysisService;
class CompanyService;
class MarketDataService;

using ChartCandles = QList<ChartCandle>;

// One bin of the predicted moves' histogram, in percent.
struct HistogramBin {
  double binStart = 0;  // included
  double binEnd = 0;    // excluded
  int count = 0;
  double percentage = 0;
  double move = 0;      // the bin's centre (the single bin: the move itself)
  QString lbl;
  bool operator==(const HistogramBin &) const = default;
};

// What the correlations found so far turn into (see buildFutureData).
struct FutureData {
  QMap<QString, ChartCandles> correlationCandles;
  ChartCandles futureCandles;
  ChartCandles bullishFutureCandles;
  ChartCandles bearishFutureCandles;
  QList<double> moves;
  bool operator==(const FutureData &) const = default;
};

struct CorrelationStatistics {
  int bullishCorrelations = 0;
  int bearishCorrelations = 0;
  int allCorrelations = 0;
  double bullishMove = 0;
  double bearishMove = 0;
  bool operator==(const CorrelationStatistics &) const = default;
};

// The candles of one search run, per ticker and date range: a partial update
// asks again for the tickers it has already seen, with the same range, and
// gets the kept answer. A failed request is kept as a failure, so one run
// asks for each range once. Lives as long as the run.
class RunCandleCache {
 public:
  const std::optional<ChartCandles> *find(const QString &key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  void put(const QString &key, std::optional<ChartCandles> candles) { entries_[key] = std::move(candles); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<QString, std::optional<ChartCandles>> entries_;
};

// The loads and computations of the pattern search screen. The loads never
// fail (each gives an empty or placeholder value and writes an error line)
// but for the caller's stop, which passes through as OperationCancelled.
class CorrelationResultsService {
 public:
  CorrelationResultsService();  // the shared client and company service
  virtual ~CorrelationResultsService();

  static QStringList getDefaultTickers();
  void trackScreenOpen() const;
  void trackAnalysis(int correlationsFound, const QString &strategy, const QString &ticker, int tickerCount) const;

  // The company's daily candles of the last 180 days.
  virtual QCoro::Task<ChartCandles> getMainGraphData(QString ticker);
  // The first search hit, else the record by ticker, else a placeholder.
  virtual QCoro::Task<Company> getCompanyData(QString ticker);
  virtual QCoro::Task<QList<Correlation>> getCorrelationData(QString secondTicker, QString strategy, QString ticker);
  // Candles per comparison ticker around its windows (through `cache`),
  // one prediction candle and move per correlation, in input order.
  virtual QCoro::Task<FutureData> buildFutureData(QList<Correlation> correlations, std::shared_ptr<RunCandleCache> cache);

  // The move drawn as one candle from an index level of 100.
  static ChartCandle predictionCandle(const Correlation &correlation);
  static QList<HistogramBin> calculateHistogramData(const QList<double> &moves, int total);
  static CorrelationStatistics calculateStatistics(const ChartCandles &bullish, const ChartCandles &bearish,
                                                   const QList<Correlation> &correlations);
  // n line colours, spread evenly over the palette's hue ring.
  static QList<QColor> generateColors(int n);

  // The cache key of a ticker's candle range.
  static QString rangeKey(const QString &ticker, const DateTime &start, const DateTime &end);

 private:
  std::unique_ptr<AnalysisService> analysis_;
  std::unique_ptr<MarketDataService> market_;
  CompanyService &companies_;
};

}  // namespace tarvolo
