/*
 * Converts a shared trade between JSON and memory through one key table, and turns a strategy
 * identifier into display text. Both fromJson overloads and toJson go through that table, so
 * reading and writing of a key are settled in one place. The published trade is carried as raw
 * JSON and is not parsed here.
 */
#include "models/trade/shared_trade_model.h"

#include "models/common/record_table_impl.h"

#include <QStringList>

#include <array>
#include <utility>

namespace tarvolo {

const records::Table<SharedTrade> &SharedTrade::table() {
  using F = records::Fields<SharedTrade>;
  static const records::Table<SharedTrade> table(
      "SharedTrade",
      {
          F::base(),
          {
              F::text({"userId"}, &SharedTrade::userId),
              F::text({"ticker"}, &SharedTrade::ticker),
              F::text({"strategy"}, &SharedTrade::strategy),
              // A non-object under either key is passed over.
              F::custom(
                  {"tradeData", "trade"},
                  [](SharedTrade &s, const records::FieldValues &v) {
                    // With {"tradeData": 5, "trade": {"id": "x"}} the second object is taken. The
                    // last branch assigns an object too, so the member holds an object after each
                    // read.
                    if (v[0].isObject()) s.tradeData = v[0].toJson();
                    else if (v[1].isObject()) s.tradeData = v[1].toJson();
                    else s.tradeData = Json::object();
                  },
                  "tradeData", [](const SharedTrade &s) -> Json { return s.tradeData; }),
              F::boolean({"isPublic"}, &SharedTrade::isPublic).orDefault(false),
          },
      });
  return table;
}

SharedTrade SharedTrade::fromJson(const Json &json) { return table().read(json); }
SharedTrade SharedTrade::fromJson(const JsonView &json) { return table().read(json); }
Json SharedTrade::toJson() const { return table().write(*this); }

QString SharedTrade::strategyLabel() const { return strategyLabel(strategy); }

QString SharedTrade::strategyLabel(const QString &strategy) {
  static const std::array<std::pair<const char *, const char *>, 9> kLabels{{
      {"covered_call", "Covered Call"},
      {"cash_secured_put", "Cash Secured Put"},
      {"short_strangle", "Short Strangle"},
      {"long_strangle", "Long Strangle"},
      {"short_straddle", "Short Straddle"},
      {"long_straddle", "Long Straddle"},
      {"iron_condor", "Iron Condor"},
      {"bull_put_spread", "Bull Put Spread"},
      {"bear_call_spread", "Bear Call Spread"},
  }};
  // The match is exact, so "Iron_Condor" misses the table and reaches the word splitting below.
  for (const auto &[id, label] : kLabels) {
    if (strategy == QLatin1String(id)) return QString::fromLatin1(label);
  }
  QStringList words = strategy.split(QLatin1Char('_'));
  for (QString &word : words) {
    // Only the first letter changes: "my_ironFly" becomes "My IronFly". Empty words stay in the
    // list, so a doubled underscore leaves two spaces.
    if (!word.isEmpty()) word = word.left(1).toUpper() + word.mid(1);
  }
  return words.join(QLatin1Char(' '));
}

template class records::Table<SharedTrade>;

}  // namespace tarvolo
