#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

namespace tarvolo {

// One result of the pattern correlation: a comparison ticker whose price
// window resembles the searched company's recent prices, with the matching
// strategy and the backend's trend and prediction figures. Snake_case keys;
// every member is read strictly, dates as ISO-8601 text.
struct Correlation : BaseModel {
  QString symbol;  // "symbol", else "ticker"; written as "ticker"
  QString second_ticker;
  DateTime target_date;
  DateTime start_date;
  DateTime end_date;
  QString strategy = QStringLiteral("close_spearman");  // "correlation_strategy", else "strategy"
  std::int64_t index = 0;
  std::int64_t length = 0;
  std::int64_t trend_real = 0;
  std::int64_t predictions_beta = 0;
  std::int64_t bull_trend = 0;
  std::int64_t bear_trend = 0;
  std::int64_t bear_last_close_higher = 0;
  std::int64_t bull_last_close_higher = 0;
  std::int64_t points_bull = 0;
  std::int64_t points_bear = 0;
  double beta = 0;
  double ohlc_beta = 0;
  double ta_beta = 0;
  double abs_beta = 0;
  double abs_ohlc_beta = 0;
  double abs_ta_beta = 0;
  double trend_predicted = 0;
  double prediction_growth_percent = 0;
  double prediction_top_downside_percent = 0;
  double prediction_top_upside_percent = 0;
  double pred_trix = 0;
  bool prediction_bullish = false;
  bool prediction_bearish = false;
  bool prediction_bottom_in = false;
  bool prediction_top_in = false;
  bool new_trend_bull = false;
  bool new_trend_bear = false;

  // Without "id" the id is symbol_secondTicker_targetDate made of the JSON
  // texts as given ("null" for a missing one). Fails with JsonTypeError on a
  // member of another kind, DateFormatError on date text that is no date.
  static Correlation fromJson(const Json &json);
  static Correlation fromJson(const JsonView &json);
  Json toJson() const;

  static const records::Table<Correlation> &table();

  bool operator==(const Correlation &) const = default;
};

}  // namespace tarvolo
