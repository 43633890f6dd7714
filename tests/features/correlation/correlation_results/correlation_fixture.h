#pragma once

#include "features/correlation/correlation_results/blocs/correlation_results_cubit.h"
#include "features/correlation/correlation_results/services/correlation_results_service.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <set>
#include <memory>

namespace tarvolo::testing {

// A daily candle at `ms` closing at `close`.
inline ChartCandle testCandle(qint64 ms, double close) {
  ChartCandle c;
  c.time = ms;
  c.open = close;
  c.high = close + 1;
  c.low = close - 1;
  c.close = close;
  c.volume = 1000;
  return c;
}

// A match of `second` with the given growth and beta.
inline Correlation correlationMatch(const QString &second, double growth, double beta, int startYear = 2020,
                                    int targetDay = 1) {
  Correlation c;
  c.symbol = QStringLiteral("AAPL");
  c.second_ticker = second;
  c.start_date = DateTime::utc(startYear, 1, 2);
  c.end_date = DateTime::utc(startYear, 4, 10);
  c.target_date = DateTime::utc(startYear, 5, targetDay);
  c.beta = beta;
  c.abs_beta = std::abs(beta);
  c.prediction_growth_percent = growth;
  c.prediction_bullish = growth > 0;
  c.prediction_bearish = growth < 0;
  c.id = QStringLiteral("AAPL_%1_%2_%3").arg(second).arg(startYear).arg(beta);
  return c;
}

// The service without a network: answers made up per comparison ticker,
// the calls recorded; a search may be held until released.
class FakeCorrelationResultsService : public CorrelationResultsService {
 public:
  QStringList searched;
  std::set<std::shared_ptr<RunCandleCache>> caches;  // one per run, kept alive
  std::function<QList<Correlation>(const QString &second, const QString &strategy)> answer;
  bool failSearch = false;
  // When set, each search waits for this to be called.
  std::function<QCoro::Task<>()> gate;

  QCoro::Task<ChartCandles> getMainGraphData(QString) override {
    ChartCandles out;
    for (int i = 0; i < 100; ++i) out.push_back(testCandle(qint64(i) * 86'400'000, 10.0 + i));
    co_return out;
  }
  QCoro::Task<Company> getCompanyData(QString ticker) override { co_return Company::create(ticker, ticker, ticker + QStringLiteral(" Inc")); }
  QCoro::Task<QList<Correlation>> getCorrelationData(QString second, QString strategy, QString) override {
    searched.push_back(second + u'/' + strategy);
    if (gate) {
      auto wait = gate;
      co_await wait();
    }
    if (failSearch) throw std::runtime_error("search broke");
    co_return answer ? answer(second, strategy) : QList<Correlation>{};
  }
  QCoro::Task<FutureData> buildFutureData(QList<Correlation> correlations, std::shared_ptr<RunCandleCache> cache) override {
    caches.insert(cache);
    FutureData out;
    for (const Correlation &c : correlations) {
      const ChartCandle candle = predictionCandle(c);
      out.futureCandles.push_back(candle);
      out.moves.push_back(c.prediction_growth_percent);
      if (c.prediction_bullish) out.bullishFutureCandles.push_back(candle);
      else if (c.prediction_bearish) out.bearishFutureCandles.push_back(candle);
    }
    co_return out;
  }
};

}  // namespace tarvolo::testing
