#pragma once

// Key tables: one table per record lists its JSON keys once, and both the
// reader and the writer walk it.
//
// A table is a list of fields in the record's written order. Each field names
// the key(s) it is read from, how it is read, its default, and the key it is
// written under (the first read key unless changed). Example:
//
//   const records::Table<Candle> &candleTable() {
//     using F = records::Fields<Candle>;
//     static const records::Table<Candle> table("Candle", {
//         F::text("id", &Candle::id),                         // strict text, required
//         F::date("createdAt", &Candle::createdAt).orNow(),   // lenient date, now when empty
//         F::number("open", &Candle::open),                   // strict number, required
//         F::number("adjClose", &Candle::adjClose),           // optional member: empty when absent
//         F::integerText("volume", &Candle::volume),          // big integer from integer text
//         F::text("image", &Company::logoUrl).as("logoUrl"),  // read "image", write "logoUrl"
//         F::lenientDouble({"actualEPS", "eps"}, &Earnings::actualEPS),  // first key that yields a value
//         F::custom({"dataType"}, readFn, writeFn),            // enums and nested records
//     });
//     return table;
//   }
//   Candle Candle::fromJson(const Json &j) { return candleTable().read(j); }
//   Json Candle::toJson() const { return candleTable().write(*this); }
//
// Kinds of read (the record conventions):
//   text / integer / boolean / number   strict: another JSON kind throws JsonTypeError;
//                                        number accepts an integer and stores a real
//   textForm                             the text form of any present value
//   lenientDouble / lenientNumber /      BaseModel::parseDouble / parseNumber /
//   lenientBigInt / date                 parseBigInt / parseDateTime; never fail
//   integerText                          text form parsed as a big integer; JsonFormatError
// Presence: a member of optional type is empty when nothing was read; a plain
// member is required (a missing value throws) unless the field has a default
// (orDefault, orNow). Absent keys and JSON null count alike.
// Alternative keys are tried in order; by default the first key that yields a
// value wins (firstPresent(): the first key whose value is not missing is read
// and decides, even when it yields nothing).
// Writing: plain members as their JSON value, optional ones as null when empty
// (omitWhenEmpty() leaves the key out), dates as ISO-8601 text, big integers as
// decimal text, reals as numbers (asText(): shortest decimal text). nonEmpty()
// makes an empty text count as no value. readOnly()
// fields are not written, writeOnly() fields are not read.
//
// The same table reads from nlohmann JSON and from simdjson documents (through
// JsonView), so the hot list decoders share the rules of fromJson exactly.
// Reading visits each member of the object once, matching it against the key
// expected next (lists are written in one key order) and else through a hash
// index built with the table; then each field is read by a reader chosen for
// it when the table was built. When a key occurs twice, the last one counts.

#include "models/common/base_model.h"
#include "models/common/json_readers.h"

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvolo::records {

// What a write function returns to leave its key out of the written object.
inline Json omitted() { return Json(Json::value_t::discarded); }


enum class Read : std::uint8_t {
  Text,
  TextForm,
  Number,
  Integer,
  Boolean,
  LenientDouble,
  LenientNumber,
  LenientBigInt,
  Date,
  IntegerText,
  Custom,
};

// Stand-in default: the current local time at the moment of reading.
struct NowDefault {
  bool operator==(const NowDefault &) const = default;
};
using DefaultValue = std::variant<std::monostate, QString, double, std::int64_t, bool, BigInt, DateTime, NowDefault>;

// Values of the keys a custom field declared, in declaration order.
struct FieldValues {
  const JsonView *const *values = nullptr;
  std::size_t count = 0;
  const JsonView &operator[](std::size_t i) const { return *values[i]; }
  std::size_t size() const { return count; }
};

namespace detail {
// Equality of two short texts without a library call (keys, cached texts).
inline bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char *p = a.data();
  const char *q = b.data();
  std::size_t n = a.size();
  for (; n >= 8; n -= 8, p += 8, q += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    if (x != y) return false;
  }
  for (; n > 0; --n, ++p, ++q) {
    if (*p != *q) return false;
  }
  return true;
}
}  // namespace detail

// What the reads of one list learn about its key order: for the start of an
// object, each slot and each unknown key, the key that came next last time.
struct KeyHints {
  std::vector<int> next;                // slot + 1, -(unknown + 1), 0: none yet
  std::vector<std::string_view> unknown;  // keys the index does not know (views into the document)
};

