/*
 * Converts one option record between JSON and the Option struct through a single static field
 * table, which both fromJson overloads read with and toJson writes with. Most numeric members pass
 * through two lenient parsers that turn unreadable input into 0, so a bad quote or greek does not
 * reject the whole record. The id, side, expiration and in-the-money flag use the table's stock
 * field kinds instead.
 */
#include "models/options/option_model.h"

#include "models/common/number_text.h"
#include "models/common/record_table_impl.h"

#include <cmath>
#include <limits>

namespace tarvolo {

double parseDoubleOrZero(const JsonView &value) {
  switch (value.kind()) {
    case JsonView::Kind::Int:
    case JsonView::Kind::UInt:
    case JsonView::Kind::Real:
      return value.number();
    case JsonView::Kind::Text:
      return parseFloatLiteral(value.text()).value_or(0.0);
    default:
      return 0.0;
  }
}

std::int64_t parseIntOrZero(const JsonView &value) {
  constexpr std::int64_t kMaxSafe = 9007199254740991;
  switch (value.kind()) {
    case JsonView::Kind::Int:
      return value.int64();
    case JsonView::Kind::UInt:
      // The stored value is not looked at: any UInt becomes the int64 maximum, so this relies on
      // integers that fit arriving as Int.
      return std::numeric_limits<std::int64_t>::max();
    case JsonView::Kind::Real: {
      const double d = value.real();
      // NaN fails every comparison below, so without this test it would reach the cast, where the
      // result is undefined.
      if (std::isnan(d)) return 0;
      if (std::isinf(d)) return d > 0 ? kMaxSafe : -kMaxSafe;
      // The bound is 2^63 as a double. The int64 maximum, 2^63 - 1, has no exact double, so the
      // test is >= and 2^63 itself is clamped before the cast could overflow.
      if (d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
      // The cast drops the fraction: 30.9 gives 30 and -1.5 gives -1.
      return static_cast<std::int64_t>(d);
    }
    case JsonView::Kind::Text:
      return parseInt64Literal(value.text()).value_or(0);
    default:
      return 0;
  }
}

namespace {

using OptionFields = records::Fields<Option>;

// Binds one key to one double member for both directions. The lambdas capture the member pointer
// by value, so they stay valid after this helper returns and for as long as the table lives.
records::Field<Option> real(std::string_view key, double Option::*member) {
  return OptionFields::custom(
      {key}, [member](Option &o, const records::FieldValues &v) { o.*member = parseDoubleOrZero(v[0]); }, key,
      [member](const Option &o) -> Json { return o.*member; });
}

records::Field<Option> integer(std::string_view key, std::int64_t Option::*member) {
  return OptionFields::custom(
      {key}, [member](Option &o, const records::FieldValues &v) { o.*member = parseIntOrZero(v[0]); }, key,
      [member](const Option &o) -> Json { return o.*member; });
}

}  // namespace

const records::Table<Option> &Option::table() {
  // Built on the first call and reused afterwards; C++ makes this initialisation safe when several
  // threads arrive together.
  static const records::Table<Option> table(
      "Option", {
                    OptionFields::text({"optionId"}, &Option::optionId),
                    OptionFields::integer({"expiration"}, &Option::expiration),
                    real("strike", &Option::strike),
                    OptionFields::text({"side"}, &Option::side),
                    integer("dte", &Option::dte),
                    real("bid", &Option::bid),
                    real("ask", &Option::ask),
                    real("mid", &Option::mid),
                    OptionFields::custom(
                        {"last"}, [](Option &o, const records::FieldValues &v) { o.last = parseDoubleOrZero(v[0]); },
                        "last", [](const Option &o) -> Json { return o.last ? Json(*o.last) : Json(nullptr); }),
                    integer("volume", &Option::volume),
                    integer("openInterest", &Option::openInterest),
                    real("iv", &Option::iv),
                    real("delta", &Option::delta),
                    real("gamma", &Option::gamma),
                    real("theta", &Option::theta),
                    real("vega", &Option::vega),
                    real("rho", &Option::rho),
                    real("underlyingPrice", &Option::underlyingPrice),
                    real("extrinsicValue", &Option::extrinsicValue),
                    real("intrinsicValue", &Option::intrinsicValue),
                    OptionFields::boolean({"inTheMoney"}, &Option::inTheMoney),
                    integer("bidSize", &Option::bidSize),
                    integer("askSize", &Option::askSize),
                });
  return table;
}

Option Option::fromJson(const Json &json) { return table().read(json); }
Option Option::fromJson(const JsonView &json) { return table().read(json); }
Json Option::toJson() const { return table().write(*this); }

// Compiles the table's members for Option in this file, which includes the implementation header.
template class records::Table<Option>;

}  // namespace tarvolo
