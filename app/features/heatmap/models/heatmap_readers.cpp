/*
 * Turns JSON values into numbers, text and nested views under two policies. The lenient readers
 * substitute 0 or the local clock for what they cannot read, while the strict ones check a
 * member's type and hand a mismatch to one throwing helper, so the error names the key. Numbers
 * outside the 64-bit range saturate instead of overflowing. The text helpers compare before they
 * assign, so a record reused from frame to frame can keep its string.
 */
#include "features/heatmap/models/heatmap_readers.h"

#include "models/common/number_text.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tarvolo::heatmapread {

namespace {
[[noreturn]] void failType(std::string_view key, std::string_view expected) {
  throw HeatmapParseError("type error: \"" + std::string(key) + "\" is not " + std::string(expected));
}
}  // namespace

std::int64_t localNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  // The builtin reports the overflow, where a plain signed subtraction would be undefined
  // behaviour.
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  // Subtracting a negative number can only overflow upward: the maximum minus -1 stays at the
  // maximum, and the minimum minus 1 stays at the minimum.
  return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (!__builtin_add_overflow(a, b, &out)) return out;
  // The sign test is the reverse of the subtraction's, since adding a positive number can only
  // overflow upward.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t integerPart(double value) {
  // NaN fails both range tests below and would reach the cast, so it is caught first.
  if (std::isnan(value)) return 0;
  constexpr double kMax = 9.2233720368547748e18;
  // Casting a double outside the 64-bit range is undefined behaviour, so both ends are cut off
  // before the cast.
  if (value >= kMax) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kMax) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(value));
}

bool parseDecimalInteger(std::string_view text, std::int64_t &out) {
  text = trimWhiteSpace(text);
  // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char *end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out);
  // Both tests are needed: "12.5" parses as 12 without an error but stops at the point, short of
  // the end. In that case `out` already holds 12, so callers may use it only when the result is
  // true.
  return result.ec == std::errc() && result.ptr == end;
}

double lenientDecimal(const JsonView &value) {
  if (value.isNumber()) return value.number();
  if (value.isText()) return parseFloatLiteral(value.text()).value_or(0.0);
  return 0.0;
}

std::optional<std::int64_t> integerOf(const JsonView &value) {
  // Exact integers are taken before the double path, which would round large ones above 2^53.
  if (value.isInt64()) return value.int64();
  if (value.isNumber()) return integerPart(value.number());
  std::int64_t parsed = 0;
  if (value.isText() && parseDecimalInteger(value.text(), parsed)) return parsed;
  return std::nullopt;
}

std::int64_t lenientInteger(const JsonView &value) { return integerOf(value).value_or(0); }

std::int64_t lenientTime(const JsonView &value) {
  const std::optional<std::int64_t> time = integerOf(value);
  // Only an unreadable time falls back to the clock; a time of 0 is kept as it is.
  return time ? *time : localNowMs();
}

std::int64_t textOrZeroInteger(const JsonView &value) {
  if (value.isMissing()) return 0;
  if (value.isInt64()) return value.int64();
  if (value.isNumber()) return integerPart(value.number());
  std::int64_t parsed = 0;
  if (value.isText()) return parseDecimalInteger(value.text(), parsed) ? parsed : 0;
  return parseDecimalInteger(textForm(value), parsed) ? parsed : 0;
}

JsonView requireObjectMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isObject()) failType(key, "an object");
  return v;
}

JsonView requireListMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isList()) failType(key, "a list");
  return v;
}

JsonView optionalObjectMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (v.isMissing()) return {};
  if (!v.isObject()) failType(key, "an object");
  return v;
}

JsonView optionalListMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (v.isMissing()) return {};
  if (!v.isList()) failType(key, "a list");
  return v;
}

QString requireTextMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isText()) failType(key, "text");
  return v.qtext();
}

std::string_view optionalTextMember(const JsonView &object, std::string_view key, bool *present) {
  const JsonView v = object.member(key);
  // Lets the caller tell an absent member from an empty text, as both return an empty view.
  if (present) *present = v.isText();
  if (v.isMissing()) return {};
  if (!v.isText()) failType(key, "text");
  return v.text();
}

std::int64_t requireIntegerMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (v.isInt64()) return v.int64();
  // Reached only when the value is not a signed 64-bit integer, so an unsigned one gets a message
  // about the range instead of being called no integer.
  if (v.kind() == JsonView::Kind::UInt) failType(key, "a 64-bit integer");
  failType(key, "an integer");
}

double requireNumberMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isNumber()) failType(key, "a number");
  return v.number();
}

bool requireBoolMember(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isBool()) failType(key, "a boolean");
  return v.boolean();
}

void validateOptionalInteger(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isMissing() && !v.isInteger()) failType(key, "an integer");
}

void validateOptionalNumber(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isMissing() && !v.isNumber()) failType(key, "a number");
}

void validateOptionalText(const JsonView &object, std::string_view key) {
  const JsonView v = object.member(key);
  if (!v.isMissing() && !v.isText()) failType(key, "text");
}

bool sameText(const QString &target, std::string_view text) {
  // Pure ASCII text can match only at equal length, so this branch compares bytes with code units
  // until a non-ASCII byte ends the shortcut.
  if (target.size() == static_cast<qsizetype>(text.size())) {
    bool ascii = true;
    for (std::size_t i = 0; i < text.size() && ascii; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        ascii = false;
      } else if (target.at(static_cast<qsizetype>(i)).unicode() != c) {
        return false;
      }
    }
    if (ascii) return true;
  } else if (target.size() > static_cast<qsizetype>(text.size())) {
    return false;  // UTF-8 never takes fewer bytes than UTF-16 code units
  }
  // Reached after a non-ASCII byte, or when the text has more bytes than the target has code
  // units, as "é" does with two against one; only decoding settles those cases.
  return target == QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void assignText(QString &target, std::string_view text) {
  if (sameText(target, text)) return;
  target = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tarvolo::heatmapread
