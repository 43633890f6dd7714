#include "models/common/record_table.h"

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
