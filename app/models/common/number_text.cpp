/*
 * Converts text to doubles and 64-bit integers, and doubles back to text, without regard to the
 * locale. Both parsers trim white space, take off one sign themselves and require the rest to be
 * consumed in full; anything else yields nullopt. The writer takes the shortest digits that read
 * back to the same double and places the decimal point itself.
 */
#include "models/common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarvolo {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the white-space character that starts at text[pos], 0 when none.
std::size_t spaceAt(std::string_view text, std::size_t pos) {
  // Callers must pass pos below text.size(), as this byte is read unchecked.
  const auto c = static_cast<unsigned char>(text[pos]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  // Bytes below 0xC2 are ASCII, continuation bytes or invalid lead bytes, so none left here starts
  // a multi-byte space.
  if (c < 0xC2) return 0;
  // The remaining length is checked before each further byte is read, so a sequence cut off at the
  // end counts as no space.
  const std::size_t left = text.size() - pos;
  if (c == 0xC2 && left >= 2 && static_cast<unsigned char>(text[pos + 1]) == 0xA0) return 2;  // U+00A0
  if (left < 3) return 0;
  const auto b1 = static_cast<unsigned char>(text[pos + 1]);
  const auto b2 = static_cast<unsigned char>(text[pos + 2]);
  if (c == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                      // U+1680
  if (c == 0xE2 && b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;  // U+2000..200A, 2028, 2029, 202F
  if (c == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                      // U+205F
  if (c == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                      // U+3000
  if (c == 0xEF && b1 == 0xBB && b2 == 0xBF) return 3;                      // U+FEFF
  return 0;
}

// Length of a white-space character that ends at text[end - 1], 0 when none.
std::size_t spaceBefore(std::string_view text, std::size_t end) {
  // Tries starts one to three bytes back and accepts only a space that ends exactly at end. For
  // U+00A0 the lone byte 0xA0 fails at length 1, and 0xC2 0xA0 matches at length 2.
  for (std::size_t len = 1; len <= 3 && len <= end; ++len) {
    const std::size_t n = spaceAt(text, end - len);
    if (n == len) return len;
  }
  return 0;
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t n = spaceAt(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t n = spaceBefore(text.substr(0, end), end);
    if (n == 0 || end - n < begin) break;
    end -= n;
  }
  return text.substr(begin, end - begin);
}

std::optional<double> parseFloatLiteral(std::string_view text) {
  std::string_view s = trimWhiteSpace(text);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    // from_chars does not accept a '+'. A second sign, as in "+-5", then fails the digit check
    // below.
    s.remove_prefix(1);
  }
  if (s == "Infinity") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();

  // Validate the literal grammar and note where the significant digits start.
  std::size_t i = 0;
  // The grammar is checked by hand because from_chars would also take spellings such as "inf" and
  // "nan".
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && isAsciiDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isAsciiDigit(s[i])) ++i, ++fracDigits;
  }
  // One side of the point may be empty, so "5." and ".5" pass while "." alone does not.
  if (intDigits == 0 && fracDigits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    std::size_t expDigits = 0;
    while (i < s.size() && isAsciiDigit(s[i])) {
      // Growth stops at 100000000 or more, so the exponent stays below 1000000000 and cannot
      // overflow; further digits are still consumed.
      if (exponent < 100000000) exponent = exponent * 10 + (s[i] - '0');
      ++i, ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != s.size()) return std::nullopt;

  double value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the decimal exponent of the
    // first non-zero digit.
    long long firstDigitExp = 0;
    bool found = false;
    std::size_t pos = 0;
    // Reads the number as 0.d... times 10^place, with d the first non-zero digit. In "12e400"
    // place is 2, and 2 + 400 is positive, so the result is infinity. In "0.001e-400" place falls
    // from 1 to -2, and -402 gives zero.
    long long place = static_cast<long long>(intDigits);
    for (; pos < s.size() && (isAsciiDigit(s[pos]) || s[pos] == '.'); ++pos) {
      if (s[pos] == '.') continue;
      if (s[pos] != '0') {
        firstDigitExp = place;
        found = true;
        break;
      }
      --place;
    }
    if (!found) value = 0.0;
    else value = (firstDigitExp + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc() || ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  // The sign is applied to zero too, so "-0" and "-1e-400" both return -0.0.
  return negative ? -value : value;
}

std::optional<std::int64_t> parseInt64Literal(std::string_view text) {
  std::string_view s = trimWhiteSpace(text);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" is too short for the prefix, stays decimal and fails at the 'x'. The sign comes
  // before the prefix, so "-0x10" is -16; a leading zero alone stays decimal, so "010" is 10.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  // from_chars accepts no sign here, so a '-' inside the digits cannot slip through.
  if (negative) {
    // The negative range reaches one further, to 9223372036854775808. Subtracting in unsigned
    // arithmetic wraps to the right bit pattern, where negating that value as signed would
    // overflow.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::string shortestDoubleText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  // Zero is settled here because its sign would be lost in a plain comparison, and the digit
  // placement below expects a non-zero finite value.
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  // Shortest round-trip digits in scientific form: d[.ddd]e[+-]xx
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const std::size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos)) {
    if (c != '.') digits.push_back(c);
  }
  int exp10 = 0;
  // from_chars reads a '-' but not a '+', so a plus sign is stepped over.
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  const int k = static_cast<int>(digits.size());
  // 1500 is "1.5e+03": digits "15", k = 2, n = 4, so two zeros and ".0" follow. 12.5 has digits
  // "125" and n = 2, which splits them after "12". 0.00125 has n = -2, which puts two zeros after
  // "0.".
  const int n = exp10 + 1;  // position of the decimal point relative to the digits

  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    // Reached from 1e21 upward (n = 22) and for magnitudes below 0.000001, such as 1.5e-7 with n =
    // -6.
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += (n - 1 >= 0) ? '+' : '-';
    // The sign is already written, so only the magnitude follows, without the zero padding of
    // to_chars: "e-07" becomes "e-7".
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

}  // namespace tarvolo
