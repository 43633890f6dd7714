#pragma once

// Inline access to the simdjson side of JsonView, for the few hot readers that
// walk a document's objects themselves (the key tables). Include only in .cpp
// files: it brings in simdjson.

#include "models/common/json_view.h"

#include <simdjson.h>

#include <cstring>

namespace tarvolo {

struct JsonViewAccess {
  static JsonView fromElement(const simdjson::dom::element &e) {
    JsonView v;
    set(v, e);
    return v;
  }

  // Makes `v` the view of `e`, written in place (a returned view would be
  // stored piecewise and read back whole, which stalls the hot loops).
  [[gnu::always_inline]] static inline void set(JsonView &v, const simdjson::dom::element &e) {
    using simdjson::dom::element_type;
    v.simd_ = false;
    switch (e.type()) {
      case element_type::NULL_VALUE:
        v.kind_ = JsonView::Kind::Null;
        break;
      case element_type::BOOL:
        v.kind_ = JsonView::Kind::Bool;
        v.b_ = e.get_bool().value_unsafe();
        break;
      case element_type::INT64:
        v.kind_ = JsonView::Kind::Int;
        v.i_ = e.get_int64().value_unsafe();
        break;
      case element_type::UINT64:
        v.kind_ = JsonView::Kind::UInt;
        v.u_ = e.get_uint64().value_unsafe();
        break;
      case element_type::DOUBLE:
        v.kind_ = JsonView::Kind::Real;
        v.d_ = e.get_double().value_unsafe();
        break;
      case element_type::STRING: {
        const std::string_view s = e.get_string().value_unsafe();
        v.kind_ = JsonView::Kind::Text;
        v.s_.p = s.data();
        v.s_.n = s.size();
        break;
      }
      case element_type::ARRAY:
      case element_type::OBJECT:
        v.kind_ = e.type() == element_type::ARRAY ? JsonView::Kind::List : JsonView::Kind::Object;
        v.simd_ = true;
        std::memcpy(v.element_, static_cast<const void *>(&e), sizeof e);
        break;
    }
  }

  // The simdjson object behind an object view of a simdjson document.
  static bool simdObject(const JsonView &v, simdjson::dom::object &out) {
    if (v.kind_ != JsonView::Kind::Object || !v.simd_) return false;
    simdjson::dom::element e;
    std::memcpy(static_cast<void *>(&e), v.element_, sizeof e);
    return !e.get_object().get(out);
  }

  // The ordered JSON node behind a list or object view of an ordered document.
  static const Json *jsonNode(const JsonView &v) {
    if ((v.kind_ != JsonView::Kind::Object && v.kind_ != JsonView::Kind::List) || v.simd_) return nullptr;
    return v.json_;
  }
};

}  // namespace tarvolo
