/*
 * Parses, converts and compares integers that may outgrow 64 bits. Short texts and moderate reals
 * become a plain 64-bit value directly; the rest are computed in arbitrary precision and pass
 * through one function that moves them back to the small form when they fit. Comparison, sign and
 * clamping rely on that: a value in the big form is known to lie outside the 64-bit range.
 */
#include "models/common/big_int.h"

#include "models/common/number_text.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarvolo {

using BigIntValue = boost::multiprecision::cpp_int;

struct BigInt::Big {
  BigIntValue value;
};

// Builds and reads the arbitrary-precision form; keeps the one-representation rule.
struct BigIntAccess {
  static BigInt of(BigIntValue v) {
    static const BigIntValue kMin(std::numeric_limits<std::int64_t>::min());
    static const BigIntValue kMax(std::numeric_limits<std::int64_t>::max());
    BigInt out;
    if (v >= kMin && v <= kMax) {
      out.small_ = v.convert_to<std::int64_t>();
    } else {
      out.big_ = std::make_shared<const BigInt::Big>(BigInt::Big{std::move(v)});
    }
    return out;
  }
};

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<BigInt> BigInt::parse(std::string_view text) {
  std::string_view s = trimWhiteSpace(text);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  bool hex = false;
  // The size test demands a digit after the prefix, so a bare "0x" is read as decimal and fails at
  // the x.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s) {
    if (hex ? hexValue(c) < 0 : (c < '0' || c > '9')) return std::nullopt;
  }
  // Fast path: up to 18 decimal or 15 hex digits fit a 64-bit integer.
  if ((!hex && s.size() <= 18) || (hex && s.size() <= 15)) {
    std::int64_t v = 0;
    // The result needs no check: the loop above has admitted digits only, and at these lengths
    // neither the value nor its negation can overflow.
    std::from_chars(s.data(), s.data() + s.size(), v, hex ? 16 : 10);
    return BigInt(negative ? -v : v);
  }
  BigIntValue v;
  if (hex) {
    for (char c : s) {
      v <<= 4;
      v += hexValue(c);
    }
  } else {
    // Nine decimal digits at a time.
    std::size_t i = 0;
    while (i < s.size()) {
      const std::size_t n = std::min<std::size_t>(9, s.size() - i);
      std::uint32_t chunk = 0;
      std::from_chars(s.data() + i, s.data() + i + n, chunk);
      static constexpr std::uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
      // The last chunk may be shorter, so the factor follows its length: 20 digits split into 9, 9
      // and 2, and the last step multiplies by 100.
      v *= kPow10[n];
      v += chunk;
      i += n;
    }
  }
  if (negative) v = -v;
  return BigIntAccess::of(std::move(v));
}

std::optional<BigInt> BigInt::fromDoubleTruncated(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const double t = std::trunc(d);
  // The bound sits just under 2^63, beyond which the cast would be undefined.
  if (std::fabs(t) < 9.2e18) return BigInt(static_cast<std::int64_t>(t));
  int exp = 0;
  const double frac = std::frexp(std::fabs(t), &exp);  // |t| = frac * 2^exp, frac in [0.5, 1)
  // Scaling by 2^53 makes the significand a whole number without loss. For 2^64, frexp gives 0.5
  // and 65, the mantissa is 2^52 and the shift by 12 restores 2^64. The shift count stays positive
  // because exp is at least 63 here.
  BigIntValue mantissa(static_cast<std::int64_t>(std::ldexp(frac, 53)));
  mantissa <<= (exp - 53);
  if (t < 0) mantissa = -mantissa;
  return BigIntAccess::of(std::move(mantissa));
}

BigInt BigInt::fromUnsigned(std::uint64_t v) { return BigIntAccess::of(BigIntValue(v)); }

int BigInt::compare(const BigInt &a, const BigInt &b) {
  if (!a.big_ && !b.big_) return a.small_ < b.small_ ? -1 : a.small_ > b.small_ ? 1 : 0;
  // A big value lies outside the 64-bit range, so its sign orders it against a small one.
  if (!b.big_) return a.big_->value.sign();
  if (!a.big_) return -b.big_->value.sign();
  return a.big_->value.compare(b.big_->value);
}

// Requires the big form; the pointer is not checked here.
int BigInt::bigSign() const { return big_->value.sign(); }

std::string BigInt::toString() const {
  if (!big_) return std::to_string(small_);
  return big_->value.str();
}

double BigInt::toDouble() const {
  if (!big_) return static_cast<double>(small_);
  // Correctly rounded through the decimal text.
  const std::string text = big_->value.str();
  double d = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  // On overflow from_chars leaves d untouched, so without this line a huge value would come back
  // as 0.
  if (ec == std::errc::result_out_of_range) return big_->value.sign() < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return d;
}

std::int64_t BigInt::toInt64Saturating() const {
  if (!big_) return small_;
  return big_->value.sign() < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace tarvolo
