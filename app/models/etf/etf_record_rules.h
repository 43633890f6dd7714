#pragma once

// The reading rules of the ETF records: strict texts, lenient numbers, flags
// that hold only for the literal true, integers truncated from numbers, and
// nested objects or lists that may be absent.

#include "models/common/base_model.h"
#include "models/common/json_errors.h"

#include <cmath>
#include <optional>
#include <vector>

namespace tarvolo::etfrules {

inline const Json *member(const Json &object, const char *key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline std::optional<QString> text(const Json &object, const char *key) {
  const Json *v = member(object, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) throw JsonTypeError(key, "text");
  return QString::fromStdString(v->get<std::string>());
}

inline QString textOr(const Json &object, const char *key) { return text(object, key).value_or(QString()); }

inline std::optional<double> real(const Json &object, const char *key) {
  const Json *v = member(object, key);
  return v ? BaseModel::parseDouble(*v) : std::nullopt;
}

inline double realOr(const Json &object, const char *key) { return real(object, key).value_or(0.0); }

inline std::optional<BigInt> bigInt(const Json &object, const char *key) {
  const Json *v = member(object, key);
  return v ? BaseModel::parseBigInt(*v) : std::nullopt;
}

inline std::optional<DateTime> date(const Json &object, const char *key) {
  const Json *v = member(object, key);
  return v ? BaseModel::parseDateTime(*v) : std::nullopt;
}

inline std::optional<int> integer(const Json &object, const char *key) {
  const Json *v = member(object, key);
  if (!v) return std::nullopt;
  if (!v->is_number()) throw JsonTypeError(key, "a number");
  return static_cast<int>(std::trunc(v->get<double>()));
}

inline bool flag(const Json &object, const char *key) {
  const Json *v = member(object, key);
  return v && v->is_boolean() && v->get<bool>();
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
