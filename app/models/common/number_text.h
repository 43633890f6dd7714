#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolo {

// Text <-> number conversions shared by the record readers and writers. All of
// them are locale-independent and never throw.

// Trims the white space that the readers ignore around numbers: ASCII white
// space and the Unicode space characters (no-break space, the U+2000 range,
// line and paragraph separators, ideographic space, byte-order mark), UTF-8.
std::string_view trimWhiteSpace(std::string_view text);

// A floating-point literal: optional sign, then digits with an optional point
// and further digits, or a point and digits, each with an optional exponent;
// or an optional sign and the word Infinity or NaN. White space around it is
// ignored. Magnitudes beyond the range of a double give an infinity, tiny ones
// zero.
std::optional<double> parseFloatLiteral(std::string_view text);

// A signed 64-bit integer in the big-integer syntax (optional sign, decimal
// digits or 0x/0X and hex digits, white space around). Empty when the text does
// not parse or the value does not fit.
std::optional<std::int64_t> parseInt64Literal(std::string_view text);

// Shortest text that reads back as the same double: integral values end in
// ".0", magnitudes of 1e21 and above or below 1e-6 use the exponent form
// ("1e+21", "1.5e-7"); "NaN", "Infinity", "-Infinity" for the special values.
std::string shortestDoubleText(double value);

}  // namespace tarvolo
