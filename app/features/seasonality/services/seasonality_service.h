#pragma once

#include "models/company/company_model.h"
#include "models/market/candle_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvolo {

class CompanyService;
class MarketDataService;

using SeasonalityCandles = QList<Candle>;
using SeasonalityClock = std::function<DateTime()>;

// Ten years of daily candles and the company lists for the seasonality
// screen. Every operation gives an empty result instead of failing (and
// writes an error line), but for the caller's stop.
class SeasonalityService {
 public:
  // The span of candles asked for: 3650 days back from now.
  static constexpr int kHistoryDays = 3650;

  explicit SeasonalityService(SeasonalityClock clock = {});
  virtual ~SeasonalityService();

  // Oldest first.
  virtual QCoro::Task<SeasonalityCandles> getDailyCandles(QString ticker);
  virtual QCoro::Task<QList<Company>> getAllCompanies();
  // In ticker order; a ticker that cannot be fetched is left out.
  virtual QCoro::Task<QList<Company>> getCompaniesByTickers(QStringList tickers);

 private:
  SeasonalityClock clock_;
  std::unique_ptr<MarketDataService> market_;
  CompanyService &companies_;
};

}  // namespace tarvolo
