#pragma once

#include "models/common/big_int.h"
#include "models/common/date_time.h"
#include "models/common/json.h"
#include "models/common/json_errors.h"
#include "models/common/json_view.h"

#include <QString>

#include <optional>

namespace tarvolo {

// Base of the market and company records: identity and two time stamps, plus
// the four lenient readers. The lenient readers take any JSON value (absent and
// null included) and never fail: an unusable value gives an empty result.
//
// Records are immutable values: build them once (fromJson or aggregate
// initialisation) and change them by building a new one (copyWith).
struct BaseModel {
  QString id;
  DateTime createdAt;
  DateTime updatedAt;

  // Text in ISO-8601 form (see DateTime::parseIso8601); every other kind,
  // numbers included, gives empty. A date-time value is returned unchanged.
  static std::optional<DateTime> parseDateTime(const JsonView &value);
  static std::optional<DateTime> parseDateTime(const Json &value) { return parseDateTime(JsonView::of(value)); }
  static std::optional<DateTime> parseDateTime(const DateTime &value) { return value; }

  // A real unchanged, an integer converted, text as a floating-point literal
  // (white space around ignored; Infinity and NaN accepted); anything else, a
  // big integer included, gives empty.
  static std::optional<double> parseDouble(const JsonView &value);
  static std::optional<double> parseDouble(const Json &value) { return parseDouble(JsonView::of(value)); }
  static std::optional<double> parseDouble(const BigInt &) { return std::nullopt; }

  // An integer converted, a real truncated toward zero, text as a signed
  // decimal or 0x hexadecimal integer with white space around ("12.0" gives
  // empty); a big integer unchanged; anything else empty.
  static std::optional<BigInt> parseBigInt(const JsonView &value);
  static std::optional<BigInt> parseBigInt(const Json &value) { return parseBigInt(JsonView::of(value)); }
  static std::optional<BigInt> parseBigInt(const BigInt &value) { return value; }

  // parseDouble, and a big integer converted to the nearest real (money
  // amounts that may exceed the integer range).
  static std::optional<double> parseNumber(const JsonView &value) { return parseDouble(value); }
  static std::optional<double> parseNumber(const Json &value) { return parseDouble(JsonView::of(value)); }
  static std::optional<double> parseNumber(const BigInt &value) { return value.toDouble(); }

  bool operator==(const BaseModel &) const = default;
};

}  // namespace tarvolo
