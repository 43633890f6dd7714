#pragma once

// Reading rules shared by the trade and market-actor records that the record
// base does not offer: enumeration name tables, the strict ISO-8601 date
// reader, the clamped lenient integer and the strict big integer, each with the
// error its records raise, and key-table field builders for them.

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvolo {

// An enumeration name that matches no value ("No element").
class EnumNameError : public JsonReadError {
 public:
  explicit EnumNameError(std::string_view key) : JsonReadError("No element"), key_(key) {}
  const std::string &key() const { return key_; }

 private:
  std::string key_;
};

// Date text that the strict ISO-8601 reader rejects ("Invalid date format"),
// or a date beyond the representable range ("Time out of range").
class DateFormatError : public JsonFormatError {
 public:
  DateFormatError(std::string_view key, std::string_view text, const char *message)
      : JsonFormatError(key, text), message_(message) {}
  const char *what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A value that should hold an integer of any size does not ("Could not parse BigInt").
class BigIntParseError : public JsonFormatError {
 public:
  BigIntParseError(std::string_view key, std::string_view text)
      : JsonFormatError(key, text), message_("Could not parse BigInt: " + std::string(text.substr(0, 64))) {}
  const char *what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Wire texts of an enumeration, in declaration order.
template <class E, std::size_t N>
struct EnumNames {
  std::array<std::pair<E, std::string_view>, N> items;

  std::string_view name(E value) const {
    for (const auto &[v, text] : items) {
      if (v == value) return text;
    }
    return {};
  }
  QString qname(E value) const { return QString::fromLatin1(name(value).data(), static_cast<qsizetype>(name(value).size())); }
  // Exact, case-sensitive match.
  std::optional<E> find(std::string_view text) const {
    for (const auto &[v, t] : items) {
      if (t == text) return v;
    }
    return std::nullopt;
  }
  // Case-insensitive (ASCII) match.
  std::optional<E> findIgnoringCase(std::string_view text) const;
  // Exact match; throws EnumNameError when no value has that name.
  E byName(std::string_view text, std::string_view key = {}) const {
    if (auto v = find(text)) return *v;
    throw EnumNameError(key);
  }
};

namespace rules {

// ASCII upper- and lower-casing (wire texts are ASCII; other characters pass unchanged).
std::string upper(std::string_view text);
std::string lower(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Strict ISO-8601: the record base's pattern, then the range of ±100,000,000
// days around the epoch. Throws DateFormatError.
DateTime parseIsoStrict(std::string_view text, std::string_view key);
// Missing: empty. Text: parseIsoStrict. Another kind: JsonTypeError.
std::optional<DateTime> readStrictDate(const JsonView &v, std::string_view key);

// BaseModel::parseBigInt clamped to the signed 64-bit range; empty when unreadable.
std::optional<std::int64_t> lenientInt64(const JsonView &v);
// The value's text form parsed as a signed integer of any size; a missing
// value or one that is no integer throws BigIntParseError.
BigInt strictBigInt(const JsonView &v, std::string_view key);
// A JSON integer as it stands, anything else 0 (never fails).
std::int64_t integerOrZero(const JsonView &v);

}  // namespace rules

template <class E, std::size_t N>
std::optional<E> EnumNames<E, N>::findIgnoringCase(std::string_view text) const {
  for (const auto &[v, t] : items) {
    if (rules::equalsIgnoringCase(t, text)) return v;
  }
  return std::nullopt;
}

// Key-table fields for the rules above.
template <class R>
struct RuleFields {
  using Keys = std::initializer_list<std::string_view>;
  using Field = records::Field<R>;

  // Strict ISO-8601 date; `omitWhenEmpty` leaves an empty optional out of the output.
  template <class M>
  static Field strictDate(std::string_view key, M R::*member, bool omitWhenEmpty = false) {
    return records::Fields<R>::custom(
        {key},
        [member, key](R &r, const records::FieldValues &v) {
          auto d = rules::readStrictDate(v[0], key);
          if constexpr (std::is_same_v<M, DateTime>) {
            if (!d) throw JsonTypeError(key, "an ISO-8601 text");
            r.*member = *d;
          } else {
            r.*member = d;
          }
        },
        key,
        [member, omitWhenEmpty](const R &r) -> Json {
          if constexpr (std::is_same_v<M, DateTime>) {
            static_cast<void>(omitWhenEmpty);  // a plain date is never empty
            return (r.*member).toIso8601();
          } else {
            if (!(r.*member)) return omitWhenEmpty ? Json(Json::value_t::discarded) : Json(nullptr);
            return (r.*member)->toIso8601();
          }
        });
  }

  // Strict ISO-8601 date, the current local time when absent or null.
  static Field strictDateOrNow(std::string_view key, DateTime R::*member) {
    return records::Fields<R>::custom(
        {key},
        [member, key](R &r, const records::FieldValues &v) {
          auto d = rules::readStrictDate(v[0], key);
          r.*member = d ? *d : DateTime::now();
        },
        key, [member](const R &r) -> Json { return (r.*member).toIso8601(); });
  }

  // Lenient integer clamped to 64 bits, written as decimal text under the
  // first key. Of alternative keys the first present (not null) one is read,
  // even when it turns out unreadable. A plain member takes `fallback` when
  // nothing is read.
  template <class M>
  static Field lenientInt64(Keys keys, M R::*member, std::int64_t fallback = 0) {
    const std::string_view writeKey = *keys.begin();
    return records::Fields<R>::custom(
        keys,
        [member, fallback](R &r, const records::FieldValues &v) {
          std::optional<std::int64_t> got;
          for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].isMissing()) continue;
            got = rules::lenientInt64(v[i]);
            break;
          }
          if constexpr (std::is_same_v<M, std::int64_t>) {
            r.*member = got ? *got : fallback;
          } else {
            static_cast<void>(fallback);  // an optional member has no fallback
            r.*member = got;
          }
        },
        writeKey,
        [member](const R &r) -> Json {
          if constexpr (std::is_same_v<M, std::int64_t>) return std::to_string(r.*member);
          else return (r.*member) ? Json(std::to_string(*(r.*member))) : Json(nullptr);
        });
  }

  // Strict big integer; an optional member is empty when the key is missing.
  template <class M>
  static Field strictBigInt(std::string_view key, M R::*member) {
    return records::Fields<R>::custom(
        {key},
        [member, key](R &r, const records::FieldValues &v) {
          if constexpr (std::is_same_v<M, BigInt>) {
            r.*member = rules::strictBigInt(v[0], key);
          } else {
            if (v[0].isMissing()) r.*member = std::nullopt;
            else r.*member = rules::strictBigInt(v[0], key);
          }
        },
        key,
        [member](const R &r) -> Json {
          if constexpr (std::is_same_v<M, BigInt>) return (r.*member).toString();
          else return (r.*member) ? Json((r.*member)->toString()) : Json(nullptr);
        });
  }

  // A JSON integer, 0 for anything else.
  static Field integerOrZero(std::string_view key, std::int64_t R::*member) {
    return records::Fields<R>::custom(
        {key}, [member](R &r, const records::FieldValues &v) { r.*member = rules::integerOrZero(v[0]); }, key,
        [member](const R &r) -> Json { return r.*member; });
  }

  // A key that must be text when present; its value is not kept.
  static Field checkedText(std::string_view key) {
    return records::Fields<R>::custom({key}, [key](R &, const records::FieldValues &v) {
      if (!v[0].isMissing() && !v[0].isText()) throw JsonTypeError(key, "text");
    });
  }

  // A JSON object kept as it stands; a present value of another kind fails.
  static Field object(std::string_view key, std::optional<Json> R::*member, bool omitWhenEmpty = false) {
    return records::Fields<R>::custom(
        {key},
        [member, key](R &r, const records::FieldValues &v) {
          if (v[0].isMissing()) {
            r.*member = std::nullopt;
            return;
          }
          if (!v[0].isObject()) throw JsonTypeError(key, "an object");
          r.*member = v[0].toJson();
        },
        key,
        [member, omitWhenEmpty](const R &r) -> Json {
          if (!(r.*member)) return omitWhenEmpty ? Json(Json::value_t::discarded) : Json(nullptr);
          return *(r.*member);
        });
  }
};

}  // namespace tarvolo