// Hash index from key text to a slot number (built once per table).
class KeyIndex {
 public:
  int add(std::string_view key);  // slot of the key, new or existing
  int find(std::string_view key) const;
  std::size_t size() const { return keys_.size(); }
  std::string_view key(std::size_t slot) const { return keys_[slot]; }

  // Puts the value of every member whose key is indexed into slots[slot] (the
  // last one of a repeated key); the slots start absent. `hints` (may be null)
  // carries, from one object of a list to the next, the key that followed each
  // key: one writer writes the objects of a list in one key order, so the
  // usual match is one comparison with the expected key.
  void collect(const JsonView &object, JsonView *slots, KeyHints *hints) const;

 private:
  void rehash(std::size_t capacity);
  std::vector<std::string> keys_;
  std::vector<std::int32_t> buckets_;  // slot + 1, 0 = empty
};

// Texts decoded while reading one list: a short text met again in the same
// slot (an exchange, a currency, a key read into two members) is shared as one
// QString instead of being decoded and allocated again. A slot whose texts
// rarely repeat (names, ids) soon stops being cached. The cached views point
// into the document, which outlives the list read.
class TextCache {
 public:
  explicit TextCache(std::size_t slots) : slotCount_(slots) {}
  QString text(int slot, std::string_view text);

 private:
  struct Entry {
    std::string_view key;
    QString value;
  };
  struct Slot {
    std::uint32_t lookups = 0;
    std::uint32_t hits = 0;
    bool off = false;
    std::unique_ptr<Entry[]> entries;
  };
  std::size_t slotCount_;
  std::unique_ptr<Slot[]> slots_;
};

template <class R>
using MemberPtr = std::variant<std::monostate, QString R::*, std::optional<QString> R::*, double R::*,
                               std::optional<double> R::*, std::int64_t R::*, std::optional<std::int64_t> R::*,
                               bool R::*, std::optional<bool> R::*, BigInt R::*, std::optional<BigInt> R::*,
                               DateTime R::*, std::optional<DateTime> R::*>;

template <class R>
struct Field {
  using CustomRead = std::function<void(R &, const FieldValues &)>;
  using CustomWrite = std::function<Json(const R &)>;

  std::vector<std::string_view> keys;  // read keys, tried in order
  std::string_view writeKey;           // empty: not written
  Read read = Read::Custom;
  bool firstPresentOnly = false;
  bool omitEmpty = false;
  bool realAsText = false;
  bool skipEmptyText = false;
  MemberPtr<R> member;
  DefaultValue fallback;
  CustomRead customRead;
  CustomWrite customWrite;
  std::vector<int> slots;  // filled by the table

  Field as(std::string_view key) const {
    Field f = *this;
    f.writeKey = key;
    return f;
  }
  Field readOnly() const { return as({}); }
  Field writeOnly() const {
    Field f = *this;
    f.keys.clear();
    return f;
  }
  Field orDefault(DefaultValue value) const {
    Field f = *this;
    f.fallback = std::move(value);
    return f;
  }
  Field orNow() const { return orDefault(NowDefault{}); }
  Field firstPresent() const {
    Field f = *this;
    f.firstPresentOnly = true;
    return f;
  }
  Field omitWhenEmpty() const {
    Field f = *this;
    f.omitEmpty = true;
    return f;
  }
  Field asText() const {
    Field f = *this;
    f.realAsText = true;
    return f;
  }
  // Text reads: an empty text counts as no value (the next key is tried).
  Field nonEmpty() const {
    Field f = *this;
    f.skipEmptyText = true;
    return f;
  }
};

// Field builders; the member type decides optional versus required.
template <class R>
struct Fields {
  using Keys = std::initializer_list<std::string_view>;

  template <class M>
  static Field<R> make(Keys keys, Read read, M R::*member) {
    Field<R> f;
    f.keys.assign(keys.begin(), keys.end());
    f.writeKey = f.keys.empty() ? std::string_view() : f.keys.front();
    f.read = read;
    f.member = member;
    return f;
  }

