/*
 * Moves data between JSON objects and records that are known only by address, using a list of
 * field descriptions. The TableCore constructor gives each read key a slot in its KeyIndex and
 * picks one reader function per field that has keys. Reading first collects the object's values
 * into an array indexed by slot, then runs those readers in field order, then the finishing step.
 * Key hints and the text cache live for one list read and pass from element to element, so the
 * table itself stays unchanged. Writing needs no slots: it walks the fields and appends each value
 * under its write key.
 */
#include "models/common/record_table.h"

#include "models/common/json_readers.h"
#include "models/common/json_view_simd.h"

#include <cstring>
#include <new>

namespace tarvolo::records {

namespace {
// FNV-1a, 32 bits, with unsigned wrap-around. Reading the bytes as unsigned char gives UTF-8 bytes
// above 127 the same hash whether or not plain char is signed.
std::uint32_t hashKey(std::string_view key) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}
}  // namespace

// A key that is already known keeps its slot, so two fields reading the same key share one
// collected value. A slot is the key's position in keys_ and does not change when the buckets
// grow.
int KeyIndex::add(std::string_view key) {
  if (const int existing = find(key); existing >= 0) return existing;
  keys_.emplace_back(key);
  // Keeps the buckets at most a quarter full. The first key makes 16 buckets, which serve four
  // keys; the fifth finds 16 < 20, asks for 40 and gets 64. The key is already in keys_ here, so
  // rehash() places it as well and only the other branch inserts by hand.
  if (buckets_.size() < keys_.size() * 4) rehash(std::max<std::size_t>(16, keys_.size() * 8));
  else {
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = hashKey(key) & mask;
    while (buckets_[i] != 0) i = (i + 1) & mask;
    // The size after the append is the new slot + 1, which leaves 0 free to mean an empty bucket.
    buckets_[i] = static_cast<std::int32_t>(keys_.size());
  }
  return static_cast<int>(keys_.size() - 1);
}

// Rebuilds the buckets from keys_ alone. The capacity is rounded up to a power of two because
// every probe wraps with a mask instead of a division.
void KeyIndex::rehash(std::size_t capacity) {
  std::size_t cap = 16;
  while (cap < capacity) cap <<= 1;
  buckets_.assign(cap, 0);
  const std::size_t mask = cap - 1;
  for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
    std::size_t i = hashKey(keys_[slot]) & mask;
    while (buckets_[i] != 0) i = (i + 1) & mask;
    buckets_[i] = static_cast<std::int32_t>(slot + 1);
  }
}

int KeyIndex::find(std::string_view key) const {
  // Before the first add() there are no buckets, and the mask below would wrap round to a huge
  // value.
  if (buckets_.empty()) return -1;
  const std::size_t mask = buckets_.size() - 1;
  std::size_t i = hashKey(key) & mask;
  // Linear probing stops at the first empty bucket. One is always reached, since add() keeps at
  // least three quarters of them empty.
  while (const std::int32_t b = buckets_[i]) {
    if (keys_[static_cast<std::size_t>(b - 1)] == key) return b - 1;
    i = (i + 1) & mask;
  }
  return -1;
}

