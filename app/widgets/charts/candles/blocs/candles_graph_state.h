#pragma once

#include "models/common/date_time.h"
#include "models/market/candle_model.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace tarvolo {

struct CandlesGraphInitialV2 {
  bool operator==(const CandlesGraphInitialV2 &) const = default;
};

// The loaded candles with their span and ranges, and display settings that
// stay at their fixed values (the chart works out its own scales).
struct CandlesGraphLoadedV2 {
  std::vector<Candle> candles;         // sorted by date, oldest first
  std::vector<Candle> visibleCandles;  // what the chart shows
  QStringList indicators;              // always empty
  DateTime startDate;
  DateTime endDate;
  QString interval = QStringLiteral("1d");
  std::optional<double> minPrice;
  std::optional<double> maxPrice;
  std::optional<double> minVolume;
  std::optional<double> maxVolume;
  bool showVolume = true;
  bool showBollingerBands = false;
  bool showMacd = false;
  bool logScale = false;
  int bollingerPeriod = 20;
  int macdFastPeriod = 12;

  bool operator==(const CandlesGraphLoadedV2 &) const = default;
};

using CandlesGraphState = std::variant<CandlesGraphInitialV2, CandlesGraphLoadedV2>;

}  // namespace tarvolo
