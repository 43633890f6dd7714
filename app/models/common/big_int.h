#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// A signed integer of arbitrary size (market capitalisations, enterprise
// values, traded volumes). Values that fit 64 bits are kept without allocation.
class BigInt {
 public:
  using Value = boost::multiprecision::cpp_int;

  BigInt() = default;
  template <std::integral T>
  BigInt(T v) : value_(v) {}  // NOLINT(google-explicit-constructor): integers convert freely
  explicit BigInt(Value v) : value_(std::move(v)) {}

    // Optional white space, optional sign, then decimal digits or 0x/0X and hex
  // digits (either case), optional white space. Empty when the text does not
  // parse ("12.0", "", "0x" give empty).
  static std::optional<BigInt> parse(std::string_view text);

  // The whole part of a finite real (truncated toward zero); empty for NaN and
  // the infinities.
  static std::optional<BigInt> fromDoubleTruncated(double v);

  // Decimal digits with a leading minus sign when negative.
  std::string toString() const;
  // The nearest real number (ties to even).
  double toDouble() const;
  // The value clamped to the 64-bit range.
  std::int64_t toInt64Saturating() const;
  bool fitsInt64() const;
  int sign() const { return value_.sign(); }

  const Value &value() const { return value_; }

  friend bool operator==(const BigInt &a, const BigInt &b) { return a.value_ == b.value_; }
  friend std::strong_ordering operator<=>(const BigInt &a, const BigInt &b) {
    const int c = a.value_.compare(b.value_);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

 private:
  Value value_;
};

}  // namespace tarvolo
