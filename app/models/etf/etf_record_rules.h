#pragma once

// The reading rules of the ETF records: strict texts, lenient numbers, flags
// that hold only for the literal true, integers truncated from numbers, and
// nested objects or lists that may be absent.

#include "models/common/base_model.h"
#include "models/common/json_errors.h"
#include "models/common/json_view.h"

#include <cmath>
#include <optional>
#include <vector>

namespace tarvolo::etfrules {

// The rules are written once over a view, so that a details answer read by
// the fast parser and a record built in a test read alike.
inline JsonView member(const JsonView &object, const char *key) {
  const JsonView v = object.member(key);
  return v.isMissing() ? JsonView() : v;
}
inline const Json *member(const Json &object, const char *key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline std::optional<QString> text(const JsonView &object, const char *key) {
  const JsonView v = member(object, key);
  if (v.isAbsent()) return std::nullopt;
  if (!v.isText()) throw JsonTypeError(key, "text");
  return v.qtext();
}
inline std::optional<QString> text(const Json &object, const char *key) { return text(JsonView::of(object), key); }

inline QString textOr(const JsonView &object, const char *key) { return text(object, key).value_or(QString()); }
inline QString textOr(const Json &object, const char *key) { return text(object, key).value_or(QString()); }

inline std::optional<double> real(const JsonView &object, const char *key) {
  const JsonView v = member(object, key);
  return v.isAbsent() ? std::nullopt : BaseModel::parseDouble(v);
}
inline std::optional<double> real(const Json &object, const char *key) { return real(JsonView::of(object), key); }

inline double realOr(const JsonView &object, const char *key) { return real(object, key).value_or(0.0); }
inline double realOr(const Json &object, const char *key) { return real(object, key).value_or(0.0); }

inline std::optional<BigInt> bigInt(const JsonView &object, const char *key) {
  const JsonView v = member(object, key);
  return v.isAbsent() ? std::nullopt : BaseModel::parseBigInt(v);
}
inline std::optional<BigInt> bigInt(const Json &object, const char *key) { return bigInt(JsonView::of(object), key); }

inline std::optional<DateTime> date(const JsonView &object, const char *key) {
  const JsonView v = member(object, key);
  return v.isAbsent() ? std::nullopt : BaseModel::parseDateTime(v);
}
inline std::optional<DateTime> date(const Json &object, const char *key) { return date(JsonView::of(object), key); }

inline std::optional<int> integer(const JsonView &object, const char *key) {
  const JsonView v = member(object, key);
  if (v.isAbsent()) return std::nullopt;
  if (!v.isNumber()) throw JsonTypeError(key, "a number");
  return static_cast<int>(std::trunc(v.number()));
}
inline std::optional<int> integer(const Json &object, const char *key) { return integer(JsonView::of(object), key); }

inline bool flag(const JsonView &object, const char *key) {
  const JsonView v = member(object, key);
  return v.isBool() && v.boolean();
}
inline bool flag(const Json &object, const char *key) { return flag(JsonView::of(object), key); }

// The member as an object; absent reads as an empty one.
inline JsonView objectOrEmpty(const JsonView &object, const char *key) {
  static const Json empty = Json::object();
  const JsonView v = member(object, key);
  if (v.isAbsent()) return JsonView::of(empty);
  if (!v.isObject()) throw JsonTypeError(key, "an object");
  return v;
}

template <class R>
std::vector<R> objects(const JsonView &object, const char *key) {
  std::vector<R> out;
  const JsonView v = member(object, key);
  if (v.isAbsent()) return out;
  if (!v.isList()) throw JsonTypeError(key, "a list");
  out.reserve(v.size());
  v.forEachElement([&](const JsonView &element) {
    if (!element.isObject()) throw JsonTypeError(key, "a list of objects");
    out.push_back(R::fromJson(element));
  });
  return out;
}

// The member as an object; absent reads as an empty one.
inline Json objectOrEmpty(const Json &object, const char *key) {
  const Json *v = member(object, key);
  if (!v) return Json::object();
  if (!v->is_object()) throw JsonTypeError(key, "an object");
  return *v;
}

template <class R>
std::vector<R> objects(const Json &object, const char *key) {
  std::vector<R> out;
  const Json *v = member(object, key);
  if (!v) return out;
  if (!v->is_array()) throw JsonTypeError(key, "a list");
  for (const Json &element : *v) {
    if (!element.is_object()) throw JsonTypeError(key, "a list of objects");
    out.push_back(R::fromJson(element));
  }
  return out;
}

}  // namespace tarvolo::etfrules
