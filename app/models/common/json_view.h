#pragma once

#include "models/common/json.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace simdjson::dom {
class element;
}

namespace tarvolo {

// A read-only view of one JSON value, from either of the two parsers the app
// uses: an nlohmann::ordered_json node, or an element of a simdjson document
// (the hot list decoders). The record readers are written once against this
// view. Integer and real literals are distinct kinds; a non-negative integer
// is Int while it fits 64 bits signed, UInt above that.
//
// A view holds pointers into the document it came from and is valid while that
// document lives. A default-constructed view is "absent".
class JsonView {
 public:
  enum class Kind : std::uint8_t { Absent, Null, Bool, Int, UInt, Real, Text, List, Object };

  JsonView() = default;
  static JsonView of(const Json &json);
  static JsonView of(const Json *json) { return json ? of(*json) : JsonView(); }
  static JsonView fromElement(const simdjson::dom::element &element);

  Kind kind() const { return kind_; }
  bool isAbsent() const { return kind_ == Kind::Absent; }
  // Absent and JSON null count alike for the readers.
  bool isMissing() const { return kind_ == Kind::Absent || kind_ == Kind::Null; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isInteger() const { return kind_ == Kind::Int || kind_ == Kind::UInt; }
  bool isInt64() const { return kind_ == Kind::Int; }
  bool isReal() const { return kind_ == Kind::Real; }
  bool isNumber() const { return kind_ == Kind::Int || kind_ == Kind::UInt || kind_ == Kind::Real; }
  bool isText() const { return kind_ == Kind::Text; }
  bool isList() const { return kind_ == Kind::List; }
  bool isObject() const { return kind_ == Kind::Object; }

  // Accessors for the matching kind only.
  bool boolean() const { return b_; }
  std::int64_t int64() const { return i_; }
  std::uint64_t uint64() const { return u_; }
  double real() const { return d_; }
  double number() const { return kind_ == Kind::Int ? static_cast<double>(i_) : kind_ == Kind::UInt ? static_cast<double>(u_) : d_; }
  std::string_view text() const { return {s_.p, s_.n}; }
  QString qtext() const { return QString::fromUtf8(s_.p, static_cast<qsizetype>(s_.n)); }

  // Lists and objects.
  std::size_t size() const;
  JsonView member(std::string_view key) const;  // last member of that name; absent when none
  JsonView lastElement() const;                 // absent for an empty list

  template <class F>  // F(std::string_view key, const JsonView &value)
  void forEachMember(F &&f) const {
    forEachMemberImpl(const_cast<void *>(static_cast<const void *>(&f)),
                      [](void *ctx, std::string_view k, const JsonView &v) { (*static_cast<std::remove_reference_t<F> *>(ctx))(k, v); });
  }
  template <class F>  // F(const JsonView &value)
  void forEachElement(F &&f) const {
    forEachElementImpl(const_cast<void *>(static_cast<const void *>(&f)),
                       [](void *ctx, const JsonView &v) { (*static_cast<std::remove_reference_t<F> *>(ctx))(v); });
  }

  // Compact JSON text of the value ("null" when absent).
  std::string dump() const;
  // A copy as an ordered JSON value (JSON null when absent).
  Json toJson() const;

 private:
  friend struct JsonViewAccess;  // json_view_simd.h: the hot readers' direct access
  using MemberFn = void (*)(void *, std::string_view, const JsonView &);
  using ElementFn = void (*)(void *, const JsonView &);
  void forEachMemberImpl(void *ctx, MemberFn fn) const;
  void forEachElementImpl(void *ctx, ElementFn fn) const;

  Kind kind_ = Kind::Absent;
  bool simd_ = false;  // node from a simdjson document
  union {
    bool b_;
    std::int64_t i_;
    std::uint64_t u_;
    double d_;
    struct {
      const char *p;
      std::size_t n;
    } s_;
    const Json *json_;
    alignas(8) unsigned char element_[16] = {};
  };
};

// The text form of a value as the lenient readers take it: text unchanged,
// integers in decimal, reals in their shortest form with ".0" when integral,
// true/false, lists and objects as compact JSON, "null" for null and absent.
std::string textForm(const JsonView &value);

}  // namespace tarvolo
