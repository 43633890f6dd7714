#pragma once

#include "models/common/json.h"
#include "models/common/json_view.h"
#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tarvolo {

// Lenient readers of the option chain: anything unreadable is 0.
// null 0; an integer converted; a real unchanged; text as a decimal literal
// (blanks around allowed), 0 when it does not parse; any other kind 0.
double parseDoubleOrZero(const JsonView &value);
// null 0; an integer unchanged (clamped to 64 bits); a real truncated toward
// zero (NaN 0, the infinities ±9007199254740991); text as a signed decimal or
// 0x hexadecimal integer with blanks around ("30.0" gives 0); any other kind 0.
std::int64_t parseIntOrZero(const JsonView &value);

// One listed option contract as the chain delivers it. A plain value: the chain
// files copies by expiration, side and strike, and trade legs embed one.
struct Option {
  QString optionId;
  std::int64_t expiration = 0;  // seconds since the epoch
  double strike = 0;
  QString side = QStringLiteral("call");  // "call" or "put"
  std::int64_t dte = 0;                   // days to expiration as delivered
  double bid = 0;
  double ask = 0;
  double mid = 0;
  std::optional<double> last;  // set by every read
  std::int64_t volume = 0;
  std::int64_t openInterest = 0;
  double iv = 0;
  double delta = 0;
  double gamma = 0;
  double theta = 0;
  double vega = 0;
  double rho = 0;
  double underlyingPrice = 0;
  double extrinsicValue = 0;
  double intrinsicValue = 0;
  bool inTheMoney = false;
  std::int64_t bidSize = 0;
  std::int64_t askSize = 0;

  bool isCall() const { return side == QLatin1String("call"); }
  bool isPut() const { return side == QLatin1String("put"); }

  // "optionId" and "side" must be text, "expiration" a JSON integer and
  // "inTheMoney" a boolean (JsonTypeError otherwise); the other members are
  // read with parseDoubleOrZero / parseIntOrZero and never fail.
  static Option fromJson(const Json &json);
  static Option fromJson(const JsonView &json);
  // All 23 keys, always, in member order.
  Json toJson() const;

  static const records::Table<Option> &table();

  bool operator==(const Option &) const = default;
};

}  // namespace tarvolo
