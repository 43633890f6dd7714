/*
 * Ties the trade enumerations to their JSON texts and builds key-table fields from them. A
 * WireNames specialisation holds the table of one enumeration, and enumName, enumFromName and the
 * field builders pick it by type at compile time. Reading and writing use the same table, so the
 * two directions agree. A new enumerator also needs an entry in its table; without one it is
 * written as empty text and its name is rejected on reading.
 */
#pragma once

#include "models/trade/record_rules.h"

#include <QString>

#include <string_view>

namespace tarvolo {

// The trade enumerations. Each value is written as its name, exactly as
// spelt here; reading looks names up exactly (case-sensitive).
enum class TradeType { STOCK, OPTION, MULTI_LEG };
// The numeric values do not reach the JSON here, so reordering enumerators leaves the wire form
// alone.
enum class TradeStatus { OPEN, CLOSED, EXPIRED, ASSIGNED, CANCELLED };
enum class TradePrivacy { PRIVATE, PUBLIC, FOLLOWERS };
enum class TradeCloseReason { MANUAL, STOP_LOSS, PROFIT_TARGET, EXPIRATION, ASSIGNMENT, ROLLED, OTHER };
enum class LegAction { BUY, SELL };
enum class AlertType {
  PRICE_TARGET,
  STOP_LOSS,
  PROFIT_TARGET,
  EXPIRATION_WARNING,
  VOLATILITY_SPIKE,
  EARNINGS_ANNOUNCEMENT,
  CUSTOM
};

// Declared without a body, so using an enumeration that has no specialisation fails to compile
// instead of finding an empty table.
template <class E>
struct WireNames;

template <>
struct WireNames<TradeType> {
  // The count must equal the number of entries. With 4 here the spare pair would be
  // value-initialised to STOCK and empty text, and a lookup of "" would then return STOCK.
  static constexpr EnumNames<TradeType, 3> names{
      {{{TradeType::STOCK, "STOCK"}, {TradeType::OPTION, "OPTION"}, {TradeType::MULTI_LEG, "MULTI_LEG"}}}};
};
template <>
struct WireNames<TradeStatus> {
  static constexpr EnumNames<TradeStatus, 5> names{{{{TradeStatus::OPEN, "OPEN"},
                                                     {TradeStatus::CLOSED, "CLOSED"},
                                                     {TradeStatus::EXPIRED, "EXPIRED"},
                                                     {TradeStatus::ASSIGNED, "ASSIGNED"},
                                                     {TradeStatus::CANCELLED, "CANCELLED"}}}};
};
template <>
struct WireNames<TradePrivacy> {
  static constexpr EnumNames<TradePrivacy, 3> names{{{{TradePrivacy::PRIVATE, "PRIVATE"},
                                                      {TradePrivacy::PUBLIC, "PUBLIC"},
                                                      {TradePrivacy::FOLLOWERS, "FOLLOWERS"}}}};
};
template <>
struct WireNames<TradeCloseReason> {
  static constexpr EnumNames<TradeCloseReason, 7> names{{{{TradeCloseReason::MANUAL, "MANUAL"},
                                                          {TradeCloseReason::STOP_LOSS, "STOP_LOSS"},
                                                          {TradeCloseReason::PROFIT_TARGET, "PROFIT_TARGET"},
                                                          {TradeCloseReason::EXPIRATION, "EXPIRATION"},
                                                          {TradeCloseReason::ASSIGNMENT, "ASSIGNMENT"},
                                                          {TradeCloseReason::ROLLED, "ROLLED"},
                                                          {TradeCloseReason::OTHER, "OTHER"}}}};
};
template <>
struct WireNames<LegAction> {
  static constexpr EnumNames<LegAction, 2> names{{{{LegAction::BUY, "BUY"}, {LegAction::SELL, "SELL"}}}};
};
template <>
struct WireNames<AlertType> {
  static constexpr EnumNames<AlertType, 7> names{{{{AlertType::PRICE_TARGET, "PRICE_TARGET"},
                                                   {AlertType::STOP_LOSS, "STOP_LOSS"},
                                                   {AlertType::PROFIT_TARGET, "PROFIT_TARGET"},
                                                   {AlertType::EXPIRATION_WARNING, "EXPIRATION_WARNING"},
                                                   {AlertType::VOLATILITY_SPIKE, "VOLATILITY_SPIKE"},
                                                   {AlertType::EARNINGS_ANNOUNCEMENT, "EARNINGS_ANNOUNCEMENT"},
                                                   {AlertType::CUSTOM, "CUSTOM"}}}};
};

// The value's name ("MULTI_LEG").
template <class E>
QString enumName(E value) {
  // A value without a table entry gives an empty string, not an error.
  return WireNames<E>::names.qname(value);
}
// The value of that exact name; throws EnumNameError ("No element") for any other text.
template <class E>
E enumFromName(std::string_view name) {
  // No key is passed, so the error's key() is empty; the field builders below supply theirs.
  return WireNames<E>::names.byName(name);
}

// A key-table field for a trade enumeration: the key must hold a known name
// (a missing key counts as an unknown name) and is always written.
template <class R, class E>
records::Field<R> tradeEnumField(std::string_view key, E R::*member) {
  // The reading lambda holds `key` as a view, so the text behind it must outlive the table. String
  // literals, as the tables here pass, meet that.
  return records::Fields<R>::custom(
      {key},
      [member, key](R &r, const records::FieldValues &v) {
        // Tested before the kind, so an absent key raises EnumNameError while a number raises
        // JsonTypeError.
        if (v[0].isMissing()) throw EnumNameError(key);
        if (!v[0].isText()) throw JsonTypeError(key, "text");
        // Case matters: "open" fails where "OPEN" is read.
        r.*member = WireNames<E>::names.byName(v[0].text(), key);
      },
      key, [member](const R &r) -> Json { return std::string(WireNames<E>::names.name(r.*member)); });
}

// The same for an optional enumeration: looked up only when the key holds a
// value; an empty member leaves the key out.
template <class R, class E>
records::Field<R> optionalTradeEnumField(std::string_view key, std::optional<E> R::*member) {
  return records::Fields<R>::custom(
      {key},
      [member, key](R &r, const records::FieldValues &v) {
        if (v[0].isMissing()) {
          // Cleared explicitly, so a value the record held before does not survive the read.
          r.*member = std::nullopt;
          return;
        }
        // Optional covers absence only; a present value must still be text and a known name.
        if (!v[0].isText()) throw JsonTypeError(key, "text");
        r.*member = WireNames<E>::names.byName(v[0].text(), key);
      },
      key, [member](const R &r) -> Json {
        // The discarded value marks the key as left out, where a null would be written as a null.
        if (!(r.*member)) return Json(Json::value_t::discarded);
        return std::string(WireNames<E>::names.name(*(r.*member)));
      });
}

}  // namespace tarvolo
