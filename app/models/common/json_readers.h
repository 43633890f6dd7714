#pragma once

// Strict and text-form member readers, and the matching writer helpers, for
// records whose reader is easier written by hand than as a key table (see
// record_table.h for the table scheme most records use).
//
// Conventions: a member that is absent and one that is JSON null count alike.
// A strict read of a value of another kind throws JsonTypeError naming the key;
// a required member that is missing throws JsonTypeError too. Integer text
// that does not parse throws JsonFormatError.

#include "models/common/base_model.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace tarvolo::jsonread {

// The member's view (absent when the object has no such key, or when the value
// is not an object).
inline JsonView member(const JsonView &obj, std::string_view key) { return obj.member(key); }
inline JsonView member(const Json &obj, std::string_view key) {
  if (!obj.is_object()) return {};
  const auto it = obj.find(key);
  return it == obj.end() ? JsonView() : JsonView::of(*it);
}

// The object itself must be an object.
void requireObject(const JsonView &value, std::string_view what);

// Strict reads of one value already looked up (key names the value in errors).
QString text(const JsonView &v, std::string_view key);                  // required
std::optional<QString> optionalText(const JsonView &v, std::string_view key);
double number(const JsonView &v, std::string_view key);                  // int or real
std::optional<double> optionalNumber(const JsonView &v, std::string_view key);
std::int64_t integer(const JsonView &v, std::string_view key);           // JSON integer only
std::optional<std::int64_t> optionalInteger(const JsonView &v, std::string_view key);
bool boolean(const JsonView &v, std::string_view key);
std::optional<bool> optionalBoolean(const JsonView &v, std::string_view key);
// A list or an object, or missing (returned as absent); anything else throws.
JsonView optionalList(const JsonView &v, std::string_view key);
JsonView optionalObject(const JsonView &v, std::string_view key);

// Text form of any present value (see textForm); empty for a missing one.
std::optional<QString> optionalTextForm(const JsonView &v);
// The text form parsed as a big integer; JsonFormatError when it does not parse.
BigInt integerText(const JsonView &v, std::string_view key);  // a missing value fails ("null")
std::optional<BigInt> optionalIntegerText(const JsonView &v, std::string_view key);

// Object-and-key forms of the above.
inline QString requireText(const Json &obj, std::string_view key) { return text(member(obj, key), key); }
inline std::optional<QString> optionalText(const Json &obj, std::string_view key) { return optionalText(member(obj, key), key); }
inline double requireNumber(const Json &obj, std::string_view key) { return number(member(obj, key), key); }
inline std::optional<double> optionalNumber(const Json &obj, std::string_view key) { return optionalNumber(member(obj, key), key); }
inline std::int64_t requireInt(const Json &obj, std::string_view key) { return integer(member(obj, key), key); }
inline std::optional<std::int64_t> optionalInt(const Json &obj, std::string_view key) { return optionalInteger(member(obj, key), key); }
inline bool requireBool(const Json &obj, std::string_view key) { return boolean(member(obj, key), key); }
inline std::optional<bool> optionalBool(const Json &obj, std::string_view key) { return optionalBoolean(member(obj, key), key); }
inline std::optional<QString> optionalTextForm(const Json &obj, std::string_view key) { return optionalTextForm(member(obj, key)); }

}  // namespace tarvolo::jsonread

namespace tarvolo::jsonwrite {

inline Json text(const QString &v) { return v.toStdString(); }
inline Json text(const std::optional<QString> &v) { return v ? Json(v->toStdString()) : Json(nullptr); }
inline Json date(const DateTime &v) { return v.toIso8601(); }
inline Json date(const std::optional<DateTime> &v) { return v ? Json(v->toIso8601()) : Json(nullptr); }
inline Json bigInt(const BigInt &v) { return v.toString(); }
inline Json bigInt(const std::optional<BigInt> &v) { return v ? Json(v->toString()) : Json(nullptr); }
// A real as its shortest text ("1500.0"), for the writers that emit amounts as text.
Json realText(const std::optional<double> &v);
template <class T>
Json value(const std::optional<T> &v) { return v ? Json(*v) : Json(nullptr); }

// Appends a member without the duplicate-key search of operator[]; the caller
// guarantees the key is new.
void append(Json &object, std::string_view key, Json value);

}  // namespace tarvolo::jsonwrite
