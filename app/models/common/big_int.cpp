#include "models/common/big_int.h"

#include "models/common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarvolo {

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
    std::from_chars(s.data(), s.data() + s.size(), v, hex ? 16 : 10);
    return BigInt(negative ? -v : v);
  }
  Value v;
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
      v *= kPow10[n];
      v += chunk;
      i += n;
    }
  }
  if (negative) v = -v;
  return BigInt(std::move(v));
}

std::optional<BigInt> BigInt::fromDoubleTruncated(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const double t = std::trunc(d);
  if (std::fabs(t) < 9.2e18) return BigInt(static_cast<std::int64_t>(t));
  int exp = 0;
  const double frac = std::frexp(std::fabs(t), &exp);  // |t| = frac * 2^exp, frac in [0.5, 1)
  Value mantissa(static_cast<std::int64_t>(std::ldexp(frac, 53)));
  mantissa <<= (exp - 53);
  if (t < 0) mantissa = -mantissa;
  return BigInt(std::move(mantissa));
}

std::string BigInt::toString() const {
  if (fitsInt64()) return std::to_string(value_.convert_to<std::int64_t>());
  return value_.str();
}

double BigInt::toDouble() const {
  if (fitsInt64()) return static_cast<double>(value_.convert_to<std::int64_t>());
  // Correctly rounded through the decimal text.
  const std::string text = value_.str();
  double d = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec == std::errc::result_out_of_range) return value_.sign() < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return d;
}

bool BigInt::fitsInt64() const {
  static const Value kMin(std::numeric_limits<std::int64_t>::min());
  static const Value kMax(std::numeric_limits<std::int64_t>::max());
  return value_ >= kMin && value_ <= kMax;
}

std::int64_t BigInt::toInt64Saturating() const {
  if (fitsInt64()) return value_.convert_to<std::int64_t>();
  return value_.sign() < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace tarvolo
