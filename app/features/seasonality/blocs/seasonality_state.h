#pragma once

#include "features/seasonality/models/daily_closes.h"
#include "features/seasonality/services/seasonality_service.h"

#include <QList>
#include <QMap>
#include <QString>

#include <variant>

namespace tarvolo {

// Per year, the change since the year's first close in percent, one value
// per trading day.
using YearlyPaths = QMap<int, QList<double>>;

struct SeasonalityInitial {
  bool operator==(const SeasonalityInitial &) const = default;
};
struct SeasonalityLoading {
  bool operator==(const SeasonalityLoading &) const = default;
};
// The lists and maps are implicitly shared: a period change copies no candle.
struct SeasonalityLoaded {
  QString ticker;
  Company company;
  QList<Company> peers;
  QMap<QString, SeasonalityCandles> candlesByTicker;
  QMap<QString, YearlyPaths> yearlyReturns;
  QString selectedPeriod = QStringLiteral("3y");
  // The company's ticker first, then the peers', as they were fetched.
  QStringList tickerOrder;
  // Per ticker, its (date, close) series made once from the candles: the
  // charts recompute from these alone.
  QMap<QString, DailyCloses> closesByTicker;
  bool operator==(const SeasonalityLoaded &) const = default;
};
struct SeasonalityError {
  QString message;
  bool operator==(const SeasonalityError &) const = default;
};

using SeasonalityState = std::variant<SeasonalityInitial, SeasonalityLoading, SeasonalityLoaded, SeasonalityError>;

// One cumulative path per ticker and calendar year (see the holder).
QMap<QString, YearlyPaths> groupCandlesByYear(const QMap<QString, SeasonalityCandles> &candlesByTicker);
QMap<QString, YearlyPaths> groupClosesByYear(const QMap<QString, DailyCloses> &closesByTicker);
QMap<QString, DailyCloses> dailyClosesByTicker(const QMap<QString, SeasonalityCandles> &candlesByTicker);

}  // namespace tarvolo
