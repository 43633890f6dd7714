/*
 * Converts disclosed trades by members of Congress between JSON and a struct through one key
 * table. Enumerations pass through actorEnumField(), which requires present values to be text and
 * then calls the matching ...FromText() function; unknown text falls back to a fixed value instead
 * of failing. On writing, chamber and party use their lower-case value names, while the
 * transaction type uses upper-case wire texts.
 */
#include "models/actors/congressional_trading_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {

constexpr EnumNames<CongressionalChamber, 2> kChamberNames{
    {{{CongressionalChamber::house, "house"}, {CongressionalChamber::senate, "senate"}}}};
// Upper-case spellings for reading; the input is upper-cased before the lookup, so these rows must
// stay in upper case. Writing uses kChamberNames.
constexpr EnumNames<CongressionalChamber, 2> kChamberTexts{
    {{{CongressionalChamber::house, "HOUSE"}, {CongressionalChamber::senate, "SENATE"}}}};

constexpr EnumNames<PoliticalParty, 4> kPartyNames{{{{PoliticalParty::democrat, "democrat"},
                                                     {PoliticalParty::republican, "republican"},
                                                     {PoliticalParty::independent, "independent"},
                                                     {PoliticalParty::other, "other"}}}};
constexpr EnumNames<PoliticalParty, 4> kPartyTexts{{{{PoliticalParty::democrat, "DEMOCRAT"},
                                                     {PoliticalParty::republican, "REPUBLICAN"},
                                                     {PoliticalParty::independent, "INDEPENDENT"},
                                                     {PoliticalParty::other, "OTHER"}}}};

// Seven rows for five values, since purchase and sale each have two accepted spellings. The table
// serves reading only; congressionalTransactionTypeText() chooses the written text.
constexpr EnumNames<CongressionalTransactionType, 7> kTransactionTexts{
    {{{CongressionalTransactionType::purchase, "PURCHASE"},
      {CongressionalTransactionType::purchase, "BUY"},
      {CongressionalTransactionType::purchasePartial, "PURCHASE_PARTIAL"},
      {CongressionalTransactionType::sale, "SALE"},
      {CongressionalTransactionType::sale, "SELL"},
      {CongressionalTransactionType::salePartial, "SALE_PARTIAL"},
      {CongressionalTransactionType::exchange, "EXCHANGE"}}}};

}  // namespace

// For example "Senate" is upper-cased to "SENATE" and found in the first table. The written form
// "senate" takes the same path, so a chamber survives writing and reading back.
CongressionalChamber congressionalChamberFromText(std::string_view text) {
  return enumWithFallback(text, kChamberTexts, kChamberNames, CongressionalChamber::house);
}

// The fallback is independent, not other, so other results only from its own text. A missing party
// does not come here: the optional member is left empty.
PoliticalParty politicalPartyFromText(std::string_view text) {
  return enumWithFallback(text, kPartyTexts, kPartyNames, PoliticalParty::independent);
}

// The whole text must match after upper-casing: "sell" becomes "SELL" and gives sale. Value names
// are not tried as a second step, so "salePartial" becomes "SALEPARTIAL", matches no row and gives
// purchase; the underscore is required.
CongressionalTransactionType congressionalTransactionTypeFromText(std::string_view text) {
  return kTransactionTexts.find(rules::upper(text)).value_or(CongressionalTransactionType::purchase);
}

QString congressionalChamberName(CongressionalChamber chamber) { return kChamberNames.qname(chamber); }
QString politicalPartyName(PoliticalParty party) { return kPartyNames.qname(party); }

// Partial trades lose their distinction on writing: salePartial is written as "SALE" and reads
// back as sale. Code that needs the distinction has to use the struct, not its JSON.
QString congressionalTransactionTypeText(CongressionalTransactionType type) {
  switch (type) {
    case CongressionalTransactionType::purchase:
    case CongressionalTransactionType::purchasePartial:
      return QStringLiteral("PURCHASE");
    case CongressionalTransactionType::sale:
    case CongressionalTransactionType::salePartial:
      return QStringLiteral("SALE");
    case CongressionalTransactionType::exchange:
      return QStringLiteral("EXCHANGE");
  }
  // Reached only by a value outside the enumerators, for example one made by a cast. With no
  // default label in the switch, a compiler can warn when a new enumerator is not handled.
  return QStringLiteral("PURCHASE");
}

const records::Table<CongressionalTrading> &CongressionalTrading::table() {
  using R = CongressionalTrading;
  using F = records::Fields<R>;
  // The absent texts "HOUSE" and "BUY" run through the same parsers as real input, so they must
  // remain spellings those parsers know; "BUY" gives purchase, which is then written as
  // "PURCHASE". The amount is read leniently, but amountMin and amountMax are strict, so a bad
  // bound fails the whole record where a bad amount does not.
  static const records::Table<R> table(
      "CongressionalTrading",
      {
          F::textForm({"id"}, &R::id).orDefault(QString()),
          F::date({"createdAt"}, &R::createdAt).orNow(),
          F::date({"updatedAt"}, &R::updatedAt).orNow(),
          F::textForm({"companyId"}, &R::companyId).orDefault(QString()),
          F::textForm({"ticker"}, &R::ticker).orDefault(QString()),
          F::date({"transactionDate"}, &R::transactionDate).orNow(),
          F::date({"disclosureDate"}, &R::disclosureDate).orNow(),
          F::textForm({"firstName"}, &R::firstName).orDefault(QStringLiteral("Unknown")),
          F::textForm({"lastName"}, &R::lastName).orDefault(QStringLiteral("Unknown")),
          F::text({"office"}, &R::office),
          actorEnumField("chamber", &R::chamber, congressionalChamberFromText, congressionalChamberName, "HOUSE"),
          actorEnumField("party", &R::party, politicalPartyFromText, politicalPartyName),
          F::text({"state"}, &R::state),
          F::text({"district"}, &R::district),
          actorEnumField("transactionType", &R::transactionType, congressionalTransactionTypeFromText,
                         congressionalTransactionTypeText, "BUY"),
          F::lenientNumber({"amount"}, &R::amount).asText(),
          F::text({"amountRange"}, &R::amountRange),
          F::number({"amountMin"}, &R::amountMin),
          F::number({"amountMax"}, &R::amountMax),
          F::text({"assetType"}, &R::assetType),
          F::text({"assetDescription"}, &R::assetDescription),
          F::boolean({"isLateDisclosure"}, &R::isLateDisclosure).orDefault(false),
          F::text({"ptrLink"}, &R::ptrLink),
          F::text({"comment"}, &R::comment),
      });
  return table;
}

CongressionalTrading CongressionalTrading::fromJson(const Json &json) { return table().read(json); }
CongressionalTrading CongressionalTrading::fromJson(const JsonView &json) { return table().read(json); }
Json CongressionalTrading::toJson() const { return table().write(*this); }

// Generates the table's code in this source file, which has the implementation header that the
// model header leaves out.
template class records::Table<CongressionalTrading>;

}  // namespace tarvolo
