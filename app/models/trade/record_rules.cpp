#include "models/trade/record_rules.h"

#include <cstdlib>
#include <limits>

namespace tarvolo::rules {

namespace {
char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Dates are limited to 100,000,000 days either side of the epoch.
constexpr std::int64_t kMaxMicroseconds = 8'640'000'000'000'000'000LL;
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the record base's reader would take a six-digit year beyond the
// range from this text. Such years must not reach it: their instant does not
// fit the microsecond clock. The year digits are swapped for a harmless
// six-digit year and the reader asked which year length it picks.
bool sixDigitYearBeyondRange(std::string_view text) {
  std::size_t p = 0;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  if (text.size() < p + 6) return false;
  std::int64_t year = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    if (!isDigit(text[p + i])) return false;
    year = year * 10 + (text[p + i] - '0');
  }
  if (year <= 275760) return false;
  std::string probe(text);
  probe.replace(p, 6, "200000");
  const auto parsed = DateTime::parseIso8601(probe);
  return parsed && std::abs(parsed->toUtc().fields().year) >= 199000;
}

}  // namespace

std::string upper(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = upperChar(c);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = lowerChar(c);
  return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  }
  return true;
}

DateTime parseIsoStrict(std::string_view text, std::string_view key) {
  if (sixDigitYearBeyondRange(text)) throw DateFormatError(key, text, "Time out of range");
  const auto parsed = DateTime::parseIso8601(text);
  if (!parsed) throw DateFormatError(key, text, "Invalid date format");
  const std::int64_t us = parsed->microsecondsSinceEpoch();
  if (us > kMaxMicroseconds || us < -kMaxMicroseconds) throw DateFormatError(key, text, "Time out of range");
  return *parsed;
}

std::optional<DateTime> readStrictDate(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  if (!v.isText()) throw JsonTypeError(key, "an ISO-8601 text");
  return parseIsoStrict(v.text(), key);
}

std::optional<std::int64_t> lenientInt64(const JsonView &v) {
  const auto big = BaseModel::parseBigInt(v);
  if (!big) return std::nullopt;
  return big->toInt64Saturating();
}

BigInt strictBigInt(const JsonView &v, std::string_view key) {
  if (v.isInt64()) return BigInt(v.int64());
  if (v.kind() == JsonView::Kind::UInt) return BigInt(v.uint64());
  const std::string form = textForm(v);
  auto parsed = v.isMissing() ? std::nullopt : BigInt::parse(form);
  if (!parsed) throw BigIntParseError(key, form);
  return std::move(*parsed);
}

std::int64_t integerOrZero(const JsonView &v) { return v.isInt64() ? v.int64() : 0; }

}  // namespace tarvolo::rules