  static Field<R> text(Keys k, QString R::*m) { return make(k, Read::Text, m); }
  static Field<R> text(Keys k, std::optional<QString> R::*m) { return make(k, Read::Text, m); }
  static Field<R> textForm(Keys k, QString R::*m) { return make(k, Read::TextForm, m); }
  static Field<R> textForm(Keys k, std::optional<QString> R::*m) { return make(k, Read::TextForm, m); }
  static Field<R> number(Keys k, double R::*m) { return make(k, Read::Number, m); }
  static Field<R> number(Keys k, std::optional<double> R::*m) { return make(k, Read::Number, m); }
  static Field<R> integer(Keys k, std::int64_t R::*m) { return make(k, Read::Integer, m); }
  static Field<R> integer(Keys k, std::optional<std::int64_t> R::*m) { return make(k, Read::Integer, m); }
  static Field<R> boolean(Keys k, bool R::*m) { return make(k, Read::Boolean, m); }
  static Field<R> boolean(Keys k, std::optional<bool> R::*m) { return make(k, Read::Boolean, m); }
  static Field<R> lenientDouble(Keys k, double R::*m) { return make(k, Read::LenientDouble, m); }
  static Field<R> lenientDouble(Keys k, std::optional<double> R::*m) { return make(k, Read::LenientDouble, m); }
  static Field<R> lenientNumber(Keys k, double R::*m) { return make(k, Read::LenientNumber, m); }
  static Field<R> lenientNumber(Keys k, std::optional<double> R::*m) { return make(k, Read::LenientNumber, m); }
  static Field<R> lenientBigInt(Keys k, BigInt R::*m) { return make(k, Read::LenientBigInt, m); }
  static Field<R> lenientBigInt(Keys k, std::optional<BigInt> R::*m) { return make(k, Read::LenientBigInt, m); }
  static Field<R> integerText(Keys k, BigInt R::*m) { return make(k, Read::IntegerText, m); }
  static Field<R> integerText(Keys k, std::optional<BigInt> R::*m) { return make(k, Read::IntegerText, m); }
  static Field<R> date(Keys k, DateTime R::*m) { return make(k, Read::Date, m); }
  static Field<R> date(Keys k, std::optional<DateTime> R::*m) { return make(k, Read::Date, m); }

  // Any reading or writing rule of its own. `keys` are the keys whose values
  // the read function receives; `writeKey` empty leaves the field unwritten; a
  // write function returning a discarded value leaves the key out.
  static Field<R> custom(Keys keys, typename Field<R>::CustomRead read, std::string_view writeKey = {},
                         typename Field<R>::CustomWrite write = {}) {
    Field<R> f;
    f.keys.assign(keys.begin(), keys.end());
    f.writeKey = writeKey;
    f.read = Read::Custom;
    f.customRead = std::move(read);
    f.customWrite = std::move(write);
    return f;
  }
  // The standard "id" (strict text, required), "createdAt" and "updatedAt"
  // (lenient dates, now when empty) of a BaseModel record.
  static std::vector<Field<R>> base() {
    return {text({"id"}, &R::id), date({"createdAt"}, &R::createdAt).orNow(), date({"updatedAt"}, &R::updatedAt).orNow()};
  }
};

namespace detail {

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

const char *expectedName(Read read);

// One conversion of a present or missing value by the read kind; empty when the
// value yields nothing, throws for a strict mismatch.
std::optional<QString> readText(Read read, const JsonView &v, std::string_view key);
std::optional<double> readReal(Read read, const JsonView &v, std::string_view key);
std::optional<std::int64_t> readInteger(const JsonView &v, std::string_view key);
std::optional<bool> readBoolean(const JsonView &v, std::string_view key);
std::optional<BigInt> readBigInt(Read read, const JsonView &v, std::string_view key);
std::optional<DateTime> readDate(const JsonView &v);

template <class V>
std::optional<V> convert(Read read, const JsonView &v, std::string_view key) {
  // Inline paths for the usual cases, which every kind of read treats alike:
  // a missing value gives nothing, a value of the member's own JSON kind is
  // taken as it stands. Everything else goes to the reader of the kind.
  if (v.isMissing()) return std::nullopt;
  if constexpr (std::is_same_v<V, QString>) {
    if (v.isText()) return v.qtext();
    return readText(read, v, key);
  } else if constexpr (std::is_same_v<V, double>) {
    if (v.isNumber()) return v.number();
    return readReal(read, v, key);
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    if (v.isInt64()) return v.int64();
    return readInteger(v, key);
  } else if constexpr (std::is_same_v<V, bool>) {
    if (v.isBool()) return v.boolean();
    return readBoolean(v, key);
  } else if constexpr (std::is_same_v<V, BigInt>) {
    if (v.isInt64()) return BigInt(v.int64());
    return readBigInt(read, v, key);
  } else if constexpr (std::is_same_v<V, DateTime>) {
    if (!v.isText()) return std::nullopt;
    return readDate(v);
  }
}

template <class V>
std::optional<V> fallbackValue(const DefaultValue &d) {
  if (std::holds_alternative<std::monostate>(d)) return std::nullopt;
  if constexpr (std::is_same_v<V, DateTime>) {
    if (std::holds_alternative<NowDefault>(d)) return DateTime::now();
  }
  if (const V *v = std::get_if<V>(&d)) return *v;
  return std::nullopt;
}

[[noreturn]] void throwMissing(Read read, std::string_view key);

template <class V>
Json writeValue(const V &v, bool realAsText) {
  if constexpr (std::is_same_v<V, QString>) return v.toStdString();
  else if constexpr (std::is_same_v<V, DateTime>) return v.toIso8601();
  else if constexpr (std::is_same_v<V, BigInt>) return v.toString();
  else if constexpr (std::is_same_v<V, double>) return realAsText ? jsonwrite::realText(v) : Json(v);
  else return Json(v);
}

}  // namespace detail

