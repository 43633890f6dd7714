/*
 * Presents nlohmann nodes and simdjson elements through one read-only view. Scalars are copied
 * into the view's union when it is made, text as a pointer and length; a list or object keeps
 * either a node pointer or the element's raw bytes. The simd_ flag tells which of the two is live,
 * and container operations test it before touching the union. Member lookup and the copy to
 * ordered JSON are built on the callback walks, which wrap each child in a new view.
 */
#include "models/common/json_view.h"

#include "models/common/json_view_simd.h"

#include "models/common/number_text.h"

#include <simdjson.h>

#include <cstring>
#include <limits>

namespace tarvolo {

// The header only forward-declares the element, so the view reserves 16 raw bytes for it; a larger
// element would overrun them.
static_assert(sizeof(simdjson::dom::element) == 16, "element storage size");
// Copying the element in and out with memcpy is valid only for a trivially copyable type.
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>, "element must be trivially copyable");

namespace {
// Copies the bytes into a real element, since reading the byte array through a cast pointer would
// break the aliasing rules.
simdjson::dom::element elementOf(const unsigned char *bytes) {
  simdjson::dom::element e;
  std::memcpy(static_cast<void *>(&e), bytes, sizeof e);
  return e;
}
}  // namespace

JsonView JsonView::of(const Json &json) {
  JsonView v;
  switch (json.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      v.kind_ = Kind::Null;
      break;
    case Json::value_t::boolean:
      v.kind_ = Kind::Bool;
      v.b_ = json.get_ref<const Json::boolean_t &>();
      break;
    case Json::value_t::number_integer:
      v.kind_ = Kind::Int;
      v.i_ = json.get_ref<const Json::number_integer_t &>();
      break;
    // The nlohmann parser stores non-negative integers as unsigned, so a plain 5 arrives here and
    // must become Int to pass isInt64. 9223372036854775807 is the last Int and 9223372036854775808
    // the first UInt.
    case Json::value_t::number_unsigned: {
      const auto u = json.get_ref<const Json::number_unsigned_t &>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        v.kind_ = Kind::Int;
        v.i_ = static_cast<std::int64_t>(u);
      } else {
        v.kind_ = Kind::UInt;
        v.u_ = u;
      }
      break;
    }
    case Json::value_t::number_float:
      v.kind_ = Kind::Real;
      v.d_ = json.get_ref<const Json::number_float_t &>();
      break;
    case Json::value_t::string: {
      const auto &s = json.get_ref<const Json::string_t &>();
      v.kind_ = Kind::Text;
      // Points into the node's own string, so changing that string invalidates the view.
      v.s_.p = s.data();
      v.s_.n = s.size();
      break;
    }
    case Json::value_t::array:
      v.kind_ = Kind::List;
      v.json_ = &json;
      break;
    case Json::value_t::object:
      v.kind_ = Kind::Object;
      v.json_ = &json;
      break;
    case Json::value_t::binary:
      v.kind_ = Kind::Null;
      break;
  }
  return v;
}

JsonView JsonView::fromElement(const simdjson::dom::element &e) { return JsonViewAccess::fromElement(e); }

// Scalars and absent views count as 0. For a simdjson container the count saturates at 16777215,
// so that result means "at least this many".
std::size_t JsonView::size() const {
  if (kind_ != Kind::List && kind_ != Kind::Object) return 0;
  if (!simd_) return json_->size();
  const auto e = elementOf(element_);
  if (kind_ == Kind::List) {
    simdjson::dom::array a;
    return e.get_array().get(a) ? 0 : a.size();
  }
  simdjson::dom::object o;
  return e.get_object().get(o) ? 0 : o.size();
}

// Walks the whole object even after a match, because a later duplicate must win: {"a":1,"a":2}
// gives 2 for "a". Each lookup therefore costs time linear in the number of members.
JsonView JsonView::member(std::string_view key) const {
  JsonView found;
  if (kind_ != Kind::Object) return found;
  forEachMember([&](std::string_view k, const JsonView &v) {
    if (k == key) found = v;
  });
  return found;
}