void KeyIndex::collect(const JsonView &object, JsonView *slots, KeyHints *hints) const {
  // States: 0 is the start of an object, s + 1 follows slot s, n + 1 + k
  // follows unknown key k, and the last one follows any further unknown key.
  constexpr std::size_t kMaxUnknown = 32;
  const std::size_t n = keys_.size();
  // One entry per state: with 3 keys, state 0 is the start, 1 to 3 the slots, 4 to 35 the unknown
  // keys and 36 the overflow, 37 in all. A different size means fresh hints or hints from a table
  // with another key count, so they start over.
  if (hints && hints->next.size() != n + 2 + kMaxUnknown) {
    hints->next.assign(n + 2 + kMaxUnknown, 0);
    hints->unknown.clear();
  }
  std::size_t state = 0;
  const auto match = [&](std::string_view key) {
    if (!hints) return find(key);
    // The reference stays bound to the entry of the state before this key. Changing `state` below
    // therefore does not redirect the write, which records what followed the previous key.
    int &expected = hints->next[state];
    if (expected > 0 && detail::sameText(keys_[static_cast<std::size_t>(expected - 1)], key)) {
      state = static_cast<std::size_t>(expected);
      return expected - 1;
    }
    // Unknown keys are predicted too, so a member that the table ignores costs one comparison
    // instead of a hash lookup for each object. Unknown key 0 is stored as -1 and leads to state n
    // + 1.
    if (expected < 0 && detail::sameText(hints->unknown[static_cast<std::size_t>(-expected - 1)], key)) {
      state = n + static_cast<std::size_t>(-expected);
      return -1;
    }
    // The prediction failed or there was none yet. The lookup result replaces it, so the hints
    // adapt when the key order changes, and a wrong hint costs time but does not alter the result.
    const int slot = find(key);
    if (slot >= 0) {
      expected = slot + 1;
      state = static_cast<std::size_t>(slot) + 1;
      return slot;
    }
    std::size_t k = 0;
    while (k < hints->unknown.size() && !detail::sameText(hints->unknown[k], key)) ++k;
    // Once 32 unknown keys are held, further ones are not remembered. They share the last state
    // and leave the previous prediction as it was, which bounds both the list and the search
    // above.
    if (k == hints->unknown.size() && k < kMaxUnknown) hints->unknown.push_back(key);
    if (k < hints->unknown.size()) {
      expected = -static_cast<int>(k + 1);
      state = n + 1 + k;
    } else {
      state = n + 1 + kMaxUnknown;
    }
    return -1;
  };
  simdjson::dom::object o;
  if (JsonViewAccess::simdObject(object, o)) {
    for (const auto field : o) {
      const int slot = match(field.key);
      if (slot >= 0) JsonViewAccess::set(slots[slot], field.value);
    }
    return;
  }
  const Json *json = JsonViewAccess::jsonNode(object);
  // Anything that is not an object leaves all slots as they were, that is, absent.
  if (!json || !json->is_object()) return;
  for (const auto &[k, v] : json->get_ref<const Json::object_t &>()) {
    const int slot = match(k);
    if (slot >= 0) slots[slot] = JsonView::of(v);
  }
}

