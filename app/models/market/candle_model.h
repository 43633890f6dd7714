#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarvolo {

// Period kind of a candle.
enum class CandleDataType { daily, minute, realtime };

// "DAILY", "MINUTE" or "REALTIME".
const char *candleDataTypeJsonName(CandleDataType type);
// Upper-cased text compared with DAILY, MINUTE and REALTIME; anything else is daily.
CandleDataType candleDataTypeFromText(std::string_view text);

// One period of a security's price history with the indicators the backend
// computes per period. Prices and volume are read strictly.
struct Candle : BaseModel {
  QString ticker;
  DateTime date;
  CandleDataType dataType = CandleDataType::daily;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  std::optional<double> adjClose;
  BigInt volume;
  std::optional<BigInt> unadjustedVolume;
  std::optional<BigInt> avgVolume;
  std::optional<double> change;
  std::optional<double> changePercent;
  std::optional<double> changeOverTime;
  std::optional<double> vwap;
  std::optional<QString> label;
  std::optional<BigInt> marketCap;
  std::optional<BigInt> enterpriseValue;
  std::optional<double> beta;
  std::optional<double> volatility;
  std::optional<double> rsi;
  std::optional<double> ma20;
  std::optional<double> ma50;
  std::optional<double> ma200;
  std::optional<double> bbUpper;
  std::optional<double> bbMiddle;
  std::optional<double> bbLower;
  std::optional<double> week52High;
  std::optional<double> week52Low;
  std::optional<double> dividendYield;
  std::optional<double> fcfYield;
  std::optional<double> earningsYield;

  // Throws JsonTypeError for a missing or mistyped strict member and
  // JsonFormatError when a volume is not integer text.
  static Candle fromJson(const Json &json);
  static Candle fromJson(const JsonView &json);
  // The 35 keys in declared order.
  Json toJson() const;

  // A JSON list of candles; one failing element fails the whole list.
  static std::vector<Candle> listFromJson(const Json &list);
  // The same, straight from JSON text through the fast parser (hot path).
  static std::vector<Candle> listFromJsonText(std::string_view text);

  static const records::Table<Candle> &table();

  bool operator==(const Candle &) const = default;
};

}  // namespace tarvolo
