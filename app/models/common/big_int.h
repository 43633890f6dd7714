#pragma once

#include <cstdint>
#include <limits>
#include <memory>
// After <memory>: Qt's moc cannot read <compare> as the first standard header.
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvolo {

// A signed integer of arbitrary size (market capitalisations, enterprise
// values, traded volumes). Values that fit 64 bits are kept without
// allocation; larger ones live in an immutable arbitrary-precision value that
// copies share. The arbitrary-precision arithmetic stays in big_int.cpp: this
// header is read by every record, and the multiprecision headers would cost
// every one of those files seconds of compile time.
class BigInt {
 public:
  BigInt() = default;
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  BigInt(T v) {  // NOLINT(google-explicit-constructor): integers convert freely
    if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)) {
      small_ = static_cast<std::int64_t>(v);
    } else if (v <= static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
      small_ = static_cast<std::int64_t>(v);
    } else {
      *this = fromUnsigned(static_cast<std::uint64_t>(v));
    }
  }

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
  bool fitsInt64() const { return !big_; }
  int sign() const { return big_ ? bigSign() : (small_ > 0) - (small_ < 0); }

  friend bool operator==(const BigInt &a, const BigInt &b) {
    if (!a.big_ && !b.big_) return a.small_ == b.small_;
    return compare(a, b) == 0;
  }
  friend std::strong_ordering operator<=>(const BigInt &a, const BigInt &b) {
    if (!a.big_ && !b.big_) return a.small_ <=> b.small_;
    const int c = compare(a, b);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
  }

 private:
  struct Big;
  friend struct BigIntAccess;
  static BigInt fromUnsigned(std::uint64_t v);
  static int compare(const BigInt &a, const BigInt &b);
  int bigSign() const;

  // Exactly one representation: `big_` is set only for values outside the
  // 64-bit range, so equal values compare equal member by member.
  std::int64_t small_ = 0;
  std::shared_ptr<const Big> big_;
};

}  // namespace tarvolo