namespace {
constexpr std::size_t kCachedTextMax = 48;  // longer texts are seldom repeated
constexpr std::size_t kCacheEntries = 32;   // per slot, a power of two
constexpr std::uint32_t kCacheTrial = 32;   // lookups before a slot may stop caching

// From 8 bytes on, only the length and the first and last 8 bytes count; the two loads overlap
// below 16 bytes. Longer texts that differ only in the middle collide, which is harmless because
// TextCache::text() compares the whole text before it reports a hit.
std::size_t textHash(std::string_view t) {
  std::uint64_t h = t.size() * 0x9E37'79B9'7F4A'7C15ull;
  const char *p = t.data();
  if (t.size() >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + t.size() - 8, 8);
    h ^= a * 0xC2B2'AE3D'27D4'EB4Full;
    h = (h << 31 | h >> 33) ^ (b * 0x1656'67B1'9E37'79F9ull);
  } else {
    for (std::size_t i = 0; i < t.size(); ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100'0000'01B3ull;
  }
  // Folds the high bits down, because the caller uses only the lowest five bits to pick one of 32
  // entries.
  h ^= h >> 29;
  h *= 0xBF58'476D'1CE4'E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}
}  // namespace

// A small direct-mapped cache per slot: each text has one possible entry, and a different text
// landing there replaces it. Storage is allocated on first use, so slots that hold no short text
// cost no entry array.
QString TextCache::text(int slot, std::string_view t) {
  const auto decode = [t] { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); };
  if (t.empty() || t.size() > kCachedTextMax || slot < 0 || static_cast<std::size_t>(slot) >= slotCount_) return decode();
  if (!slots_) slots_ = std::make_unique<Slot[]>(slotCount_);
  Slot &s = slots_[static_cast<std::size_t>(slot)];
  if (s.off) return decode();
  if (!s.entries) s.entries = std::make_unique<Entry[]>(kCacheEntries);
  Entry &e = s.entries[textHash(t) & (kCacheEntries - 1)];
  ++s.lookups;
  if (detail::sameText(e.key, t) && !e.key.empty()) {
    ++s.hits;
    return e.value;
  }
  // Tested on misses only, with counts taken since the list began. At 32 lookups, 7 hits give 28 <
  // 32 and caching ends, while 8 hits give 32 and it goes on. Once off, the slot stays off for
  // this cache.
  if (s.lookups >= kCacheTrial && s.hits * 4 < s.lookups) {
    s.off = true;
    // This frees the array that `e` refers into, so the function has to return without touching
    // `e` again.
    s.entries.reset();
    return decode();
  }
  e.key = t;
  e.value = decode();
  return e.value;
}

namespace detail {

const char *expectedName(Read read) {
  switch (read) {
    case Read::Text:
      return "text";
    case Read::Number:
      return "a number";
    case Read::Integer:
      return "an integer";
    case Read::Boolean:
      return "a boolean";
    default:
      return "readable";
  }
}

// Reached when a plain member got neither a value nor a default. Integer text reports a format
// error on "null", as opposed to the type error of the other kinds.
void throwMissing(Read read, std::string_view key) {
  if (read == Read::IntegerText) throw JsonFormatError(key, "null");
  throw JsonTypeError(key, expectedName(read));
}

std::optional<QString> readText(Read read, const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  if (v.isText()) return v.qtext();
  // Only TextForm accepts other JSON kinds; a strict text read goes on to the throw.
  if (read == Read::TextForm) return QString::fromStdString(textForm(v));
  throw JsonTypeError(key, "text");
}

std::optional<double> readReal(Read read, const JsonView &v, std::string_view key) {
  switch (read) {
    case Read::Number:
      if (v.isMissing()) return std::nullopt;
      if (!v.isNumber()) throw JsonTypeError(key, "a number");
      return v.number();
    case Read::LenientNumber:
      return BaseModel::parseNumber(v);
    default:
      return BaseModel::parseDouble(v);
  }
}

std::optional<std::int64_t> readInteger(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  if (!v.isInt64()) throw JsonTypeError(key, "an integer");
  return v.int64();
}

std::optional<bool> readBoolean(const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  if (!v.isBool()) throw JsonTypeError(key, "a boolean");
  return v.boolean();
}

std::optional<BigInt> readBigInt(Read read, const JsonView &v, std::string_view key) {
  if (read == Read::IntegerText) return jsonread::optionalIntegerText(v, key);
  return BaseModel::parseBigInt(v);
}

std::optional<DateTime> readDate(const JsonView &v) { return BaseModel::parseDateTime(v); }


// A value that yields nothing gives empty; a value of the member's own JSON
// kind is taken as it stands (every kind of read takes both alike); the rest
// goes to the reader of the kind.
template <class V>
std::optional<V> convert(Read read, const JsonView &v, std::string_view key) {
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
    // Dates are lenient: a number or an object gives empty rather than an error, and a default
    // such as orNow() can then apply.
    if (!v.isText()) return std::nullopt;
    return readDate(v);
  }
}

template <class V>
std::optional<V> fallbackValue(const DefaultValue &d) {
  if (std::holds_alternative<std::monostate>(d)) return std::nullopt;
  if constexpr (std::is_same_v<V, DateTime>) {
    // The clock is read for each value that needs it, so two fields of one record that both fall
    // back to now may differ slightly.
    if (std::holds_alternative<NowDefault>(d)) return DateTime::now();
  }
  // The default must hold exactly the member's type. An std::int64_t default on a double member is
  // not converted: it counts as no default, and a plain member then throws when its value is
  // missing.
  if (const V *v = std::get_if<V>(&d)) return *v;
  return std::nullopt;
}

// The member a plain field stores into: the record's address plus the offset
// measured when the field was built.
template <class T>
T &memberAt(char *record, const FieldSpec &f) {
  // T has to be the member's exact type, std::optional<V> for an optional member and V for a plain
  // one. The choice follows FieldSpec::member and optionalMember, which must agree with the
  // offset.
  return *reinterpret_cast<T *>(record + f.offset);
}
template <class T>
const T &memberAt(const char *record, const FieldSpec &f) {
  return *reinterpret_cast<const T *>(record + f.offset);
}

template <class V, bool Optional>
void store(const FieldSpec &f, char *record, std::optional<V> &got) {
  // The default comes before the optional/plain split, so an optional member with a default is
  // filled as well. Index 0 is the monostate, meaning no default.
  if (!got && f.fallback.index() != 0) got = fallbackValue<V>(f.fallback);
  if constexpr (Optional) {
    memberAt<std::optional<V>>(record, f) = std::move(got);
  } else {
    // The error names the first key even when several were tried. Fields without keys get no read
    // step, so front() is valid here.
    if (!got) throwMissing(f.read, f.keys.front());
    memberAt<V>(record, f) = std::move(*got);
  }
}

template <class V, bool Optional>
void assign(char *record, const FieldSpec &f, V value) {
  if constexpr (Optional) memberAt<std::optional<V>>(record, f) = std::move(value);
  else memberAt<V>(record, f) = std::move(value);
}

// A field of one key read as kind K.
template <class V, bool Optional, Read K>
void readOne(const FieldSpec &f, int slot, char *record, const JsonView *slots, TextCache *texts) {
  const JsonView &v = slots[slot];
  // The usual cases first: nothing there for an optional member without a
  // default, or a value of the member's own JSON kind.
  if constexpr (Optional) {
    // An optional member that has a default must not leave here; it continues to store(), which
    // applies the default.
    if (v.isMissing() && f.fallback.index() == 0) {
      memberAt<std::optional<V>>(record, f) = std::nullopt;
      return;
    }
  }
  if constexpr (std::is_same_v<V, double>) {
    if (v.isNumber()) return assign<V, Optional>(record, f, v.number());
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    if (v.isInt64()) return assign<V, Optional>(record, f, v.int64());
  } else if constexpr (std::is_same_v<V, bool>) {
    if (v.isBool()) return assign<V, Optional>(record, f, v.boolean());
  }
  std::optional<V> got;
  if constexpr (std::is_same_v<V, QString>) {
    // `texts` is null outside list reads, and the text is then decoded directly. An empty text
    // skipped by nonEmpty() leaves `got` empty, so store() uses the default, clears an optional
    // member or throws for a plain one.
    if (v.isText()) {
      // An empty text counts as none for nonEmpty() (a first-present read takes it).
      if (!v.text().empty()) got = texts ? texts->text(slot, v.text()) : v.qtext();
      else if (!f.skipEmptyText || f.firstPresentOnly) got = v.qtext();
    } else if (!v.isMissing()) {
      got = readText(K, v, f.keys.front());
    }
  } else {
    got = convert<V>(K, v, f.keys.front());
  }
  store<V, Optional>(f, record, got);
}

// Any other field: alternative keys tried in order.
template <class V, bool Optional>
void readAny(const FieldSpec &f, int, char *record, const JsonView *slots, TextCache *) {
  std::optional<V> got;
  for (std::size_t i = 0; i < f.slots.size(); ++i) {
    const JsonView &v = slots[f.slots[i]];
    // Suppose the first key holds a value that yields nothing and the second a good one. By
    // default the second is used; with firstPresentOnly the first decides and the result is empty.
    // A strict read that meets the wrong JSON kind throws in either mode, without trying later
    // keys.
    if (f.firstPresentOnly) {
      if (v.isMissing()) continue;
      got = convert<V>(f.read, v, f.keys[i]);
      break;
    }
    got = convert<V>(f.read, v, f.keys[i]);
    if constexpr (std::is_same_v<V, QString>) {
      if (got && f.skipEmptyText && got->isEmpty()) got.reset();
    }
    if (got) break;
  }
  store<V, Optional>(f, record, got);
}

void readNothing(const FieldSpec &, int, char *, const JsonView *, TextCache *) {}

// Passes one pointer per key, in key order; an absent key has a pointer to a missing view, not a
// null pointer. The pointers and views end with the read, so the function must not keep them. The
// field's `fallback` is not applied, as store() is not involved.
void readCustom(const FieldSpec &f, int, char *record, const JsonView *slots, TextCache *) {
  if (!f.customRead) return;
  const JsonView *values[8];
  std::vector<const JsonView *> many;
  const JsonView **ptrs = values;
  // Up to eight keys use the array on the stack; only longer lists allocate.
  if (f.slots.size() > 8) {
    many.resize(f.slots.size());
    ptrs = many.data();
  }
  for (std::size_t i = 0; i < f.slots.size(); ++i) ptrs[i] = &slots[f.slots[i]];
  f.customRead(record, FieldValues{ptrs, f.slots.size()});
}

using FieldReaderFn = void (*)(const FieldSpec &f, int slot, char *record, const JsonView *slots, TextCache *texts);

// Reading one field: chosen once per field when the table is built, from the
// member's kind, the kind of read and the number of keys.
template <class V, bool Optional>
FieldReaderFn chooseTyped(const FieldSpec &f) {
  // The specialised readers handle exactly one key. Several keys, or a kind of read not listed for
  // the member's type, go to readAny, which decides at run time.
  if (f.slots.size() == 1) {
    if constexpr (std::is_same_v<V, QString>) {
      if (f.read == Read::Text) return &readOne<V, Optional, Read::Text>;
      if (f.read == Read::TextForm) return &readOne<V, Optional, Read::TextForm>;
    } else if constexpr (std::is_same_v<V, double>) {
      if (f.read == Read::Number) return &readOne<V, Optional, Read::Number>;
      if (f.read == Read::LenientDouble) return &readOne<V, Optional, Read::LenientDouble>;
      if (f.read == Read::LenientNumber) return &readOne<V, Optional, Read::LenientNumber>;
    } else if constexpr (std::is_same_v<V, std::int64_t>) {
      if (f.read == Read::Integer) return &readOne<V, Optional, Read::Integer>;
    } else if constexpr (std::is_same_v<V, bool>) {
      if (f.read == Read::Boolean) return &readOne<V, Optional, Read::Boolean>;
    } else if constexpr (std::is_same_v<V, BigInt>) {
      if (f.read == Read::LenientBigInt) return &readOne<V, Optional, Read::LenientBigInt>;
      if (f.read == Read::IntegerText) return &readOne<V, Optional, Read::IntegerText>;
    } else if constexpr (std::is_same_v<V, DateTime>) {
      if (f.read == Read::Date) return &readOne<V, Optional, Read::Date>;
    }
  }
  return &readAny<V, Optional>;
}

template <class V>
FieldReaderFn chooseFor(const FieldSpec &f) {
  return f.optionalMember ? chooseTyped<V, true>(f) : chooseTyped<V, false>(f);
}

FieldReaderFn chooseReader(const FieldSpec &f) {
  // Tested before the member kind, because custom fields keep Member::None and would otherwise be
  // given readNothing.
  if (f.read == Read::Custom) return &readCustom;
  switch (f.member) {
    case Member::Text:
      return chooseFor<QString>(f);
    case Member::Real:
      return chooseFor<double>(f);
    case Member::Integer:
      return chooseFor<std::int64_t>(f);
    case Member::Boolean:
      return chooseFor<bool>(f);
    case Member::Big:
      return chooseFor<BigInt>(f);
    case Member::Date:
      return chooseFor<DateTime>(f);
    case Member::None:
      break;
  }
  return &readNothing;
}

template <class V>
Json writeValue(const V &v, bool realAsText) {
  if constexpr (std::is_same_v<V, QString>) return v.toStdString();
  else if constexpr (std::is_same_v<V, DateTime>) return v.toIso8601();
  else if constexpr (std::is_same_v<V, BigInt>) return v.toString();
  else if constexpr (std::is_same_v<V, double>) return realAsText ? jsonwrite::realText(v) : Json(v);
  else return Json(v);
}

// The written value of a plain field; discarded to leave the key out.
template <class V>
Json writeMember(const FieldSpec &f, const char *record) {
  if (f.optionalMember) {
    const auto &value = memberAt<std::optional<V>>(record, f);
    // A discarded value tells TableCore::write() to leave the key out, whereas null is written as
    // a value.
    if (!value) return f.omitEmpty ? Json(Json::value_t::discarded) : Json(nullptr);
    return writeValue(*value, f.realAsText);
  }
  return writeValue(memberAt<V>(record, f), f.realAsText);
}

Json writeField(const FieldSpec &f, const char *record) {
  switch (f.member) {
    case Member::Text:
      return writeMember<QString>(f, record);
    case Member::Real:
      return writeMember<double>(f, record);
    case Member::Integer:
      return writeMember<std::int64_t>(f, record);
    case Member::Boolean:
      return writeMember<bool>(f, record);
    case Member::Big:
      return writeMember<BigInt>(f, record);
    case Member::Date:
      return writeMember<DateTime>(f, record);
    case Member::None:
      break;
  }
  return Json(Json::value_t::discarded);
}

}  // namespace detail

