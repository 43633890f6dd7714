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
//
// Compile cost: nothing here depends on the record type but the field
// builders and the thin Table<R> front. The readers and the writer work on a
// member's offset and kind (record_table.cpp, compiled once). A record header
// declares its table with record_table_fwd.h; the record's .cpp builds the
// table, includes record_table_impl.h and instantiates Table<R> there, once:
//   template class records::Table<Candle>;

#include "models/common/base_model.h"
#include "models/common/json_readers.h"
#include "models/common/record_table_fwd.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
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

// The kind of member a plain field stores into (optional or not).
enum class Member : std::uint8_t { None, Text, Real, Integer, Boolean, Big, Date };

namespace detail {

template <class V>
constexpr Member memberKind() {
  if constexpr (std::is_same_v<V, QString>) return Member::Text;
  else if constexpr (std::is_same_v<V, double>) return Member::Real;
  else if constexpr (std::is_same_v<V, std::int64_t>) return Member::Integer;
  else if constexpr (std::is_same_v<V, bool>) return Member::Boolean;
  else if constexpr (std::is_same_v<V, BigInt>) return Member::Big;
  else if constexpr (std::is_same_v<V, DateTime>) return Member::Date;
  else static_assert(sizeof(V) == 0, "a plain field stores text, a real, an integer, a boolean, a big integer or a date");
}

// One value of the record, built once, to measure where its members lie.
template <class R>
const R &probe() {
  static const R instance{};
  return instance;
}

template <class R, class M>
std::ptrdiff_t offsetOf(M R::*member) {
  const R &p = probe<R>();
  return reinterpret_cast<const char *>(&(p.*member)) - reinterpret_cast<const char *>(&p);
}

}  // namespace detail

// Everything about one field; the same for every record type. A plain field
// names its member by kind and byte offset within the record; a custom one
// carries its own read and write functions over the record's address.
//
// Its special members are defined in record_table.cpp: a table's builder copies
// fields a few times each, and inlined copies of the functions, variants and
// vectors in every record's .cpp were most of its compile time.
struct FieldSpec {
  FieldSpec();
  FieldSpec(const FieldSpec &);
  FieldSpec(FieldSpec &&) noexcept;
  FieldSpec &operator=(const FieldSpec &);
  FieldSpec &operator=(FieldSpec &&) noexcept;
  ~FieldSpec();

  std::vector<std::string_view> keys;  // read keys, tried in order
  std::string_view writeKey;           // empty: not written
  Read read = Read::Custom;
  bool firstPresentOnly = false;
  bool omitEmpty = false;
  bool realAsText = false;
  bool skipEmptyText = false;
  Member member = Member::None;
  bool optionalMember = false;
  std::ptrdiff_t offset = 0;
  DefaultValue fallback;
  std::function<void(void *record, const FieldValues &)> customRead;
  std::function<Json(const void *record)> customWrite;
  std::vector<int> slots;  // filled by the table
};

template <class R>
struct Field : FieldSpec {
  using CustomRead = std::function<void(R &, const FieldValues &)>;
  using CustomWrite = std::function<Json(const R &)>;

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
    using U = detail::Unwrap<M>;
    Field<R> f;
    f.keys.assign(keys.begin(), keys.end());
    f.writeKey = f.keys.empty() ? std::string_view() : f.keys.front();
    f.read = read;
    f.member = detail::memberKind<typename U::type>();
    f.optionalMember = U::optional;
    f.offset = detail::offsetOf(member);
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
    if (read) f.customRead = [read = std::move(read)](void *r, const FieldValues &v) { read(*static_cast<R *>(r), v); };
    if (write) f.customWrite = [write = std::move(write)](const void *r) { return write(*static_cast<const R *>(r)); };
    return f;
  }
  // The standard "id" (strict text, required), "createdAt" and "updatedAt"
  // (lenient dates, now when empty) of a BaseModel record.
  static std::vector<Field<R>> base() {
    return {text({"id"}, &R::id), date({"createdAt"}, &R::createdAt).orNow(), date({"updatedAt"}, &R::updatedAt).orNow()};
  }
};

