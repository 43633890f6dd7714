#pragma once

#include "models/common/json.h"
#include "models/market/candle_model.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;

// Market-wide and per-ticker market reads. No failure reaches the caller:
// each operation gives its fixed empty value and writes a debug line.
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
