#pragma once

// The lenient readers of the heatmap's REST answers and websocket frames, over
// either parser's view. Lenient reads never fail; strict reads throw
// HeatmapParseError (a JsonReadError) naming the key.

#include "models/common/json_errors.h"
#include "models/common/json_view.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvolo {

class HeatmapParseError : public JsonReadError {
 public:
  using JsonReadError::JsonReadError;
};

namespace heatmapread {

// The local clock in milliseconds since the epoch (the fallback of lenientTime).
std::int64_t localNowMs();

// a - b and a + b, held at the ends of the 64-bit range (times and offsets
// from the wire can be anything).
std::int64_t saturatingSub(std::int64_t a, std::int64_t b);
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// The integer part of a double, truncated toward zero; 0 for NaN, saturated
// at the ends of the 64-bit range.
std::int64_t integerPart(double value);

// A decimal integer text (optional sign, digits, white space around); false
// when it is anything else ("12.5" included).
bool parseDecimalInteger(std::string_view text, std::int64_t &out);

// Number: its integer part. Text: a decimal integer. Otherwise none.
std::optional<std::int64_t> integerOf(const JsonView &value);
// Number: as a double. Text: parsed as a decimal number, 0 when it does not
// parse. Anything else: 0.
double lenientDecimal(const JsonView &value);
// Number: its integer part. Text: a decimal integer, else 0. Anything else: 0.
std::int64_t lenientInteger(const JsonView &value);
// Number: its integer part. Text: a decimal integer, else the local clock.
// Anything else: the local clock.
std::int64_t lenientTime(const JsonView &value);
// Number: its integer part. Text: an integer, else 0. Absent or null: 0.
// Other values: their text form read as an integer, else 0.
std::int64_t textOrZeroInteger(const JsonView &value);

// Strict reads of one member of `object`.
JsonView requireObjectMember(const JsonView &object, std::string_view key);
JsonView requireListMember(const JsonView &object, std::string_view key);
// An object, or absent (null counts as absent); another type fails.
JsonView optionalObjectMember(const JsonView &object, std::string_view key);
// A list, or absent; another type fails.
JsonView optionalListMember(const JsonView &object, std::string_view key);
QString requireTextMember(const JsonView &object, std::string_view key);
// Text, or absent; another type fails. The text view (empty when absent).
std::string_view optionalTextMember(const JsonView &object, std::string_view key, bool *present = nullptr);
std::int64_t requireIntegerMember(const JsonView &object, std::string_view key);
double requireNumberMember(const JsonView &object, std::string_view key);
bool requireBoolMember(const JsonView &object, std::string_view key);
// Type checks of members whose values are not kept.
void validateOptionalInteger(const JsonView &object, std::string_view key);
void validateOptionalNumber(const JsonView &object, std::string_view key);
void validateOptionalText(const JsonView &object, std::string_view key);

// Whether `target` holds the UTF-8 `text` (no allocation for ASCII).
bool sameText(const QString &target, std::string_view text);
// Assigns `text` to `target` unless it already holds it (no allocation for a
// symbol that repeats frame after frame).
void assignText(QString &target, std::string_view text);

}  // namespace heatmapread
}  // namespace tarvolo
