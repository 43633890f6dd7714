/*
 * Puts the record type R around a core that knows records as void pointers. The constructors turn
 * typed fields and the finish callback into erased ones, and reading and writing hand the core the
 * address of an R. Each cast back must therefore name the same R whose address was passed. Json
 * overloads wrap their input with JsonView::of and share the JsonView path.
 */
#pragma once

// The record-typed part of a key table. Included by a record's .cpp, which
// instantiates the table once: `template class records::Table<Candle>;`.

#include "models/common/memory_advice.h"
#include "models/common/record_table.h"

#include <utility>

namespace tarvolo::records {

namespace detail {
template <class R>
std::vector<FieldSpec> fieldSpecs(std::vector<Field<R>> fields) {
  return std::vector<FieldSpec>(std::make_move_iterator(fields.begin()), std::make_move_iterator(fields.end()));
}
template <class R>
std::vector<FieldSpec> fieldSpecs(std::initializer_list<std::vector<Field<R>>> groups) {
  std::vector<FieldSpec> all;
  // Groups are copied, since initializer_list elements are const; their order becomes the field
  // order.
  for (const auto &g : groups) all.insert(all.end(), g.begin(), g.end());
  return all;
}
template <class R>
TableCore::Finish erasedFinish(typename Table<R>::Finish finish) {
  // An empty callback stays empty; wrapped, it would look set to the core and fail when called.
  if (!finish) return {};
  return [finish = std::move(finish)](void *record, const TableContext &context) { finish(*static_cast<R *>(record), context); };
}
}  // namespace detail

template <class R>
Table<R>::Table(std::string_view name, std::vector<Field<R>> fields, Finish finish, std::vector<std::string_view> extraKeys)
    : core_(name, detail::fieldSpecs<R>(std::move(fields)), detail::erasedFinish<R>(std::move(finish)), std::move(extraKeys)) {}

template <class R>
Table<R>::Table(std::string_view name, std::initializer_list<std::vector<Field<R>>> groups, Finish finish,
                std::vector<std::string_view> extraKeys)
    : core_(name, detail::fieldSpecs<R>(groups), detail::erasedFinish<R>(std::move(finish)), std::move(extraKeys)) {}

template <class R>
R Table<R>::read(const Json &json) const {
  return read(JsonView::of(json));
}

template <class R>
R Table<R>::read(const JsonView &object) const {
  // Value-initialized, so plain members without a default start at zero, not indeterminate.
  R record{};
  core_.read(object, &record);
  return record;
}

template <class R>
Json Table<R>::write(const R &record) const {
  return core_.write(&record);
}

template <class R>
std::vector<R> Table<R>::readList(const JsonView &list) const {
  std::vector<R> out;
  core_.readList(
      list, &out,
      [](void *l, std::size_t n) {
        // The room for every row at once, laid out for huge pages when large.
        auto *rows = static_cast<std::vector<R> *>(l);
        // Reserve comes first: the advice needs allocated storage, and rows keep their addresses
        // while up to n are appended.
        rows->reserve(n);
        adviseHugePages(rows->data(), n * sizeof(R));
      },
      [](void *l) -> void * { return &static_cast<std::vector<R> *>(l)->emplace_back(); });
  return out;
}

template <class R>
std::vector<R> Table<R>::readList(const Json &list) const {
  return readList(JsonView::of(list));
}

}  // namespace tarvolo::records