FieldSpec::FieldSpec() = default;
FieldSpec::FieldSpec(const FieldSpec &) = default;
FieldSpec::FieldSpec(FieldSpec &&) noexcept = default;
FieldSpec &FieldSpec::operator=(const FieldSpec &) = default;
FieldSpec &FieldSpec::operator=(FieldSpec &&) noexcept = default;
FieldSpec::~FieldSpec() = default;

// A key known to the table is answered from its slot, even when the object lacks it, and the
// result is then a missing view. Other keys are looked up in the object itself. Listing a key in
// extraKeys makes it available here from the collecting pass.
JsonView TableContext::value(std::string_view key) const {
  const int slot = table.slotOf(key);
  return slot >= 0 ? slots[slot] : object.member(key);
}

// The specs hold views of their read and write keys, so that text must outlive the table, as
// string literals do.
TableCore::TableCore(std::string_view name, std::vector<FieldSpec> fields, Finish finish, std::vector<std::string_view> extraKeys)
    : name_(name), fields_(std::move(fields)), finish_(std::move(finish)) {
  for (auto &f : fields_) {
    // Slot numbers belong to this table's index, so whatever a copied spec carried is dropped.
    f.slots.clear();
    for (std::string_view k : f.keys) f.slots.push_back(index_.add(k));
    if (!f.writeKey.empty()) ++writeCount_;
  }
  for (std::string_view k : extraKeys) index_.add(k);
  // Needs the slots filled by the loop above, since the number of slots decides which reader is
  // chosen. A step stores the field's index, and write-only fields, which have no keys, get no
  // step.
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldSpec &f = fields_[i];
    if (f.keys.empty()) continue;
    steps_.push_back(Step{detail::chooseReader(f), static_cast<std::uint32_t>(i), f.slots.front()});
  }
}

