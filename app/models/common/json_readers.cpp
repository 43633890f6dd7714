/*
 * Guards typed reads of a JsonView with a check of its kind, and builds JSON values for the
 * writers. The optional scalar readers settle absent and null first, then pass the value to the
 * strict reader, which holds the kind check and the throw. The strict readers have no case of
 * their own for a missing value: it fails the kind check like any wrong kind.
 */
#include "models/common/json_readers.h"

#include "models/common/number_text.h"

namespace tarvolo::jsonread {

void requireObject(const JsonView &value, std::string_view what) {
  if (!value.isObject()) throw JsonTypeError(what, "an object");
}

QString text(const JsonView &v, std::string_view key) {
  if (!v.isText()) throw JsonTypeError(key, "text");
  return v.qtext();
}

std::optional<QString> optionalText(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  return text(v, key);
}

// An integer beyond 2^53 in magnitude may be rounded when it is widened to double.
double number(const JsonView &v, std::string_view key) {
  if (!v.isNumber()) throw JsonTypeError(key, "a number");
  return v.number();
}

std::optional<double> optionalNumber(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  return number(v, key);
}

// Neither 5.0 (a Real) nor 9223372036854775808 (a UInt, one past the int64 maximum) is accepted
// here.
std::int64_t integer(const JsonView &v, std::string_view key) {
  if (!v.isInt64()) throw JsonTypeError(key, "an integer");
  return v.int64();
}

std::optional<std::int64_t> optionalInteger(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  return integer(v, key);
}

bool boolean(const JsonView &v, std::string_view key) {
  if (!v.isBool()) throw JsonTypeError(key, "a boolean");
  return v.boolean();
}

std::optional<bool> optionalBoolean(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  return boolean(v, key);
}

JsonView optionalList(const JsonView &v, std::string_view key) {
  // The absent view has size 0 and its walks visit nothing, so a caller can loop over it without a
  // test.
  if (v.isMissing()) return {};
  if (!v.isList()) throw JsonTypeError(key, "a list");
  return v;
}

JsonView optionalObject(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return {};
  if (!v.isObject()) throw JsonTypeError(key, "an object");
  return v;
}

std::optional<QString> optionalTextForm(const JsonView &v) {
  if (v.isMissing()) return std::nullopt;
  if (v.isText()) return v.qtext();
  return QString::fromStdString(textForm(v));
}

// Integers become a BigInt directly. Other kinds go through their text form, so true is offered to
// the parser as "true" and fails with that text in the message.
BigInt integerText(const JsonView &v, std::string_view key) {
  if (v.isInt64()) return BigInt(v.int64());
  if (v.kind() == JsonView::Kind::UInt) return BigInt(v.uint64());
  if (v.isText()) {  // its text form is the text itself
    auto parsed = BigInt::parse(v.text());
    if (!parsed) throw JsonFormatError(key, v.text());
    return std::move(*parsed);
  }
  const std::string form = textForm(v);
  auto parsed = BigInt::parse(form);
  if (!parsed) throw JsonFormatError(key, form);
  return std::move(*parsed);
}

std::optional<BigInt> optionalIntegerText(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  return integerText(v, key);
}

}  // namespace tarvolo::jsonread

namespace tarvolo::jsonwrite {

// Text keeps infinities and NaN readable, while a JSON real holding one would be dumped as null.
Json realText(const std::optional<double> &v) { return v ? Json(shortestDoubleText(*v)) : Json(nullptr); }

void append(Json &object, std::string_view key, Json value) {
  // Any other kind, a fresh null included, is replaced by an empty object, and what it held is
  // lost.
  if (!object.is_object()) object = Json::object();
  auto &members = object.get_ref<Json::object_t &>();
  // The object type is a vector of pairs underneath. Calling the vector's own emplace_back skips
  // the key search, so a repeated key would stay as a second member.
  members.Container::emplace_back(std::string(key), std::move(value));
}

}  // namespace tarvolo::jsonwrite
