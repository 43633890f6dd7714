#pragma once

#include "models/common/date_time.h"
#include "models/company/earnings_model.h"
#include "models/company/earnings_surprise_trend_model.h"
#include "models/company/risk_metrics_model.h"
#include "models/market/candle_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;

// Candles by range and in batches, earnings, the earnings-surprise trend and
// risk metrics. Every failure reaches the caller.
class MarketDataService {
 public:
  MarketDataService();  // the shared client
  explicit MarketDataService(ApiClient &client);
  // Keep the answers of the company endpoints this service shares per
  // address for `freshness` (ticker_request_cache.h); zero, the default,
  // only shares the requests in flight.
  void keepAnswersFor(std::chrono::seconds freshness) { answerFreshness_ = freshness; }

  // "startDate" and "endDate" as local calendar dates (2024-03-07), "limit",
  // each only when given; the candles as the backend ordered them.
  QCoro::Task<std::vector<Candle>> getCandles(QString ticker, std::optional<DateTime> startDate = std::nullopt,
                                              std::optional<DateTime> endDate = std::nullopt,
                                              std::optional<int> limit = std::nullopt);
  // 30 days of candles per ticker; no tickers: no request. A ticker the
  // backend left out has no entry.
  QCoro::Task<std::map<QString, std::vector<Candle>>> getCandlesBatch(QStringList tickers);
  QCoro::Task<std::vector<Earnings>> getEarnings(QString ticker);
  QCoro::Task<std::optional<EarningsSurpriseTrend>> getEarningsSurpriseTrend(QString ticker);
  QCoro::Task<std::optional<RiskMetrics>> getRiskMetrics(QString ticker);

  // The local calendar date of a query ("2024-03-07").
  static QString queryDate(const DateTime &value);

 private:
  ApiClient &client_;
  std::chrono::seconds answerFreshness_{0};
};

}  // namespace tarvolo