TableCore::~TableCore() = default;

void TableCore::read(const JsonView &object, void *record) const { readInto(object, record, nullptr, nullptr); }

void TableCore::readList(const JsonView &list, void *out, Reserve reserve, Append append) const {
  if (!list.isList()) throw JsonTypeError(name_, "a list");
  reserve(out, list.size());
  // Hints and cache hold views into the document being read, so they are made anew for each list.
  // An element that throws ends the call, with the records appended so far still in `out`,
  // including the one being read.
  KeyHints hints;
  TextCache texts(index_.size());
  list.forEachElement([&](const JsonView &v) { readInto(v, append(out), &hints, &texts); });
}

void TableCore::readInto(const JsonView &object, void *record, KeyHints *hints, TextCache *texts) const {
  if (!object.isObject()) throw JsonTypeError(name_, "an object");
  constexpr std::size_t kInline = 80;
  const std::size_t n = index_.size();
  // Raw bytes, so that tables of up to 80 keys read an object without a heap allocation and only
  // the n slots in use are constructed.
  alignas(JsonView) unsigned char inlineStorage[kInline * sizeof(JsonView)];
  std::unique_ptr<JsonView[]> heapSlots;
  JsonView *slots;
  if (n > kInline) {
    heapSlots = std::make_unique<JsonView[]>(n);
    slots = heapSlots.get();
  } else {
    // Runs only JsonView's default constructor, which must by itself give a missing value, because
    // collect() writes just the slots whose keys occur. No destructor is run for these views, so
    // JsonView must not need one.
    std::uninitialized_default_construct_n(reinterpret_cast<JsonView *>(inlineStorage), n);
    slots = std::launder(reinterpret_cast<JsonView *>(inlineStorage));
  }
  index_.collect(object, slots, hints);
  char *bytes = static_cast<char *>(record);
  const FieldSpec *fields = fields_.data();
  // Steps run in field order, so a custom reader can rely on members set by earlier fields. If one
  // throws, the record stays partly filled and the finishing step does not run.
  for (const Step &step : steps_) step.read(fields[step.field], step.slot, bytes, slots, texts);
  // The context refers to the local slots and must not be kept after the call.
  if (finish_) finish_(record, TableContext{object, *this, slots});
}

Json TableCore::write(const void *record) const {
  Json out = Json::object();
  auto &members = out.get_ref<Json::object_t &>();
  // An upper bound: empty members that are omitted and custom fields without a write function add
  // nothing.
  members.reserve(writeCount_);
  const char *bytes = static_cast<const char *>(record);
  for (const FieldSpec &f : fields_) {
    if (f.writeKey.empty()) continue;
    Json v;
    if (f.read == Read::Custom) {
      if (!f.customWrite) continue;
      v = f.customWrite(record);
    } else {
      v = detail::writeField(f, bytes);
    }
    if (v.is_discarded()) continue;
    // Appends through the underlying container, which keeps field order and skips the search for
    // an equal key that the map's own insertion makes. Write keys must therefore be distinct
    // within a table, or the key appears twice.
    members.Container::emplace_back(std::string(f.writeKey), std::move(v));
  }
  return out;
}

}  // namespace tarvolo::records
