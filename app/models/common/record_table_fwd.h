#pragma once

// Declarations of the key-table types, for record headers: a record declares
// `static const records::Table<R> &table();` with these alone, and only its
// .cpp (and code that reads through the table) includes record_table.h.

#include <cstddef>
#include <optional>

namespace tarvolo {
class JsonView;
}

namespace tarvolo::records {

template <class R>
class Table;
template <class R>
struct Field;
template <class R>
struct Fields;

namespace detail {
// The value type of a member, and whether it is optional.
template <class T>
struct Unwrap {
  using type = T;
  static constexpr bool optional = false;
};
template <class T>
struct Unwrap<std::optional<T>> {
  using type = T;
  static constexpr bool optional = true;
};
}  // namespace detail

// Values of the keys a custom field declared, in declaration order.
struct FieldValues {
  const JsonView *const *values = nullptr;
  std::size_t count = 0;
  const JsonView &operator[](std::size_t i) const { return *values[i]; }
  std::size_t size() const { return count; }
};

}  // namespace tarvolo::records