JsonView JsonView::lastElement() const {
  if (kind_ != Kind::List) return {};
  if (!simd_) return json_->empty() ? JsonView() : of(json_->back());
  JsonView last;
  // A simdjson array can only be walked forward, so the last view seen is kept.
  forEachElement([&](const JsonView &v) { last = v; });
  return last;
}

// The view handed to the callback is a temporary: copy it, as member does, and do not keep its
// address.
void JsonView::forEachMemberImpl(void *ctx, MemberFn fn) const {
  if (kind_ != Kind::Object) return;
  if (!simd_) {
    for (const auto &[k, v] : json_->get_ref<const Json::object_t &>()) fn(ctx, k, of(v));
    return;
  }
  simdjson::dom::object o;
  if (elementOf(element_).get_object().get(o)) return;
  for (const auto field : o) fn(ctx, field.key, fromElement(field.value));
}

void JsonView::forEachElementImpl(void *ctx, ElementFn fn) const {
  if (kind_ != Kind::List) return;
  if (!simd_) {
    for (const auto &v : json_->get_ref<const Json::array_t &>()) fn(ctx, of(v));
    return;
  }
  simdjson::dom::array a;
  if (elementOf(element_).get_array().get(a)) return;
  for (const auto v : a) fn(ctx, fromElement(v));
}

std::string JsonView::dump() const {
  switch (kind_) {
    case Kind::Absent:
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return b_ ? "true" : "false";
    case Kind::Int:
      return std::to_string(i_);
    case Kind::UInt:
      return std::to_string(u_);
    case Kind::Real:
      // The nlohmann form can differ from textForm: 1e20 is "1e+20" here but
      // "100000000000000000000.0" there.
      return Json(d_).dump();
    case Kind::Text:
      return Json(std::string(text())).dump();
    case Kind::List:
    case Kind::Object:
      // Indent -1 means compact output, and the replace handler substitutes U+FFFD for invalid
      // UTF-8 where the default would throw.
      if (!simd_) return json_->dump(-1, ' ', false, Json::error_handler_t::replace);
      return simdjson::minify(elementOf(element_));
  }
  return "null";
}

Json JsonView::toJson() const {
  switch (kind_) {
    case Kind::Absent:
    case Kind::Null:
      return nullptr;
    case Kind::Bool:
      return b_;
    case Kind::Int:
      return i_;
    case Kind::UInt:
      return u_;
    case Kind::Real:
      return d_;
    case Kind::Text:
      return std::string(text());
    case Kind::List: {
      if (!simd_) return *json_;
      Json out = Json::array();
      forEachElement([&](const JsonView &v) { out.push_back(v.toJson()); });
      return out;
    }
    case Kind::Object: {
      if (!simd_) return *json_;
      Json out = Json::object();
      // Assigning by key folds duplicates: the first position stays and the last value wins, so
      // {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}.
      forEachMember([&](std::string_view k, const JsonView &v) { out[std::string(k)] = v.toJson(); });
      return out;
    }
  }
  return nullptr;
}

// Differs from dump for a text, which comes without quotes or escapes, and for a real. Reals
// nested in a list or object still follow dump.
std::string textForm(const JsonView &value) {
  switch (value.kind()) {
    case JsonView::Kind::Text:
      return std::string(value.text());
    case JsonView::Kind::Int:
      return std::to_string(value.int64());
    case JsonView::Kind::UInt:
      return std::to_string(value.uint64());
    case JsonView::Kind::Real:
      return shortestDoubleText(value.real());
    case JsonView::Kind::Bool:
      return value.boolean() ? "true" : "false";
    case JsonView::Kind::List:
    case JsonView::Kind::Object:
      return value.dump();
    case JsonView::Kind::Absent:
    case JsonView::Kind::Null:
      return "null";
  }
  return "null";
}

}  // namespace tarvolo
