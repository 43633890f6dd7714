/*
 * Maps one pattern-correlation result between JSON and a struct, using snake_case keys and a table
 * built on first use. Reading is strict, with absent figures becoming zero or false and absent
 * dates the current time. The id is the special case: when the JSON has none, it is composed from
 * the tickers and target date, so its field reads five keys but writes only "id".
 */
#include "models/actors/correlation_model.h"

#include "models/common/record_table_impl.h"
#include "models/trade/record_rules.h"

namespace tarvolo {

const records::Table<Correlation> &Correlation::table() {
  using R = Correlation;
  using F = records::Fields<R>;
  using RF = RuleFields<R>;
  // These three helpers bind a key to a member together with its default, so that a missing figure
  // reads as 0, 0.0 or false. A zero in the struct therefore does not show whether the key was
  // present.
  const auto integer = [](std::string_view key, std::int64_t R::*m) { return F::integer({key}, m).orDefault(std::int64_t{0}); };
  const auto real = [](std::string_view key, double R::*m) { return F::number({key}, m).orDefault(0.0); };
  const auto flag = [](std::string_view key, bool R::*m) { return F::boolean({key}, m).orDefault(false); };
  static const records::Table<R> table(
      "Correlation",
      {
          F::custom(
              {"id", "symbol", "ticker", "second_ticker", "target_date"},
              [](R &r, const records::FieldValues &v) {
                // A given id wins and must be text; the composed one is not considered then. Since
                // toJson() writes the id, a record read back from its own output keeps it even
                // though "symbol" is written as "ticker".
                if (!v[0].isMissing()) {
                  r.id = jsonread::text(v[0], "id");
                  return;
                }
                // Same preference as the symbol field below, so the id and the member are taken
                // from the same key.
                const JsonView &symbol = v[1].isMissing() ? v[2] : v[1];
                // Symbol "AAA", second_ticker "BBB" and target_date "2024-03-15" give
                // "AAA_BBB_2024-03-15". The raw JSON texts are used rather than the parsed
                // members: an absent target_date becomes the current time in the member but "null"
                // here, so reading the same JSON twice gives the same id. Two spellings of one
                // date do give different ids.
                r.id = QString::fromStdString(textForm(symbol) + "_" + textForm(v[3]) + "_" + textForm(v[4]));
              },
              "id", [](const R &r) -> Json { return r.id.toStdString(); }),
          F::text({"symbol", "ticker"}, &R::symbol).orDefault(QString()).as("ticker"),
          F::text({"second_ticker"}, &R::second_ticker).orDefault(QString()),
          RF::strictDateOrNow("target_date", &R::target_date),
          RF::strictDateOrNow("start_date", &R::start_date),
          RF::strictDateOrNow("end_date", &R::end_date),
          F::text({"correlation_strategy", "strategy"}, &R::strategy).orDefault(QStringLiteral("close_spearman")).as("strategy"),
          integer("index", &R::index),
          integer("length", &R::length),
          integer("trend_real", &R::trend_real),
          integer("predictions_beta", &R::predictions_beta),
          integer("bull_trend", &R::bull_trend),
          integer("bear_trend", &R::bear_trend),
          integer("bear_last_close_higher", &R::bear_last_close_higher),
          integer("bull_last_close_higher", &R::bull_last_close_higher),
          integer("points_bull", &R::points_bull),
          integer("points_bear", &R::points_bear),
          real("beta", &R::beta),
          real("ohlc_beta", &R::ohlc_beta),
          real("ta_beta", &R::ta_beta),
          real("abs_beta", &R::abs_beta),
          real("abs_ohlc_beta", &R::abs_ohlc_beta),
          real("abs_ta_beta", &R::abs_ta_beta),
          real("trend_predicted", &R::trend_predicted),
          real("prediction_growth_percent", &R::prediction_growth_percent),
          real("prediction_top_downside_percent", &R::prediction_top_downside_percent),
          real("prediction_top_upside_percent", &R::prediction_top_upside_percent),
          real("pred_trix", &R::pred_trix),
          flag("prediction_bullish", &R::prediction_bullish),
          flag("prediction_bearish", &R::prediction_bearish),
          flag("prediction_bottom_in", &R::prediction_bottom_in),
          flag("prediction_top_in", &R::prediction_top_in),
          flag("new_trend_bull", &R::new_trend_bull),
          flag("new_trend_bear", &R::new_trend_bear),
          RF::strictDateOrNow("created_at", &R::createdAt),
          RF::strictDateOrNow("updated_at", &R::updatedAt),
      });
  return table;
}

Correlation Correlation::fromJson(const Json &json) { return table().read(json); }
Correlation Correlation::fromJson(const JsonView &json) { return table().read(json); }
Json Correlation::toJson() const { return table().write(*this); }

// Keeps the table's template code in this source file; the model header sees only its forward
// declaration.
template class records::Table<Correlation>;

}  // namespace tarvolo