class TableCore;

// What a table's finishing step sees: the object read, and its members.
struct TableContext {
  const JsonView &object;
  const TableCore &table;
  const JsonView *slots;
  // Any member of the object (keys the table knows are found through the index).
  JsonView value(std::string_view key) const;
};

// The table without its record type: keys, index, readers and writer over a
// record's address.
class TableCore {
 public:
  using Finish = std::function<void(void *record, const TableContext &)>;
  using Reserve = void (*)(void *list, std::size_t count);
  using Append = void *(*)(void *list);  // a new value-initialised record at the end

  TableCore(std::string_view name, std::vector<FieldSpec> fields, Finish finish, std::vector<std::string_view> extraKeys);
  TableCore(const TableCore &) = delete;
  TableCore &operator=(const TableCore &) = delete;
  ~TableCore();

  // Reads one object into a value-initialised record.
  void read(const JsonView &object, void *record) const;
  // Reads a JSON list into `list` through `reserve` and `append`; a failing
  // element fails the whole list.
  void readList(const JsonView &list, void *out, Reserve reserve, Append append) const;
  Json write(const void *record) const;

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
        readInto(v, &out.emplace_back(), &hints, &texts);
      } catch (const JsonReadError &) {
        out.pop_back();
        ++skipped;
      }
    });
    return skipped;
  }

  std::size_t writtenKeyCount() const { return writeCount_; }
  const std::vector<FieldSpec> &fields() const { return fields_; }
  std::string_view name() const { return name_; }
  int slotOf(std::string_view key) const { return index_.find(key); }

 private:
  using ReadFn = void (*)(const FieldSpec &f, int slot, char *record, const JsonView *slots, TextCache *texts);
  struct Step {
    ReadFn read;
    std::uint32_t field;
    int slot;  // of the first key
  };
  void readInto(const JsonView &object, void *record, KeyHints *hints, TextCache *texts) const;

  std::string name_;
  std::vector<FieldSpec> fields_;
  Finish finish_;
  KeyIndex index_;
  std::vector<Step> steps_;
  std::size_t writeCount_ = 0;
};

// A record's key table. Its functions are defined in record_table_impl.h and
// instantiated once per record, in the record's .cpp.
template <class R>
class Table {
 public:
  // Runs after every field was read: derived values and cross-field rules.
  // `value(key)` gives any member of the object.
  using Context = TableContext;
  using Finish = std::function<void(R &, const Context &)>;

  Table(std::string_view name, std::vector<Field<R>> fields, Finish finish = {}, std::vector<std::string_view> extraKeys = {});
  // Builds a table from groups of fields (for instance Fields<R>::base() and the record's own).
  Table(std::string_view name, std::initializer_list<std::vector<Field<R>>> groups, Finish finish = {},
        std::vector<std::string_view> extraKeys = {});

  R read(const Json &json) const;
  R read(const JsonView &object) const;
  Json write(const R &record) const;

  // Reads a JSON list of records; a failing element fails the whole list.
  std::vector<R> readList(const JsonView &list) const;
  std::vector<R> readList(const Json &list) const;

  // Appends a record to `out` (a std::vector or QList of R) for each object
  // element of a JSON list, read in place; elements that are no object or
  // fail to read are left out and counted.
  template <class Container>
  std::size_t readObjects(const JsonView &list, Container &out) const {
    return core_.readObjects(list, out);
  }

  std::size_t writtenKeyCount() const { return core_.writtenKeyCount(); }
  const std::vector<FieldSpec> &fields() const { return core_.fields(); }
  std::string_view name() const { return core_.name(); }

 private:
  TableCore core_;
};

}  // namespace tarvolo::records
