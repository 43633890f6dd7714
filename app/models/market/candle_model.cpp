/*
 * Converts candles from and to JSON through one table of fields. The single reader, the list
 * readers and toJson all go through that table, so a member of Candle that is not listed there is
 * neither read nor written. The period kind is the one field with its own conversion, done by the
 * two text functions defined first.
 */
#include "models/market/candle_model.h"

#include "models/common/json_document.h"
#include "models/common/record_table_impl.h"

#include <QByteArray>

namespace tarvolo {

const char *candleDataTypeJsonName(CandleDataType type) {
  switch (type) {
    case CandleDataType::realtime:
      return "REALTIME";
    case CandleDataType::minute:
      return "MINUTE";
    // Daily shares the return after the switch, which also covers a value outside the enum. With
    // no default label, the compiler can warn when a new kind is not handled here.
    case CandleDataType::daily:
      break;
  }
  return "DAILY";
}

// ASCII text, the usual case, is upper-cased byte by byte without building a QString; a single
// byte of 0x80 or above sends the original text to the slower path.
CandleDataType candleDataTypeFromText(std::string_view text) {
  bool ascii = true;
  std::string upperAscii(text);
  for (char &ch : upperAscii) {
    // The cast is needed because char may be signed: the byte 0xC4 would then be negative and pass
    // for ASCII.
    if (static_cast<unsigned char>(ch) >= 0x80) ascii = false;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  if (ascii) {
    if (upperAscii == "DAILY") return CandleDataType::daily;
    if (upperAscii == "MINUTE") return CandleDataType::minute;
    if (upperAscii == "REALTIME") return CandleDataType::realtime;
    // Final for ASCII text, since the full case mapping could not turn it into a different match.
    return CandleDataType::daily;
  }
  // Full case mapping for other text (a dotless i upper-cases to I).
  const QString upper = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper();
  if (upper == u"DAILY") return CandleDataType::daily;
  if (upper == u"MINUTE") return CandleDataType::minute;
  if (upper == u"REALTIME") return CandleDataType::realtime;
  return CandleDataType::daily;
}

const records::Table<Candle> &Candle::table() {
  using F = records::Fields<Candle>;
  // Built once on the first call; later calls return the same table.
  static const records::Table<Candle> table(
      "Candle",
      {
          F::base(),
          {
              F::text({"ticker"}, &Candle::ticker),
              F::date({"date"}, &Candle::date).orNow(),
              F::custom(
                  {"dataType"},
                  [](Candle &c, const records::FieldValues &v) {
                    // Without the key, dataType keeps its default, daily.
                    if (v[0].isMissing()) return;
                    // Only the kind of value is strict: a number throws, whereas an unknown text
                    // such as "WEEKLY" is accepted as daily and is written back as "DAILY".
                    if (!v[0].isText()) throw JsonTypeError("dataType", "text");
                    c.dataType = candleDataTypeFromText(v[0].text());
                  },
                  "dataType", [](const Candle &c) { return Json(candleDataTypeJsonName(c.dataType)); }),
              F::number({"open"}, &Candle::open),
              F::number({"high"}, &Candle::high),
              F::number({"low"}, &Candle::low),
              F::number({"close"}, &Candle::close),
              F::number({"adjClose"}, &Candle::adjClose),
              F::integerText({"volume"}, &Candle::volume),
              F::integerText({"unadjustedVolume"}, &Candle::unadjustedVolume),
              F::integerText({"avgVolume"}, &Candle::avgVolume),
              F::number({"change"}, &Candle::change),
              F::number({"changePercent"}, &Candle::changePercent),
              F::number({"changeOverTime"}, &Candle::changeOverTime),
              F::number({"vwap"}, &Candle::vwap),
              F::text({"label"}, &Candle::label),
              F::integerText({"marketCap"}, &Candle::marketCap),
              F::integerText({"enterpriseValue"}, &Candle::enterpriseValue),
              F::number({"beta"}, &Candle::beta),
              F::number({"volatility"}, &Candle::volatility),
              F::number({"rsi"}, &Candle::rsi),
              F::number({"ma20"}, &Candle::ma20),
              F::number({"ma50"}, &Candle::ma50),
              F::number({"ma200"}, &Candle::ma200),
              F::number({"bbUpper"}, &Candle::bbUpper),
              F::number({"bbMiddle"}, &Candle::bbMiddle),
              F::number({"bbLower"}, &Candle::bbLower),
              F::number({"week52High"}, &Candle::week52High),
              F::number({"week52Low"}, &Candle::week52Low),
              F::number({"dividendYield"}, &Candle::dividendYield),
              F::number({"fcfYield"}, &Candle::fcfYield),
              F::number({"earningsYield"}, &Candle::earningsYield),
          },
      });
  return table;
}

Candle Candle::fromJson(const Json &json) { return table().read(json); }
Candle Candle::fromJson(const JsonView &json) { return table().read(json); }
Json Candle::toJson() const { return table().write(*this); }

std::vector<Candle> Candle::listFromJson(const Json &list) { return table().readList(list); }

std::vector<Candle> Candle::listFromJsonText(std::string_view text) {
  std::vector<Candle> out;
  // The candles are completed inside the callback, and root is not used after it returns.
  withJsonDocument(text, [&](const JsonView &root) { out = table().readList(root); });
  return out;
}

// Compiles the table's members for Candle here, where the included implementation header makes
// their definitions visible, so that other sources can link against them.
template class records::Table<Candle>;

}  // namespace tarvolo
