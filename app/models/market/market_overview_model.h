#pragma once

#include "models/common/json_view.h"

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// A market figure read leniently: a number as itself, or text with only its
// digits, signs and "." kept ("$1,234.5" reads 1234.5); nothing for anything
// else, or text that keeps no number.
std::optional<double> parseMarketNumber(const JsonView &value);

// One company of the market lists (movers, indicator lists, sector members).
// Numbers are read with parseMarketNumber; where a figure has several keys
// the first that yields a number counts.
struct MarketRow {
  QString ticker;                   // "ticker", else "symbol" (any value's text form); empty when neither
  std::optional<QString> name;
  std::optional<QString> currency;  // the price's currency code
  std::optional<double> price;      // "price", else "lastPrice"
  std::optional<double> change;
  std::optional<double> changePercent;
  std::optional<double> volume;
  std::optional<double> volumeRatio;
  std::optional<double> return52Week;
  std::optional<double> rsi;               // "rsi", "RSI", "rsi14"
  std::optional<double> movingAverage50;   // "sma50", "ma50", "ema50"
  std::optional<double> movingAverage200;  // "sma200", "ma200", "ema200"
  std::optional<double> percentFromMA50;
  std::optional<double> percentFromMA200;
  std::optional<double> percentFromMA;
  std::optional<double> value;           // sector members: the weight (market capitalisation)
  std::optional<double> secondaryValue;  // sector members: the day's change as a share ("secondary_value")

  // Never fails: a member of another kind reads as absent.
  static MarketRow fromJson(const Json &json);
  static MarketRow fromJson(const JsonView &json);
  // The object elements of a list (anything else is left out; no list: none).
  static std::vector<MarketRow> listFromJson(const JsonView &list);

  // The figure the moving-average lists sort by: percentFromMA50 or 200.
  std::optional<double> percentFromMovingAverage(int period) const {
    return period == 200 ? percentFromMA200 : percentFromMA50;
  }
  std::optional<double> movingAverage(int period) const { return period == 200 ? movingAverage200 : movingAverage50; }

  bool operator==(const MarketRow &) const = default;
};

// The day's movers ("/market/movers").
struct MarketMovers {
  std::vector<MarketRow> gainers;
  std::vector<MarketRow> losers;
  std::vector<MarketRow> mostActive;

  static MarketMovers fromJson(const Json &json);  // an absent or mistyped list is empty
  bool holdsRows() const { return !gainers.empty() || !losers.empty() || !mostActive.empty(); }
  bool operator==(const MarketMovers &) const = default;
};

// The ten technical-indicator lists ("/market/indicators").
struct MarketIndicators {
  std::vector<MarketRow> overbought;
  std::vector<MarketRow> oversold;
  std::vector<MarketRow> nearSMA50Above;
  std::vector<MarketRow> nearSMA50Below;
  std::vector<MarketRow> nearSMA200Above;
  std::vector<MarketRow> nearSMA200Below;
  std::vector<MarketRow> newHighs;
  std::vector<MarketRow> newLows;
  std::vector<MarketRow> volumeSpikes;
  std::vector<MarketRow> lowVolume;

  static MarketIndicators fromJson(const Json &json);  // an absent or mistyped list is empty
  bool holdsRows() const;
  bool operator==(const MarketIndicators &) const = default;
};

// The advancing, declining and unchanged counts of the market
// ("/market/breadth"); a missing number counts as 0.
struct MarketBreadth {
  double advances = 0;
  double declines = 0;
  double unchanged = 0;
  double ratio = 0;

  static MarketBreadth fromJson(const Json &json);
  bool operator==(const MarketBreadth &) const = default;
};

// One index of the market indices ("SPY", "QQQ", "DIA", "IWM").
struct MarketIndexQuote {
  std::optional<double> price;
  std::optional<double> changePercent;
  bool operator==(const MarketIndexQuote &) const = default;
};
// The indices by symbol ("/market/indices"); members that are no object are
// left out.
QMap<QString, MarketIndexQuote> marketIndicesFromJson(const Json &json);

// An industry of a sector with its companies.
struct IndustryPerformance {
  QString name;
  std::vector<MarketRow> companies;
  bool operator==(const IndustryPerformance &) const = default;
};

// A sector of the sector performance ("/market/sectors"): its industries
// with their companies, or, without industries, its companies.
struct SectorPerformance {
  QString name;
  std::vector<IndustryPerformance> industries;
  std::vector<MarketRow> companies;

  static SectorPerformance fromJson(const Json &json);
  // The object elements of a list (anything else left out).
  static std::vector<SectorPerformance> listFromJson(const Json &list);
  bool operator==(const SectorPerformance &) const = default;
};

// A ticker's quote ("/market/{ticker}/quote"); numbers read as
// BaseModel::parseDouble reads them.
struct MarketQuote {
  std::optional<double> price;
  std::optional<double> changePercent;
  std::optional<double> volume;

  static MarketQuote fromJson(const Json &json);
  bool operator==(const MarketQuote &) const = default;
};

}  // namespace tarvolo
