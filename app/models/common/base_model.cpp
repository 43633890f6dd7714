/*
 * Turns loosely typed JSON values into dates, reals and big integers by the kind each value holds.
 * Text goes to the parser of the target type, whose rules decide what is accepted.
 */
#include "models/common/base_model.h"

#include "models/common/number_text.h"

namespace tarvolo {

std::optional<DateTime> BaseModel::parseDateTime(const JsonView &value) {
  if (!value.isText()) return std::nullopt;
  return DateTime::parseIso8601(value.text());
}

std::optional<double> BaseModel::parseDouble(const JsonView &value) {
  switch (value.kind()) {
    case JsonView::Kind::Real:
    case JsonView::Kind::Int:
    case JsonView::Kind::UInt:
      return value.number();
    case JsonView::Kind::Text:
      return parseFloatLiteral(value.text());
    default:
      return std::nullopt;
  }
}

std::optional<BigInt> BaseModel::parseBigInt(const JsonView &value) {
  switch (value.kind()) {
    case JsonView::Kind::Int:
      return BigInt(value.int64());
    case JsonView::Kind::UInt:
      return BigInt(value.uint64());
    // The real 12.9 gives 12, whereas the text "12.9" is refused by the parser below; NaN and the
    // infinities give empty.
    case JsonView::Kind::Real:
      return BigInt::fromDoubleTruncated(value.real());
    case JsonView::Kind::Text:
      return BigInt::parse(value.text());
    default:
      return std::nullopt;
  }
}

}  // namespace tarvolo