template <class R>
class Table {
 public:
  // Runs after every field was read: derived values and cross-field rules.
  // `value(key)` gives any member of the object (keys the table knows are
  // found through the index).
  struct Context {
    const JsonView &object;
    const Table &table;
    const JsonView *slots;
    JsonView value(std::string_view key) const {
      const int slot = table.index_.find(key);
      return slot >= 0 ? slots[slot] : object.member(key);
    }
  };
  using Finish = std::function<void(R &, const Context &)>;

  Table(std::string_view name, std::vector<Field<R>> fields, Finish finish = {}, std::vector<std::string_view> extraKeys = {})
      : name_(name), fields_(std::move(fields)), finish_(std::move(finish)) {
    for (auto &f : fields_) {
      f.slots.clear();
      for (std::string_view k : f.keys) f.slots.push_back(index_.add(k));
      if (!f.writeKey.empty()) ++writeCount_;
    }
    for (std::string_view k : extraKeys) index_.add(k);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Field<R> &f = fields_[i];
      if (f.keys.empty()) continue;
      steps_.push_back(Step{chooseReader(f), static_cast<std::uint32_t>(i), f.slots.front()});
    }
  }
  // Builds a table from groups of fields (for instance Fields<R>::base() and the record's own).
  Table(std::string_view name, std::initializer_list<std::vector<Field<R>>> groups, Finish finish = {},
        std::vector<std::string_view> extraKeys = {})
      : Table(name, concat(groups), std::move(finish), std::move(extraKeys)) {}

  R read(const Json &json) const { return read(JsonView::of(json)); }

  R read(const JsonView &object) const {
    R record{};
    readInto(object, record, nullptr, nullptr);
    return record;
  }

  Json write(const R &record) const {
    Json out = Json::object();
    auto &members = out.get_ref<Json::object_t &>();
    members.reserve(writeCount_);
    for (const Field<R> &f : fields_) {
      if (f.writeKey.empty()) continue;
      if (f.read == Read::Custom) {
        if (!f.customWrite) continue;
        Json v = f.customWrite(record);
        if (v.is_discarded()) continue;
        members.Container::emplace_back(std::string(f.writeKey), std::move(v));
        continue;
      }
      std::visit(
          [&](auto member) {
            using P = decltype(member);
            if constexpr (!std::is_same_v<P, std::monostate>) {
              using T = std::remove_cvref_t<decltype(record.*member)>;
              using U = detail::Unwrap<T>;
              const T &value = record.*member;
              if constexpr (U::optional) {
                if (!value) {
                  if (!f.omitEmpty) members.Container::emplace_back(std::string(f.writeKey), nullptr);
                  return;
                }
                members.Container::emplace_back(std::string(f.writeKey), detail::writeValue(*value, f.realAsText));
              } else {
                members.Container::emplace_back(std::string(f.writeKey), detail::writeValue(value, f.realAsText));
              }
            }
          },
          f.member);
    }
    return out;
  }

  // Reads a JSON list of records; a failing element fails the whole list.
  std::vector<R> readList(const JsonView &list) const {
    if (!list.isList()) throw JsonTypeError(name_, "a list");
    std::vector<R> out;
    out.reserve(list.size());
    KeyHints hints;
    TextCache texts(index_.size());
    list.forEachElement([&](const JsonView &v) { readInto(v, out.emplace_back(), &hints, &texts); });
    return out;
  }
  std::vector<R> readList(const Json &list) const { return readList(JsonView::of(list)); }

  // Appends a record to `out` (a std::vector or QList of R) for each object
  // element of a JSON list, in list order, reading it in place; an element
  // that is no object or that fails to read is left out. Returns the number
  // of elements left out.
  template <class Container>
  std::size_t readObjects(const JsonView &list, Container &out) const {
    if (!list.isList()) throw JsonTypeError(name_, "a list");
    KeyHints hints;
    TextCache texts(index_.size());
    std::size_t skipped = 0;
    list.forEachElement([&](const JsonView &v) {
      if (!v.isObject()) {
        ++skipped;
        return;
      }
      try {
        readInto(v, out.emplace_back(), &hints, &texts);
      } catch (const JsonReadError &) {
        out.pop_back();
        ++skipped;
      }
    });
    return skipped;
  }

  std::size_t writtenKeyCount() const { return writeCount_; }
  const std::vector<Field<R>> &fields() const { return fields_; }
  std::string_view name() const { return name_; }

 private:
  static std::vector<Field<R>> concat(std::initializer_list<std::vector<Field<R>>> groups) {
    std::vector<Field<R>> all;
    for (const auto &g : groups) all.insert(all.end(), g.begin(), g.end());
    return all;
  }

  // Reading one field: chosen once per field when the table is built, from
  // the member's type, the kind of read and the number of keys.
  using ReadFn = void (*)(const Field<R> &f, int slot, R &record, const JsonView *slots, TextCache *texts);
  struct Step {
    ReadFn read;
    std::uint32_t field;
    int slot;  // of the first key
  };

  // Reads one object into a value-initialised record. `hints` and `texts` (may
  // be null) are shared by the objects of one list.
  void readInto(const JsonView &object, R &record, KeyHints *hints, TextCache *texts) const {
    if (!object.isObject()) throw JsonTypeError(name_, "an object");
    constexpr std::size_t kInline = 80;
    const std::size_t n = index_.size();
    alignas(JsonView) unsigned char inlineStorage[kInline * sizeof(JsonView)];
    std::unique_ptr<JsonView[]> heapSlots;
    JsonView *slots;
    if (n > kInline) {
      heapSlots = std::make_unique<JsonView[]>(n);
      slots = heapSlots.get();
    } else {
      std::uninitialized_default_construct_n(reinterpret_cast<JsonView *>(inlineStorage), n);
      slots = std::launder(reinterpret_cast<JsonView *>(inlineStorage));
    }
    index_.collect(object, slots, hints);
    const Field<R> *fields = fields_.data();
    for (const Step &step : steps_) step.read(fields[step.field], step.slot, record, slots, texts);
    if (finish_) finish_(record, Context{object, *this, slots});
  }

  static ReadFn chooseReader(const Field<R> &f) {
    if (f.read == Read::Custom) return &readCustom;
    return std::visit(
        [&](auto member) -> ReadFn {
          using P = decltype(member);
          if constexpr (std::is_same_v<P, std::monostate>) {
            return &readNothing;
          } else {
            using V = typename detail::Unwrap<std::remove_cvref_t<decltype(std::declval<R &>().*member)>>::type;
            if (f.slots.size() == 1) {
              if constexpr (std::is_same_v<V, QString>) {
                if (f.read == Read::Text) return &readOne<P, Read::Text>;
                if (f.read == Read::TextForm) return &readOne<P, Read::TextForm>;
              } else if constexpr (std::is_same_v<V, double>) {
                if (f.read == Read::Number) return &readOne<P, Read::Number>;
                if (f.read == Read::LenientDouble) return &readOne<P, Read::LenientDouble>;
                if (f.read == Read::LenientNumber) return &readOne<P, Read::LenientNumber>;
              } else if constexpr (std::is_same_v<V, std::int64_t>) {
                if (f.read == Read::Integer) return &readOne<P, Read::Integer>;
              } else if constexpr (std::is_same_v<V, bool>) {
                if (f.read == Read::Boolean) return &readOne<P, Read::Boolean>;
              } else if constexpr (std::is_same_v<V, BigInt>) {
                if (f.read == Read::LenientBigInt) return &readOne<P, Read::LenientBigInt>;
                if (f.read == Read::IntegerText) return &readOne<P, Read::IntegerText>;
              } else if constexpr (std::is_same_v<V, DateTime>) {
                if (f.read == Read::Date) return &readOne<P, Read::Date>;
              }
            }
            return &readAny<P>;
          }
        },
        f.member);
  }

  static void readNothing(const Field<R> &, int, R &, const JsonView *, TextCache *) {}

  static void readCustom(const Field<R> &f, int, R &record, const JsonView *slots, TextCache *) {
    const JsonView *values[8];
    std::vector<const JsonView *> many;
    const JsonView **ptrs = values;
    if (f.slots.size() > 8) {
      many.resize(f.slots.size());
      ptrs = many.data();
    }
    for (std::size_t i = 0; i < f.slots.size(); ++i) ptrs[i] = &slots[f.slots[i]];
    f.customRead(record, FieldValues{ptrs, f.slots.size()});
  }

  template <class P, class V>
  static void store(const Field<R> &f, R &record, P member, std::optional<V> &got) {
    if (!got && f.fallback.index() != 0) got = detail::fallbackValue<V>(f.fallback);
    if constexpr (detail::Unwrap<std::remove_cvref_t<decltype(record.*member)>>::optional) {
      record.*member = std::move(got);
    } else {
      if (!got) detail::throwMissing(f.read, f.keys.front());
      record.*member = std::move(*got);
    }
  }

  // A field of one key read as kind K.
  template <class P, Read K>
  static void readOne(const Field<R> &f, int slot, R &record, const JsonView *slots, TextCache *texts) {
    using V = typename detail::Unwrap<std::remove_cvref_t<decltype(record.*std::declval<P>())>>::type;
    constexpr bool kOptional = detail::Unwrap<std::remove_cvref_t<decltype(record.*std::declval<P>())>>::optional;
    const P member = *std::get_if<P>(&f.member);
    const JsonView &v = slots[slot];
    // The usual cases first: nothing there for an optional member without a
    // default, or a value of the member's own JSON kind (every kind of read
    // takes both alike).
    if constexpr (kOptional) {
      if (v.isMissing() && f.fallback.index() == 0) {
        record.*member = std::nullopt;
        return;
      }
    }
    if constexpr (std::is_same_v<V, double>) {
      if (v.isNumber()) {
        record.*member = v.number();
        return;
      }
    } else if constexpr (std::is_same_v<V, std::int64_t>) {
      if (v.isInt64()) {
        record.*member = v.int64();
        return;
      }
    } else if constexpr (std::is_same_v<V, bool>) {
      if (v.isBool()) {
        record.*member = v.boolean();
        return;
      }
    }
    std::optional<V> got;
    if constexpr (std::is_same_v<V, QString>) {
      if (v.isText()) {
        // An empty text counts as none for nonEmpty() (a first-present read takes it).
        if (!v.text().empty()) got = texts ? texts->text(slot, v.text()) : v.qtext();
        else if (!f.skipEmptyText || f.firstPresentOnly) got = v.qtext();
      } else if (!v.isMissing()) {
        got = detail::readText(K, v, f.keys.front());
      }
    } else {
      got = detail::convert<V>(K, v, f.keys.front());
    }
    store(f, record, member, got);
  }

  // Any other field: alternative keys tried in order.
  template <class P>
  static void readAny(const Field<R> &f, int, R &record, const JsonView *slots, TextCache *) {
    using V = typename detail::Unwrap<std::remove_cvref_t<decltype(record.*std::declval<P>())>>::type;
    const P member = *std::get_if<P>(&f.member);
    std::optional<V> got;
    for (std::size_t i = 0; i < f.slots.size(); ++i) {
      const JsonView &v = slots[f.slots[i]];
      if (f.firstPresentOnly) {
        if (v.isMissing()) continue;
        got = detail::convert<V>(f.read, v, f.keys[i]);
        break;
      }
      got = detail::convert<V>(f.read, v, f.keys[i]);
      if constexpr (std::is_same_v<V, QString>) {
        if (got && f.skipEmptyText && got->isEmpty()) got.reset();
      }
      if (got) break;
    }
    store(f, record, member, got);
  }

  std::string name_;
  std::vector<Field<R>> fields_;
  Finish finish_;
  KeyIndex index_;
  std::vector<Step> steps_;
  std::size_t writeCount_ = 0;
};

}  // namespace tarvolo::records
