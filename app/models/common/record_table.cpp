#include "models/common/record_table.h"

#include "models/common/json_view_simd.h"

#include <cstring>

namespace tarvolo::records {

namespace {
std::uint32_t hashKey(std::string_view key) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}
}  // namespace

int KeyIndex::add(std::string_view key) {
  if (const int existing = find(key); existing >= 0) return existing;
  keys_.emplace_back(key);
  if (buckets_.size() < keys_.size() * 4) rehash(std::max<std::size_t>(16, keys_.size() * 8));
  else {
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = hashKey(key) & mask;
    while (buckets_[i] != 0) i = (i + 1) & mask;
    buckets_[i] = static_cast<std::int32_t>(keys_.size());
  }
  return static_cast<int>(keys_.size() - 1);
}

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
  if (buckets_.empty()) return -1;
  const std::size_t mask = buckets_.size() - 1;
  std::size_t i = hashKey(key) & mask;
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
  if (hints && hints->next.size() != n + 2 + kMaxUnknown) {
    hints->next.assign(n + 2 + kMaxUnknown, 0);
    hints->unknown.clear();
  }
  std::size_t state = 0;
  const auto match = [&](std::string_view key) {
    if (!hints) return find(key);
    int &expected = hints->next[state];
    if (expected > 0 && detail::sameText(keys_[static_cast<std::size_t>(expected - 1)], key)) {
      state = static_cast<std::size_t>(expected);
      return expected - 1;
    }
    if (expected < 0 && detail::sameText(hints->unknown[static_cast<std::size_t>(-expected - 1)], key)) {
      state = n + static_cast<std::size_t>(-expected);
      return -1;
    }
    const int slot = find(key);
    if (slot >= 0) {
      expected = slot + 1;
      state = static_cast<std::size_t>(slot) + 1;
      return slot;
    }
    std::size_t k = 0;
    while (k < hints->unknown.size() && !detail::sameText(hints->unknown[k], key)) ++k;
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
  h ^= h >> 29;
  h *= 0xBF58'476D'1CE4'E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h);
}
}  // namespace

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
  if (s.lookups >= kCacheTrial && s.hits * 4 < s.lookups) {
    s.off = true;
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

void throwMissing(Read read, std::string_view key) {
  if (read == Read::IntegerText) throw JsonFormatError(key, "null");
  throw JsonTypeError(key, expectedName(read));
}

std::optional<QString> readText(Read read, const JsonView &v, std::string_view key) {
  if (v.isMissing()) return std::nullopt;
  if (v.isText()) return v.qtext();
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

}  // namespace detail

}  // namespace tarvolo::records
