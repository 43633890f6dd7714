#pragma once

#include "models/market/candle_model.h"
#include "models/market/market_overview_model.h"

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
  QCoro::Task<std::optional<MarketQuote>> getQuote(QString ticker);
  // Failures give empty lists, zero counts, no indices or no sectors.
  QCoro::Task<MarketIndicators> getTechnicalIndicators(QString marketScope);
  QCoro::Task<MarketMovers> getMarketMovers(QString marketScope);
  QCoro::Task<MarketBreadth> getMarketBreadth();
  QCoro::Task<std::vector<SectorPerformance>> getSectorPerformance();
  QCoro::Task<QMap<QString, MarketIndexQuote>> getMarketIndices();
  // The same reads passing a failure on, so the caller tells a failed read
  // from an empty answer.
  QCoro::Task<MarketIndicators> fetchTechnicalIndicators(QString marketScope);
  QCoro::Task<MarketMovers> fetchMarketMovers(QString marketScope);
  QCoro::Task<std::vector<SectorPerformance>> fetchSectorPerformance();
  QCoro::Task<bool> isMarketOpen();

 private:
  QCoro::Task<std::vector<Candle>> candles(QString ticker, QString period, QString failureLine);

  ApiClient &client_;
};

}  // namespace tarvolo
