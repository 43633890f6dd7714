#pragma once

#include "models/common/json.h"
#include "models/market/candle_model.h"
#include "models/market/market_lists.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;

// Market-wide and per-ticker market reads. No failure reaches the caller of
// a get* read: each gives its fixed empty value and writes a debug line.
class MarketService {
 public:
  MarketService();  // the shared client
  explicit MarketService(ApiClient &client);

  QCoro::Task<std::vector<Candle>> getMarketCandles(QString ticker = QStringLiteral("SPY"), QString period = QStringLiteral("1y"));
  QCoro::Task<std::vector<Candle>> getTickerCandles(QString period, QString ticker);
  QCoro::Task<std::optional<Json>> getQuote(QString ticker);
  QCoro::Task<Json> getTechnicalIndicators(QString marketScope);
  QCoro::Task<Json> getMarketMovers(QString marketScope);
  QCoro::Task<Json> getMarketBreadth();
  // The same reads passing a failure on, so the caller tells a failed read
  // from an empty answer. The sectors are the one list "sectors".
  QCoro::Task<MarketLists> fetchTechnicalIndicators(QString marketScope);
  QCoro::Task<MarketLists> fetchMarketMovers(QString marketScope);
  QCoro::Task<MarketLists> fetchSectorPerformance();
  QCoro::Task<std::vector<Json>> getSectorPerformance();
  QCoro::Task<Json> getMarketIndices();
  QCoro::Task<bool> isMarketOpen();

  // The fallback of getTechnicalIndicators: the ten lists, empty.
  static Json emptyIndicators();

 private:
  QCoro::Task<std::vector<Candle>> candles(QString ticker, QString period, QString failureLine);

  ApiClient &client_;
};

}  // namespace tarvolo
