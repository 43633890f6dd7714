#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"
#include "models/trade/record_rules.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tarvolo {

enum class CongressionalChamber { house, senate };
enum class PoliticalParty { democrat, republican, independent, other };
enum class CongressionalTransactionType { purchase, purchasePartial, sale, salePartial, exchange };

// "HOUSE"/"SENATE" in any case, else the value named like the text; else house.
CongressionalChamber congressionalChamberFromText(std::string_view text);
// "DEMOCRAT", "REPUBLICAN", "INDEPENDENT", "OTHER" in any case, else the value
// named like the text; else independent.
PoliticalParty politicalPartyFromText(std::string_view text);
// Upper-cased: PURCHASE or BUY, PURCHASE_PARTIAL, SALE or SELL, SALE_PARTIAL,
// EXCHANGE; anything else is a purchase.
CongressionalTransactionType congressionalTransactionTypeFromText(std::string_view text);

QString congressionalChamberName(CongressionalChamber chamber);  // "house", "senate"
QString politicalPartyName(PoliticalParty party);                // "democrat", ...
// The wire text: "PURCHASE" (also for a partial purchase), "SALE" (also for a
// partial sale) or "EXCHANGE".
QString congressionalTransactionTypeText(CongressionalTransactionType type);

// A trade that a member of Congress disclosed. Read member by member: texts
// and flags strictly, numbers and dates leniently.
struct CongressionalTrading : BaseModel {
  QString companyId;
  QString ticker;
  DateTime transactionDate;
  DateTime disclosureDate;
  QString firstName = QStringLiteral("Unknown");
  QString lastName = QStringLiteral("Unknown");
  std::optional<QString> office;
  CongressionalChamber chamber = CongressionalChamber::house;
  std::optional<PoliticalParty> party;
  std::optional<QString> state;
  std::optional<QString> district;
  CongressionalTransactionType transactionType = CongressionalTransactionType::purchase;
  std::optional<double> amount;
  std::optional<QString> amountRange;
  std::optional<double> amountMin;
  std::optional<double> amountMax;
  std::optional<QString> assetType;
  std::optional<QString> assetDescription;
  bool isLateDisclosure = false;
  std::optional<QString> ptrLink;
  std::optional<QString> comment;

  // "Unknown Unknown" when neither name was given.
  QString fullName() const { return firstName + QLatin1Char(' ') + lastName; }

  // Fails (JsonTypeError) on a present "chamber", "party" or text member that
  // is not text, an "amountMin"/"amountMax" that is not a number, or an
  // "isLateDisclosure" that is not a boolean.
  static CongressionalTrading fromJson(const Json &json);
  static CongressionalTrading fromJson(const JsonView &json);
  // Every key, in member order; empty members as null; "amount" as decimal text.
  Json toJson() const;

  static const records::Table<CongressionalTrading> &table();

  bool operator==(const CongressionalTrading &) const = default;
};

// Reading of an enumeration that falls back: the listed upper-case texts
// first, then the value names compared ignoring case, then the fallback.
template <class E, std::size_t N, std::size_t M>
E enumWithFallback(std::string_view text, const EnumNames<E, N> &upperTexts, const EnumNames<E, M> &names, E fallback) {
  if (auto v = upperTexts.find(rules::upper(text))) return *v;
  if (auto v = names.findIgnoringCase(text)) return *v;
  return fallback;
}

// Key-table field of such an enumeration: a present value must be text; an
// absent one reads `absent` (a text) or, for an optional member, empty.
template <class R, class M, class Parse, class Name>
records::Field<R> actorEnumField(std::string_view key, M R::*member, Parse parse, Name name, std::string_view absent = {}) {
  return records::Fields<R>::custom(
      {key},
      [=](R &r, const records::FieldValues &v) {
        if (v[0].isMissing()) {
          if constexpr (records::detail::Unwrap<M>::optional) r.*member = std::nullopt;
          else r.*member = parse(absent);
          return;
        }
        if (!v[0].isText()) throw JsonTypeError(key, "text");
        r.*member = parse(v[0].text());
      },
      key, [=](const R &r) -> Json {
        if constexpr (records::detail::Unwrap<M>::optional) {
          if (!(r.*member)) return nullptr;
          return name(*(r.*member)).toStdString();
        } else {
          return name(r.*member).toStdString();
        }
      });
}

}  // namespace tarvolo
